#include "model/NightChart.h"

#include "astro/juldat.h"
#include "model/ChartGeometry.h"
#include "platform/ChartCanvas.h"
#include "util/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int MarginLeft = 40;
constexpr int MarginRight = 16;
constexpr int MarginTop = 22;
constexpr int MarginBottom = 30;
constexpr std::uint32_t GridColor = 0xD8D8D8;
constexpr std::uint32_t LimitColor = 0x909090;
constexpr double Hour = 1.0 / 24.0;

int SkyClass(double sunAltitude) {
  if (sunAltitude >= 0.0)
    return 0;
  if (sunAltitude >= -6.0)
    return 1;
  if (sunAltitude >= -12.0)
    return 2;
  if (sunAltitude >= -18.0)
    return 3;
  return 4;
}

// A curve of altitudes over the pixel columns from x0 to x1 (the whole
// chart unless told), drawn in short straight pieces, shifted down by dy
// pixels; the parts below the horizon are left out. A dashed curve takes
// longer pieces, as each piece starts its dashes anew.
template <typename F>
void DrawCurve(IChartCanvas &canvas, const TNightChartLayout &l, F altitudeAt, bool dashed = false,
               int x0 = -1, int x1 = -1, int dy = 0) {
  if (x0 < 0) {
    x0 = l.Left;
    x1 = l.Right;
  }
  const int step = dashed ? 8 : 3;
  const auto timeAt = [&](int x) {
    return l.From + (l.To - l.From) * (x - l.Left) / std::max(1, l.Right - l.Left);
  };
  int px = x0;
  double pa = altitudeAt(timeAt(x0));
  for (int x = x0 + step;; x += step) {
    const int cx = std::min(x, x1);
    const double a = altitudeAt(timeAt(cx));
    if ((pa >= 0.0 || a >= 0.0) && cx > px) {
      // A piece that crosses the horizon ends where it crosses.
      int xa = px;
      int xb = cx;
      double a1 = pa;
      double a2 = a;
      if (a1 < 0.0) {
        xa = px + static_cast<int>(std::lround((cx - px) * (-a1) / (a2 - a1)));
        a1 = 0.0;
      } else if (a2 < 0.0) {
        xb = px + static_cast<int>(std::lround((cx - px) * a1 / (a1 - a2)));
        a2 = 0.0;
      }
      canvas.Line(xa, l.Y(a1) + dy, xb, l.Y(a2) + dy);
    }
    px = cx;
    pa = a;
    if (cx >= x1)
      break;
  }
}

std::string HourLabel(double jd) {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int msec = 0;
  DecodeTime(JDToDateTime(jd + 1.0 / 2880.0), hour, minute, second, msec);
  return FormatIntPadded(hour, 2);
}

// Texts placed so far, so that a new one goes where it covers none of them.
class TLabels {
public:
  explicit TLabels(IChartCanvas &canvas) : Canvas(canvas) {}

  // Draws the text at (x, y), or moved up (or down) by whole lines to the
  // nearest place where it overlaps no text drawn before.
  void Place(int x, int y, const std::string &text) {
    const int w = Canvas.TextWidth(text);
    const int h = Canvas.TextHeight(text);
    for (int attempt = 0; attempt < 12; ++attempt) {
      const int shift = (attempt + 1) / 2 * (h + 1) * (attempt % 2 == 1 ? -1 : 1);
      const TBox box{x, y + shift, x + w, y + shift + h};
      if (box.Top < 0 || box.Bottom > Canvas.Height() || Overlaps(box))
        continue;
      Boxes.push_back(box);
      Canvas.PaintText(x, y + shift, text);
      return;
    }
    Boxes.push_back({x, y, x + w, y + h});
    Canvas.PaintText(x, y, text);
  }

private:
  struct TBox {
    int Left, Top, Right, Bottom;
  };
  bool Overlaps(const TBox &b) const {
    for (const TBox &o : Boxes)
      if (b.Left < o.Right && o.Left < b.Right && b.Top < o.Bottom && o.Top < b.Bottom)
        return true;
    return false;
  }

  IChartCanvas &Canvas;
  std::vector<TBox> Boxes;
};

} // namespace

int TNightChartLayout::X(double jd) const {
  const double span = To - From;
  return ClampCoordinate(span > 0 ? Left + (Right - Left) * (jd - From) / span : Left);
}

int TNightChartLayout::Y(double altitude) const {
  return ClampCoordinate(Bottom - (Bottom - Top) * altitude / 90.0);
}

TNightChartLayout LayoutNightChart(const IChartCanvas &canvas, const TNightSky &sky) {
  TNightChartLayout l;
  l.Left = MarginLeft;
  l.Top = MarginTop;
  l.Right = std::max(l.Left + 1, canvas.Width() - MarginRight);
  l.Bottom = std::max(l.Top + 1, canvas.Height() - MarginBottom);
  l.From = sky.Start();
  l.To = sky.End();
  const std::vector<TTimeSpan> belowHorizon = sky.DarkSpans(0.0);
  if (!belowHorizon.empty()) {
    // Whole hours of UT around the time the Sun is down.
    const double from = std::floor((belowHorizon.front().Begin - Hour + 0.5) * 24.0) / 24.0 - 0.5;
    const double to = std::ceil((belowHorizon.back().End + Hour + 0.5) * 24.0) / 24.0 - 0.5;
    l.From = std::max(sky.Start(), from);
    l.To = std::min(sky.End(), to);
  }
  return l;
}

void PaintNightChart(IChartCanvas &canvas, const TNightSky &sky, const std::vector<TNightChartStar> &stars,
                     const TNightChartOptions &options) {
  const int W = canvas.Width();
  const int H = canvas.Height();
  const TNightChartLayout l = LayoutNightChart(canvas, sky);
  canvas.FillRect(0, 0, W, H, clWhite);
  canvas.SetPenStyle(TPenStyle::Solid);

  // The sky behind: one fill for each run of pixel columns of one kind.
  int runStart = l.Left;
  int runClass = -1;
  for (int x = l.Left; x <= l.Right; ++x) {
    const double t = l.From + (l.To - l.From) * (x + 0.5 - l.Left) / std::max(1, l.Right - l.Left);
    const int c = x < l.Right ? SkyClass(sky.SunAltitude(t)) : -1;
    if (c == runClass)
      continue;
    if (runClass >= 0)
      canvas.FillRect(runStart, l.Top, x, l.Bottom, NightChartSkyColors[runClass]);
    runStart = x;
    runClass = c;
  }

  // Altitude lines every 10 degrees, the lowest useful altitude dashed.
  const int halfDigit = canvas.TextHeight("0") / 2;
  for (int a = 0; a <= 90; a += 10) {
    const int y = l.Y(a);
    canvas.SetPenColor(a == 0 ? clBlack : GridColor);
    canvas.Line(l.Left, y, l.Right, y);
    const std::string label = FormatInt(a) + "°";
    canvas.PaintText(l.Left - 4 - canvas.TextWidth(label), y - halfDigit, label);
  }
  canvas.SetPenStyle(TPenStyle::Dash);
  canvas.SetPenColor(LimitColor);
  if (options.MinAltitude > 0.0 && options.MinAltitude < 90.0)
    canvas.Line(l.Left, l.Y(options.MinAltitude), l.Right, l.Y(options.MinAltitude));
  // The observing night: the Sun below the chosen altitude.
  for (const TTimeSpan &span : sky.DarkSpans(options.SunAltitude))
    for (const double t : {span.Begin, span.End})
      if (t > l.From && t < l.To)
        canvas.Line(l.X(t), l.Bottom, l.X(t), l.Top);
  canvas.SetPenStyle(TPenStyle::Solid);

  // The time axis: a tick and a label at every whole hour of UT.
  canvas.SetPenColor(clBlack);
  canvas.Line(l.Left, l.Top, l.Left, l.Bottom);
  canvas.Line(l.Left, l.Top, l.Right, l.Top);
  canvas.Line(l.Right, l.Top, l.Right, l.Bottom + 1);
  const double firstHour = std::ceil((l.From + 0.5) * 24.0 - 1e-9) / 24.0 - 0.5;
  const int labelSpace = canvas.TextWidth("00") + 6;
  int lastLabel = -labelSpace;
  for (int i = 0; i < 60; ++i) {
    const double t = firstHour + i * Hour;
    if (t > l.To + 1e-9)
      break;
    const int x = l.X(t);
    canvas.Line(x, l.Bottom, x, l.Bottom + 4);
    const std::string label = HourLabel(t);
    const int w = canvas.TextWidth(label);
    if (x - lastLabel >= labelSpace && x + w / 2 <= W) {
      canvas.PaintText(x - w / 2, l.Bottom + 6, label);
      lastLabel = x;
    }
  }
  const std::string axis = "UT";
  canvas.PaintText(l.Right - canvas.TextWidth(axis), H - canvas.TextHeight(axis) - 1, axis);
  if (!options.Title.empty())
    canvas.PaintText(l.Left, 4, options.Title);

  // The Moon, dashed, named at its highest point.
  canvas.SetPenColor(NightChartMoonColor);
  canvas.SetPenStyle(TPenStyle::Dash);
  DrawCurve(
      canvas, l, [&](double t) { return sky.Moon(t).Altitude; }, true);
  canvas.SetPenStyle(TPenStyle::Solid);
  double moonTime = l.From;
  double moonTop = -90.0;
  for (int i = 0; i <= 48; ++i) {
    const double t = l.From + (l.To - l.From) * i / 48.0;
    const double a = sky.Moon(t).Altitude;
    if (a > moonTop) {
      moonTop = a;
      moonTime = t;
    }
  }
  TLabels labels(canvas);
  if (moonTop > 0.0) {
    const std::string label =
        "Měsíc " + FormatInt(std::llround(sky.Moon(moonTime).Illuminated * 100.0)) + " %";
    const int x = std::clamp(l.X(moonTime) - canvas.TextWidth(label) / 2, l.Left + 2,
                             std::max(l.Left + 2, l.Right - 2 - canvas.TextWidth(label)));
    labels.Place(x, l.Y(moonTop) - canvas.TextHeight(label) - 2, label);
  }

  // The stars, each in a colour of its own, every minimum circled with its
  // window marked on the curve.
  const double window = options.WindowHours / 24.0;
  const int eclipseHalf = std::max(1, canvas.TextHeight("0") / 10);
  canvas.SetBrushClear();
  for (size_t i = 0; i < stars.size(); ++i) {
    const TNightChartStar &star = stars[i];
    const TVector3 direction = sky.StarDirection(star.RAHours, star.DecDegrees);
    const std::uint32_t color = NightChartStarColors[i % std::size(NightChartStarColors)];
    const auto altitudeAt = [&](double t) { return sky.Horizontal(direction, t).Altitude; };
    canvas.SetPenColor(color);
    DrawCurve(canvas, l, altitudeAt);
    bool labelled = false;
    for (const TNightChartMark &mark : star.Minima) {
      if (mark.JD < l.From || mark.JD > l.To)
        continue;
      const int x = l.X(mark.JD);
      const int y = l.Y(std::max(0.0, altitudeAt(mark.JD)));
      canvas.SetPenColor(color);
      // The eclipse: the stretch of the curve it lasts, drawn thick (three
      // pixels on a screen, as much thicker as the font is on paper),
      // closed by a tick at either end that lies in view.
      if (mark.Begin < mark.End) {
        const double from = std::max(mark.Begin, l.From);
        const double to = std::min(mark.End, l.To);
        if (from < to) {
          for (int dy = -eclipseHalf; dy <= eclipseHalf; ++dy)
            if (dy != 0)
              DrawCurve(canvas, l, altitudeAt, false, l.X(from), l.X(to), dy);
          for (const double t : {mark.Begin, mark.End}) {
            if (t < l.From || t > l.To)
              continue;
            const int ey = l.Y(std::max(0.0, altitudeAt(t)));
            canvas.Line(l.X(t), ey - 7 * eclipseHalf, l.X(t), ey + 7 * eclipseHalf + 1);
          }
        }
      }
      canvas.Ellipse(x - 4, y - 4, x + 5, y + 5);
      for (const double t : {mark.JD - window, mark.JD + window}) {
        if (window <= 0.0 || t < l.From || t > l.To)
          continue;
        const int wy = l.Y(std::max(0.0, altitudeAt(t)));
        canvas.Line(l.X(t), wy - 4, l.X(t), wy + 5);
      }
      const std::string label = star.Name + (mark.Secondary ? " s" : " p");
      labels.Place(std::min(x + 6, l.Right - canvas.TextWidth(label)), y - canvas.TextHeight(label) - 2,
                   label);
      labelled = true;
    }
    if (!labelled) {
      // A star without a minimum in view is named at its highest point.
      double best = l.From;
      for (int k = 0; k <= 48; ++k) {
        const double t = l.From + (l.To - l.From) * k / 48.0;
        if (altitudeAt(t) > altitudeAt(best))
          best = t;
      }
      if (altitudeAt(best) > 0.0)
        labels.Place(l.X(best) + 4, l.Y(altitudeAt(best)) - canvas.TextHeight(star.Name) - 2, star.Name);
    }
  }
  canvas.SetPenColor(clBlack);
}
