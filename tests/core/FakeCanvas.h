/*
 * Records each drawing call of the chart into plain vectors, so tests can assert what was drawn
 * and where. Pen colour, pen style and the hollow flag are kept as state and copied into each line
 * or ellipse record at the moment of the call. Text width is 6 pixels per code point and height is
 * always 13, so layout results are fixed numbers.
 */
#pragma once

// A recording stand-in for the chart's paint box. Text metrics are
// deterministic: every character (code point) is 6 pixels wide and every
// text 13 pixels high, as an 11-pixel sans-serif font roughly is.

#include "platform/ChartCanvas.h"
#include "util/CodePage.h"

#include <cstdint>
#include <string>
#include <vector>

class TFakeCanvas : public IChartCanvas {
public:
  static constexpr int CharWidth = 6;
  static constexpr int LineHeight = 13;

  struct TFill {
    int Left, Top, Right, Bottom;
    std::uint32_t Color;
  };
  struct TLine {
    int X1, Y1, X2, Y2;
    std::uint32_t Color;
    TPenStyle Style = TPenStyle::Solid;
  };
  struct TEllipse {
    int Left, Top, Right, Bottom;
    std::uint32_t Color;
    bool Hollow;
  };
  struct TText {
    int X, Y;
    std::string Text;
  };

  // The size defaults to 640 × 400 when a test does not care.
  explicit TFakeCanvas(int width = 640, int height = 400) : W(width), H(height) {}

  int Width() const override { return W; }
  int Height() const override { return H; }
  void FillRect(int left, int top, int right, int bottom, std::uint32_t color) override {
    Fills.push_back({left, top, right, bottom, color});
  }
  void SetPenColor(std::uint32_t color) override { Pen = color; }
  void SetPenStyle(TPenStyle style) override { Style = style; }
  // Once set, Hollow stays true for every later ellipse on this canvas, since no shown call clears
  // it.
  void SetBrushClear() override { Hollow = true; }
  void Line(int x1, int y1, int x2, int y2) override { Lines.push_back({x1, y1, x2, y2, Pen, Style}); }
  void Ellipse(int left, int top, int right, int bottom) override {
    Ellipses.push_back({left, top, right, bottom, Pen, Hollow});
  }
  void PaintText(int x, int y, const std::string &text) override { Texts.push_back({x, y, text}); }
  // This counts code points, not bytes. "Dvořák" has 7 bytes but 6 code points, so it measures 36
  // pixels.
  static int Measure(const std::string &text) { return CharWidth * static_cast<int>(Utf8Length(text)); }
  int TextWidth(const std::string &text) override { return Measure(text); }
  int TextHeight(const std::string &) override { return LineHeight; }

  // The texts drawn with their top at y, in the order drawn.
  std::vector<std::string> TextsAt(int y) const {
    std::vector<std::string> out;
    for (const auto &t : Texts)
      if (t.Y == y)
        out.push_back(t.Text);
    return out;
  }
  // Returns the first exact match. The pointer refers into Texts and holds only until the next
  // PaintText grows the vector.
  const TText *FindPainted(const std::string &text) const {
    for (const auto &t : Texts)
      if (t.Text == text)
        return &t;
    return nullptr;
  }

  int W;
  int H;
  std::uint32_t Pen = clBlack;
  TPenStyle Style = TPenStyle::Solid;
  bool Hollow = false;
  std::vector<TFill> Fills;
  std::vector<TLine> Lines;
  std::vector<TEllipse> Ellipses;
  std::vector<TText> Texts;
};
