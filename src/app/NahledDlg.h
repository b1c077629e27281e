#pragma once

#include "print/Preview.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TPrintEngine;
class TQtPageImage;

// The print preview: the laid-out pages at their true size in a scrolling
// area, paging with buttons and Page Up / Page Down, printing all pages or a
// range, and saving the pages as a PDF file.
class TNahledDlg final : public QDialog {
  Q_OBJECT

public:
  // The engine holds the finished layout and outlives the dialog.
  // proposedPdfName is offered by the PDF save dialog (without extension).
  TNahledDlg(TPrintEngine &engine, QString proposedPdfName, QWidget *parent = nullptr);
  ~TNahledDlg() override;

  // Help on F1 and the title bar's help button (context 108).
  std::function<void(int)> OnHelp;

  const TPreviewState &State() const { return *Preview; }
  QPushButton *PrevBtn() const { return FPrevBtn; }
  QPushButton *NextBtn() const { return FNextBtn; }
  QPushButton *TiskBtn() const { return FTiskBtn; }
  QPushButton *StornoBtn() const { return FStornoBtn; }
  QPushButton *PdfBtn() const { return FPdfBtn; }
  QLabel *PageLabel() const { return Image1; }

  // Prints the pages a print dialog's answer names on a printer (used by the
  // print button; tests call it with a PDF printer).
  void PrintPages(const TPrintDialogPages &answer, class QPrinter &printer);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool event(QEvent *event) override;

private:
  void ShowPage();
  void Panel2Resize();
  void TiskBtnClick();
  void PdfBtnClick();

  TPrintEngine &Engine;
  QString ProposedPdfName;
  std::unique_ptr<TQtPageImage> PageImage;
  std::unique_ptr<TPreviewState> Preview;
  QScrollArea *ScrollBox = nullptr;
  QWidget *Sheet = nullptr;
  QLabel *Image1 = nullptr;
  QWidget *Panel2 = nullptr;
  QPushButton *FPrevBtn = nullptr;
  QPushButton *FNextBtn = nullptr;
  QPushButton *FTiskBtn = nullptr;
  QPushButton *FStornoBtn = nullptr;
  QPushButton *FPdfBtn = nullptr;
};

// Writes every page of a laid-out document to a PDF file at printer
// resolution. The document is drawn into memory first and then replaces the
// file in one step (WriteFileAtomic), so a failed or short write, a full
// disk included, leaves an existing file intact. Throws EInOutError with the
// reason on failure.
void WritePdf(TPrintEngine &engine, const QString &fileName);
