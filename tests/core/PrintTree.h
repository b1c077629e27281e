#pragma once

// Reads a laid-out page back as flat lists of texts, lines, ellipses and
// frames with rectangles relative to one box (the body column or a frame),
// so tests can assert where the printed protocol put things.

#include "print/PrintEngine.h"

#include <stdexcept>
#include <string>
#include <vector>

struct TPlacedText {
  std::string Text;
  TRect Rect;
  TFontSpec Font;
};

struct TPlacedLine {
  TRect Rect;
  std::int32_t Width = 0;
  TPenSpec Pen;
};

struct TPlacedEllipse {
  TRect Rect;
  TBrushSpec Brush;
};

struct TPlacedFrame {
  TRect Rect;
  const TFrameBox *Box = nullptr;
};

struct TPrintTree {
  std::vector<TPlacedText> Texts;
  std::vector<TPlacedLine> Lines;
  std::vector<TPlacedEllipse> Ellipses;
  std::vector<TPlacedFrame> Frames;

  // Everything inside root, with coordinates relative to root's top-left.
  explicit TPrintTree(const TParentBox &root) { Walk(root, 0, 0); }

  const TPlacedText *Find(const std::string &text) const {
    for (const auto &t : Texts)
      if (t.Text == text)
        return &t;
    return nullptr;
  }
  std::vector<std::string> TextsWhere(auto predicate) const {
    std::vector<std::string> out;
    for (const auto &t : Texts)
      if (predicate(t))
        out.push_back(t.Text);
    return out;
  }
  // The innermost frame holding a text.
  const TPlacedFrame *FrameOf(const std::string &text) const {
    for (const auto &f : Frames)
      for (const auto &child : f.Box->Children)
        if (const auto *w = dynamic_cast<const TWriteBox *>(child.get()); w && w->Text == text)
          return &f;
    return nullptr;
  }

private:
  static TRect Moved(const TRect &r, std::int32_t dx, std::int32_t dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }

  void Walk(const TParentBox &box, std::int32_t dx, std::int32_t dy) {
    for (const auto &child : box.Children) {
      const TRect r = Moved(child->Rect, dx, dy);
      if (const auto *w = dynamic_cast<const TWriteBox *>(child.get()))
        Texts.push_back({w->Text, r, w->Font});
      else if (const auto *l = dynamic_cast<const TLineBox *>(child.get()))
        Lines.push_back({r, l->Width, l->Pen});
      else if (const auto *e = dynamic_cast<const TEllipseBox *>(child.get()))
        Ellipses.push_back({r, e->Brush});
      else if (const auto *f = dynamic_cast<const TFrameBox *>(child.get())) {
        Frames.push_back({r, f});
        Walk(*f, r.Left, r.Top);
      }
    }
  }
};

// The body column of a page (bands are off on the protocol's pages).
inline const TColumnBox &BodyColumn(const TPrintEngine &engine, int pageIndex) {
  for (const auto &child : engine.Pages.at(static_cast<size_t>(pageIndex))->Children)
    if (const auto *column = dynamic_cast<const TColumnBox *>(child.get()))
      return *column;
  throw std::logic_error("page without a body column");
}
