#pragma once

#include <QDialog>

#include <memory>
#include <thread>

class MainWindow;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class TMainForm;
class TSeasonForm;
class TSeasonModel;
struct TScanProgress;
struct TScanResult;

// "Přehled minim": the minima of every protocol in the folders and files
// the observer picks, read on threads of their own while a progress bar
// counts them; a double click opens a protocol in the main window.
class TSeasonWindow final : public QDialog {
  Q_OBJECT

public:
  TSeasonWindow(TMainForm &form, MainWindow *main);
  ~TSeasonWindow() override;

  static constexpr int HelpContext = 110;

  TSeasonForm &Season() const { return *FSeason; }
  QTableView *Table() const { return FTable; }
  // Reads the chosen paths anew (on a thread; the window stays live).
  void StartScan();
  bool Scanning() const { return FWorker.joinable(); }
  // Waits for a scan to end (for tests and for closing).
  void WaitForScan();

protected:
  bool event(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void AddFolder();
  void AddFiles();
  void RemovePath();
  void PollScan();
  void FinishScan();
  void OpenRow(int row);
  void ShowOC();
  void AddLiterature();
  // The star of the selected row, else the first of the list; empty when none.
  std::string ChosenStar() const;
  void ExportCsv();
  void ExportTable(bool bjd);
  void Help();
  void UpdatePaths();

  TMainForm &Form;
  MainWindow *Main;
  std::unique_ptr<TSeasonForm> FSeason;
  TSeasonModel *FModel = nullptr;
  QListWidget *FPaths = nullptr;
  QTableView *FTable = nullptr;
  QProgressBar *FProgress = nullptr;
  QLabel *FCount = nullptr;
  QPushButton *FCancel = nullptr;
  QPushButton *FScanButton = nullptr;
  QLabel *FStatus = nullptr;
  QTimer *FPoll = nullptr;
  std::unique_ptr<TScanProgress> FScanProgress;
  std::unique_ptr<TScanResult> FScanResult;
  std::thread FWorker;
};
