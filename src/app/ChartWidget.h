#pragma once

#include <QWidget>

#include <functional>

class IChartCanvas;
enum class TMouseButton;

// The paint box of the light curve. Painting and the mouse belong to the
// core: the widget hands it a canvas and the mouse events.
class TChartWidget final : public QWidget {
  Q_OBJECT

public:
  struct THandlers {
    std::function<void(IChartCanvas &canvas)> Paint;
    std::function<void(TMouseButton button, int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseMove;
    std::function<void(TMouseButton button, int x, int y)> MouseUp;
  };

  explicit TChartWidget(QWidget *parent = nullptr);
  void SetHandlers(THandlers handlers) { Handlers = std::move(handlers); }

  // Draws the chart into an image of the given size, as the screen shows it.
  QImage Render(const QSize &size);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void PaintOn(QPainter &painter, int width, int height);
  THandlers Handlers;
};
