#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class MainWindow;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class TChartWidget;
class TMainForm;
class TPredictionForm;
class TPredictionModel;

// "Předpověď minim": the minima of the catalogue's stars in a night at a
// site (or of one star over a season), as a sortable table with the picture
// of the night under it. The window shows the core's TPredictionForm; every
// change of a field computes the table again.
class TPredictionWindow final : public QDialog {
  Q_OBJECT

public:
  // The help context of the window.
  static constexpr int HelpContext = 109;

  TPredictionWindow(TMainForm &form, MainWindow *main);
  ~TPredictionWindow() override;

  TPredictionForm &Prediction() const { return *FPrediction; }
  TPredictionModel *Model() const { return FModel; }

  // The rows chosen in the table, in table order.
  std::vector<size_t> SelectedRows() const;
  // Reads the fields into the core and computes the table again; a field
  // in error is reported in the status line and leaves the table empty.
  void Recompute();
  // Shows the sites of the configuration again (after they were edited).
  void FillSites();
  // Reads the catalogue files and the sites again and computes the table:
  // the window is opened once more.
  void Reopen();

  QDateEdit *EveningEdit() const { return FEvening; }
  QComboBox *SiteCombo() const { return FSite; }
  QPushButton *SitesButton() const { return FSites; }
  QComboBox *SunCombo() const { return FSun; }
  QSpinBox *MinAltitudeSpin() const { return FMinAltitude; }
  QDoubleSpinBox *WindowSpin() const { return FWindow; }
  QCheckBox *WholeCheck() const { return FWhole; }
  QComboBox *InstrumentCombo() const { return FInstrument; }
  QLineEdit *MaxMagnitudeEdit() const { return FMaxMagnitude; }
  QLineEdit *MinDepthEdit() const { return FMinDepth; }
  QCheckBox *PrimariesCheck() const { return FPrimaries; }
  QLineEdit *FilterEdit() const { return FFilter; }
  QCheckBox *RoundCheck() const { return FRound; }
  QCheckBox *SeasonCheck() const { return FSeason; }
  QLineEdit *SeasonStarEdit() const { return FSeasonStar; }
  QDateEdit *SeasonFromEdit() const { return FSeasonFrom; }
  QDateEdit *SeasonToEdit() const { return FSeasonTo; }
  QTableView *Table() const { return FTable; }
  TChartWidget *Chart() const { return FChart; }
  QLabel *Status() const { return FStatus; }
  QPushButton *NewProtocolButton() const { return FNewProtocol; }
  QPushButton *CopyButton() const { return FCopy; }
  QPushButton *PrintButton() const { return FPrint; }
  QPushButton *CsvButton() const { return FCsv; }
  QPushButton *ICalendarButton() const { return FICalendar; }

protected:
  bool event(QEvent *event) override;

private:
  QWidget *BuildFields();
  QWidget *BuildButtons();
  // Reads the fields into the core; false (with the message) when one
  // cannot be read.
  bool ReadFields(QString &error);
  // Reads the limits of brightness and depth alone.
  bool ReadLimits(QString &error);
  void FieldChanged();
  void TypingChanged();
  void SeasonToggled(bool on);
  // Another kind of instrument: its own limits of brightness and depth.
  void InstrumentChanged();
  // Shows the limits in use for the chosen kind of instrument.
  void ShowLimits();
  void EditSites();
  void NewProtocol();
  void Copy();
  void Print();
  void Export(int kind);
  void Help();
  void ShowColumns();

  TMainForm &Form;
  MainWindow *Main;
  std::unique_ptr<TPredictionForm> FPrediction;
  TPredictionModel *FModel = nullptr;
  QTimer *TypingTimer = nullptr;
  bool Filling = false;

  QDateEdit *FEvening = nullptr;
  QComboBox *FSite = nullptr;
  QPushButton *FSites = nullptr;
  QComboBox *FSun = nullptr;
  QSpinBox *FMinAltitude = nullptr;
  QDoubleSpinBox *FWindow = nullptr;
  QCheckBox *FWhole = nullptr;
  QComboBox *FInstrument = nullptr;
  QLineEdit *FMaxMagnitude = nullptr;
  QLineEdit *FMinDepth = nullptr;
  QCheckBox *FPrimaries = nullptr;
  QLineEdit *FFilter = nullptr;
  QCheckBox *FRound = nullptr;
  QCheckBox *FSeason = nullptr;
  QLineEdit *FSeasonStar = nullptr;
  QDateEdit *FSeasonFrom = nullptr;
  QDateEdit *FSeasonTo = nullptr;
  QTableView *FTable = nullptr;
  TChartWidget *FChart = nullptr;
  QLabel *FStatus = nullptr;
  QPushButton *FNewProtocol = nullptr;
  QPushButton *FCopy = nullptr;
  QPushButton *FPrint = nullptr;
  QPushButton *FCsv = nullptr;
  QPushButton *FICalendar = nullptr;
  QPushButton *FHelp = nullptr;
  QPushButton *FClose = nullptr;
};
