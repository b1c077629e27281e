#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class TChartWidget;
class TMainForm;
class TOCForm;
struct TSeasonMinimum;

// The O - C diagram of one star with its fitted elements and their
// residuals: a click on a point leaves it out of the fit or takes it back;
// where several lie on one spot, a menu names each to choose from.
class TOCWindow final : public QDialog {
  Q_OBJECT

public:
  TOCWindow(TMainForm &form, const std::vector<TSeasonMinimum> &minima, const std::string &star,
            QWidget *parent);
  ~TOCWindow() override;

  TOCForm &OC() const { return *FOC; }
  TChartWidget *Chart() const { return FChart; }
  // The diagram as an image of the given size.
  QImage Render(const QSize &size) const;
  void Refresh();
  // The diagram as a landscape A4 PDF page, and as a PNG image. Each is
  // drawn into memory and then replaces the file in one step, so a failed
  // write leaves an existing file as it was; EInOutError with the reason.
  void WritePdf(const QString &path) const;
  void WritePng(const QString &path) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Click(int x, int y);
  // Runs what with a canvas the size of the chart on screen.
  template <typename TWhat> auto WithCanvas(TWhat what) const;
  void AddLiterature();
  void SaveElements();
  void Print();
  void SavePdf();
  void SavePng();
  // Draws the diagram scaled into a page rectangle of a printer or PDF.
  void PaintScaled(QPainter &painter, const QRect &page) const;

  TMainForm &Form;
  std::unique_ptr<TOCForm> FOC;
  TChartWidget *FChart = nullptr;
  QCheckBox *FQuadratic = nullptr;
  QCheckBox *FByDate = nullptr;
  QCheckBox *FRobust = nullptr;
  QCheckBox *FCentred = nullptr;
  QLabel *FFit = nullptr;
};
