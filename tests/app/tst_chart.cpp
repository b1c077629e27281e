/*
 * Tests the chart canvas by painting onto a 40 by 30 image that starts white, then reading its
 * pixels back. The tests cover where lines end, the dash pattern, how far an ellipse reaches,
 * fills, and how text is coloured. A last test renders the chart of an empty protocol in the full
 * application. Each test opens its QPainter and canvas in an inner block, so painting is finished
 * before any pixel is checked.
 */
#include "AppFixture.h"
#include "ChartWidget.h"
#include "QtChartCanvas.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// An image the canvas draws on, white to begin with.
struct TCanvasImage {
  // RGB32 lets pixel() be compared directly with qRgb values, and the 40 by 30 size matches the
  // size each canvas is given.
  QImage Image{40, 30, QImage::Format_RGB32};
  TCanvasImage() { Image.fill(Qt::white); }
  bool Black(int x, int y) const { return Image.pixel(x, y) == qRgb(0, 0, 0); }
  bool White(int x, int y) const { return Image.pixel(x, y) == qRgb(255, 255, 255); }
};

} // namespace

class TestChart : public QObject {
  Q_OBJECT

private slots:
  // For {2, 5, 9, 5} the line covers x = 2 to 8, which is 7 pixels, equal to max(7, 0). For {20,
  // 3, 23, 12} it has 9 pixels, equal to max(3, 9), so the last pixel is never drawn.
  void linesLeaveOutTheirEndPixel() {
    const struct {
      int X1, Y1, X2, Y2;
    } lines[] = {{2, 5, 9, 5}, {9, 5, 2, 5}, {4, 2, 4, 12}, {2, 2, 7, 7}, {20, 3, 23, 12}};
    for (const auto &l : lines) {
      TCanvasImage target;
      {
        // The painter is destroyed when the block closes, which ends the painting before the image
        // is read.
        QPainter painter(&target.Image);
        TQtChartCanvas canvas(painter, 40, 30);
        canvas.SetPenColor(clBlack);
        canvas.Line(l.X1, l.Y1, l.X2, l.Y2);
      }
      QVERIFY(target.Black(l.X1, l.Y1));
      QVERIFY(target.White(l.X2, l.Y2));
      int pixels = 0;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
          pixels += target.Black(x, y) ? 1 : 0;
      // The black pixels must be exactly one per step along the longer axis, counted across the
      // whole image, so nothing is drawn outside the line.
      QCOMPARE(pixels, std::max(std::abs(l.X2 - l.X1), std::abs(l.Y2 - l.Y1)));
    }
  }

  void aDashedLineLeavesGapsAndTheNextLineIsSolidAgain() {
    TCanvasImage target;
    {
      QPainter painter(&target.Image);
      TQtChartCanvas canvas(painter, 40, 30);
      canvas.SetPenColor(clBlack);
      canvas.SetPenStyle(TPenStyle::Dash);
      canvas.Line(2, 5, 18, 5);
      canvas.SetPenStyle(TPenStyle::Solid);
      canvas.Line(2, 9, 18, 9);
    }
    // Dashes of five pixels, gaps of three, from the first pixel on.
    QString dashes, solid;
    // This reads x = 2 to 17, sixteen pixels; pixel 18 is the end pixel, which a line leaves out.
    for (int x = 2; x < 18; ++x) {
      dashes += target.Black(x, 5) ? QLatin1Char('#') : QLatin1Char('.');
      solid += target.Black(x, 9) ? QLatin1Char('#') : QLatin1Char('.');
    }
    // The pattern repeats every eight pixels, and the solid line that follows shows the dash style
    // does not carry over.
    QCOMPARE(dashes, QStringLiteral("#####...#####..."));
    QCOMPARE(solid, QStringLiteral("################"));
  }

  void anEllipseFillsItsBoxUpToTheRightAndBottomEdge() {
    TCanvasImage target;
    {
      QPainter painter(&target.Image);
      TQtChartCanvas canvas(painter, 40, 30);
      canvas.SetPenColor(clRed);
      canvas.SetBrushClear();
      // The circle of a point at (13, 13): the box (x - 3, y - 3)-(x + 3, y + 3).
      canvas.Ellipse(10, 10, 16, 16);
    }
    // The starting values lie outside the image, so any non-white pixel moves them; if nothing
    // were drawn, right would stay at -1 and the checks would fail.
    int left = 40, right = -1, top = 30, bottom = -1;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        if (!target.White(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    QCOMPARE(left, 10);
    // The box 10 to 16 ends up covering 10 to 15: the right and bottom edges are exclusive, like a
    // line's end pixel.
    QCOMPARE(right, 15);
    QCOMPARE(top, 10);
    QCOMPARE(bottom, 15);
    // The top middle of the outline is exactly the pen colour.
    QCOMPARE(target.Image.pixel(13, 10), qRgb(255, 0, 0));
    // Hollow.
    QVERIFY(target.White(13, 13));
  }

  void fillsAndTextKeepToTheirBoxes() {
    TCanvasImage target;
    int width = 0, height = 0;
    {
      QPainter painter(&target.Image);
      TQtChartCanvas canvas(painter, 40, 30);
      canvas.FillRect(0, 0, 40, 30, clRed);
      canvas.FillRect(0, 0, 20, 30, clWhite);
      canvas.SetPenColor(clRed);
      width = canvas.TextWidth("min.");
      height = canvas.TextHeight("0");
      canvas.PaintText(2, 6, "88");
    }
    // A fill 20 wide covers x = 0 to 19, so x = 20 keeps the red of the first fill.
    QVERIFY(target.White(19, 0));
    QCOMPARE(target.Image.pixel(20, 0), qRgb(255, 0, 0));
    QVERIFY(width > 10);
    QVERIFY(height >= 11);
    // Text is drawn in black below its top edge, whatever the pen.
    bool dark = false;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 20; ++x)
        if (!target.White(x, y)) {
          QVERIFY(y >= 6);
          // Red equal to green means grey or black, so the red pen did not colour the text. Only x
          // < 20 is scanned because that half is white.
          QVERIFY(qRed(target.Image.pixel(x, y)) == qGreen(target.Image.pixel(x, y)));
          dark = true;
        }
    QVERIFY(dark);
    QCOMPARE(TQtChartCanvas::ChartFont().pixelSize(), 11);
  }

  void anEmptyProtocolPaintsWithoutError() {
    TAppFixture app;
    int boxes = 0;
    // A failing paint would open the error box from the event loop.
    QPointer<QTimer> watch = WhenModal([&boxes](QWidget *modal) {
      ++boxes;
      modal->close();
    });
    const QImage image = app.Window->Chart()->Render(QSize(500, 300));
    // Gives queued events time to run, so an error box raised after the render would appear and be
    // counted.
    QTest::qWait(50);
    delete watch.data();
    QCOMPARE(boxes, 0);
    QCOMPARE(image.size(), QSize(500, 300));
    QCOMPARE(image.pixel(499, 0), qRgb(255, 255, 255));
    QVERIFY(app.CoreReady());
    // The time axis runs along y = H - 24 from x = 32.
    QCOMPARE(image.pixel(100, 300 - 24), qRgb(0, 0, 0));
    QCOMPARE(app.Window->Chart()->cursor().shape(), Qt::PointingHandCursor);
  }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
