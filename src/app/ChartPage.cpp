#include "ChartPage.h"

#include "ChartWidget.h"
#include "ErrorHandler.h"
#include "Icons.h"
#include "MainWindow.h"
#include "QtConvert.h"
#include "form/MainForm.h"
#include "platform/ChartCanvas.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

TChartPage::TChartPage(MainWindow &window, TMainForm &form) : TFormPage(window, form) {
  QWidget *page = this;
  TMainForm &f = Form;
  ChartTools = AddToolBar("ToolBar2");
  QAction *enter =
      ChartTools->addAction(KalvornaIcon(TIcon::EnterMinimum), QStringLiteral("Vložit okamžik minima"));
  enter->setObjectName(QStringLiteral("ToolButton10"));
  PageTool(ChartTools, enter, QStringLiteral("Vložit okamžik minima"), QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(enter, &QAction::triggered, this,
          [this, &f] { Window.Command([&f] { f.Minimum.EnterMinimum(); }); });
  QAction *suggest =
      ChartTools->addAction(KalvornaIcon(TIcon::SuggestMinimum), QStringLiteral("Navrhnout minimum"));
  suggest->setObjectName(QStringLiteral("SuggestMinimumBtn"));
  suggest->setToolTip(QStringLiteral(
      "Navrhnout okamžik minima zrcadlením křivky, metodou Kwee–van Woerden a proložením modelu"));
  connect(suggest, &QAction::triggered, this,
          [this, &f] { Window.Command([&f] { f.Minimum.SuggestMinimum(); }); });
  // Its key (Ctrl+M) is the window's, so that it works from every page.
  ChartTools->widgetForAction(suggest)->setFocusPolicy(Qt::TabFocus);
  ChartTools->addSeparator();
  const struct {
    TIcon Icon;
    const char *Name;
    QString Hint;
    int Step;
    QKeySequence Keys;
  } steps[] = {
      {TIcon::Back10, "ToolButton1", QStringLiteral("O deset minut zpět"), -10,
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)},
      {TIcon::Back1, "ToolButton2", QStringLiteral("O 1 minutu zpět"), -1,
       QKeySequence(Qt::CTRL | Qt::Key_Left)},
      {TIcon::Forward1, "ToolButton3", QStringLiteral("O 1 minutu vpřed"), 1,
       QKeySequence(Qt::CTRL | Qt::Key_Right)},
      {TIcon::Forward10, "ToolButton4", QStringLiteral("O 10 minut vpřed"), 10,
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right)},
  };
  for (const auto &s : steps) {
    QAction *a = ChartTools->addAction(KalvornaIcon(s.Icon), s.Hint);
    a->setObjectName(QLatin1String(s.Name));
    PageTool(ChartTools, a, s.Hint, s.Keys);
    const int step = s.Step;
    connect(a, &QAction::triggered, this,
            [this, &f, step] { Window.Command([&f, step] { f.Minimum.ShiftMinimum(step); }); });
  }

  Graph = new TChartWidget(page);
  Graph->setFocusPolicy(Qt::StrongFocus);
  Graph->SetHandlers({
      [this](IChartCanvas &canvas) {
        RunGuardedDeferred(this, [this, &canvas] { Form.GraphPaint(canvas); });
      },
      [this](TMouseButton button, int x, int y) {
        Window.Call([this, button, x, y] { Form.Minimum.GraphMouseDown(button, x, y); });
      },
      [this](int x, int y) { Window.Call([this, x, y] { Form.Minimum.GraphMouseMove(x, y); }); },
      [this](TMouseButton button, int x, int y) {
        Window.Call([this, button, x, y] { Form.Minimum.GraphMouseUp(button, x, y); });
      },
  });

  auto *body = new QHBoxLayout;
  body->setSpacing(6);
  body->addWidget(Graph, 1);
  // The panel scrolls when the window is too low for it, rather than
  // squeezing its values over each other.
  SuggestionScroll = new QScrollArea(page);
  SuggestionScroll->setObjectName(QStringLiteral("SuggestionScroll"));
  SuggestionScroll->setWidget(BuildSuggestionPanel(SuggestionScroll));
  SuggestionScroll->setWidgetResizable(true);
  SuggestionScroll->setFrameShape(QFrame::NoFrame);
  SuggestionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SuggestionScroll->setFixedWidth(SuggestionW->width() +
                                  SuggestionScroll->verticalScrollBar()->sizeHint().width());
  SuggestionScroll->setVisible(false);
  body->addWidget(SuggestionScroll);

  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(ChartTools);
  layout->addLayout(body, 1);
}

std::uint32_t TChartPage::ProposalColor(TMinimumMethod method) {
  switch (method) {
  case TMinimumMethod::Mirror:
    return clMirrorProposal;
  case TMinimumMethod::KweeVanWoerden:
    return clKweeVanWoerdenProposal;
  case TMinimumMethod::ModelFit:
    break;
  }
  return clModelFitProposal;
}

QGroupBox *TChartPage::BuildSuggestionPanel(QWidget *parent) {
  TMainForm &f = Form;
  SuggestionW = new QGroupBox(QStringLiteral("Návrh minima"), parent);
  SuggestionW->setObjectName(QStringLiteral("Suggestion"));
  SuggestionW->setFixedWidth(230);
  SuggestionW->setVisible(false);

  SuggestionPoints = new QLabel(SuggestionW);
  SuggestionPoints->setObjectName(QStringLiteral("SuggestionPoints"));
  MirrorW = BuildProposal(SuggestionW, TMinimumMethod::Mirror, "Mirror", QStringLiteral("Zrcadlení"));
  KweeVanWoerdenW = BuildProposal(SuggestionW, TMinimumMethod::KweeVanWoerden, "KweeVanWoerden",
                                  QStringLiteral("Kwee–van Woerden"));
  ModelFitW =
      BuildProposal(SuggestionW, TMinimumMethod::ModelFit, "ModelFit", QStringLiteral("Proložení modelu"));
  SuggestionTrend = new QCheckBox(QStringLiteral("Odečíst lineární trend"), SuggestionW);
  SuggestionTrend->setObjectName(QStringLiteral("SuggestionTrend"));
  SuggestionTrend->setToolTip(
      QStringLiteral("Všechny metody proloží spolu s okamžikem i lineární trend jasnosti"));
  // The option changes the proposal at once.
  connect(SuggestionTrend, &QCheckBox::toggled, this, [this, &f](bool on) {
    if (f.SuggestTrend == on)
      return;
    Window.Command([&f, on] {
      f.SuggestTrend = on;
      if (f.Suggestion.Shown)
        f.Minimum.SuggestMinimum();
    });
  });
  SuggestionReason = new QLabel(SuggestionW);
  SuggestionReason->setObjectName(QStringLiteral("SuggestionReason"));
  SuggestionReason->setWordWrap(true);
  SuggestionEclipses = new QLabel(SuggestionW);
  SuggestionEclipses->setObjectName(QStringLiteral("SuggestionEclipses"));
  SuggestionEclipses->setWordWrap(true);
  // Under the trend option: says when the night could not tell the trend
  // from the star's own light.
  SuggestionTrendNote = new QLabel(SuggestionW);
  SuggestionTrendNote->setObjectName(QStringLiteral("SuggestionTrendNote"));
  SuggestionTrendNote->setWordWrap(true);
  SuggestionTrendNote->setVisible(false);
  auto *close = new QPushButton(QStringLiteral("Zavřít"), SuggestionW);
  close->setObjectName(QStringLiteral("SuggestionClose"));
  close->setToolTip(QStringLiteral("Skrýt návrh minima; okamžik minima se nezmění"));
  connect(close, &QPushButton::clicked, this, [this, &f] { Window.Command([&f] { f.DropSuggestion(); }); });

  auto *layout = new QVBoxLayout(SuggestionW);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  layout->addWidget(SuggestionPoints);
  layout->addWidget(SuggestionEclipses);
  layout->addWidget(SuggestionTrend);
  layout->addWidget(SuggestionTrendNote);
  layout->addWidget(SuggestionReason);
  layout->addWidget(MirrorW.Frame);
  layout->addWidget(KweeVanWoerdenW.Frame);
  layout->addWidget(ModelFitW.Frame);
  layout->addStretch(1);
  layout->addWidget(close, 0, Qt::AlignRight);
  return SuggestionW;
}

TChartPage::TProposalView TChartPage::BuildProposal(QWidget *parent, TMinimumMethod method, const char *name,
                                                    const QString &caption) {
  TMainForm &f = Form;
  TProposalView view;
  view.Frame = new QFrame(parent);
  view.Frame->setObjectName(QLatin1String("Suggest") + QLatin1String(name));
  // The caption in the colour of the method's dashed line on the chart.
  const std::uint32_t rgb = ProposalColor(method);
  auto *title = new QLabel(caption, view.Frame);
  title->setObjectName(QLatin1String(name) + QLatin1String("Caption"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
  title->setPalette(palette);

  view.Values = new QWidget(view.Frame);
  auto *grid = new QGridLayout(view.Values);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  const auto value = [&](int row, const QString &label, const char *suffix) {
    grid->addWidget(new QLabel(label, view.Values), row, 0);
    auto *text = new QLabel(view.Values);
    text->setObjectName(QLatin1String(name) + QLatin1String(suffix));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(text, row, 1);
    return text;
  };
  view.Time = value(0, QStringLiteral("Čas (UT):"), "Time");
  view.JD = value(1, QStringLiteral("JD:"), "JD");
  view.Sigma = value(2, QStringLiteral("Nejistota:"), "Sigma");
  grid->setColumnStretch(1, 1);

  view.Error = new QLabel(view.Frame);
  view.Error->setObjectName(QLatin1String(name) + QLatin1String("Error"));
  view.Error->setWordWrap(true);

  view.Use = new QPushButton(QStringLiteral("Použít"), view.Frame);
  view.Use->setObjectName(QLatin1String(name) + QLatin1String("Use"));
  view.Use->setToolTip(QStringLiteral("Nastavit okamžik minima na tento návrh"));
  connect(view.Use, &QPushButton::clicked, this,
          [this, &f, method] { Window.Command([&f, method] { f.Minimum.AcceptSuggestion(method); }); });

  auto *layout = new QVBoxLayout(view.Frame);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(title);
  layout->addWidget(view.Values);
  layout->addWidget(view.Error);
  layout->addWidget(view.Use, 0, Qt::AlignRight);
  return view;
}

void TChartPage::Sync() {
  TFormPage::Sync();
  SyncSuggestion();
  const auto chart = std::make_tuple(static_cast<const void *>(Form.Formular.get()), Form.Grid.Revision(),
                                     Form.Doc.MinimumJD, Form.Datum.Date(), Form.Suggestion.Revision);
  if (chart != ChartShown) {
    ChartShown = chart;
    Graph->update();
  }
}

void TChartPage::SyncSuggestion() {
  const TMinimumSuggestion &s = Form.Suggestion;
  if (s.Revision == SuggestionRevision)
    return;
  SuggestionRevision = s.Revision;
  if (s.Shown) {
    SuggestionPoints->setText(QStringLiteral("Použitých bodů: %1").arg(s.Result.Points));
    SyncProposal(MirrorW, TMinimumMethod::Mirror);
    SyncProposal(KweeVanWoerdenW, TMinimumMethod::KweeVanWoerden);
    SyncProposal(ModelFitW, TMinimumMethod::ModelFit);
    SuggestionReason->setText(ToQ(s.Result.Reason));
    SuggestionReason->setVisible(!s.Result.Reason.empty());
    SuggestionEclipses->setText(ToQ(s.Result.EclipseNote));
    SuggestionEclipses->setVisible(!s.Result.EclipseNote.empty());
    SuggestionTrendNote->setText(ToQ(s.Result.TrendNote));
    SuggestionTrendNote->setVisible(!s.Result.TrendNote.empty());
  }
  {
    const QSignalBlocker quiet(SuggestionTrend);
    SuggestionTrend->setChecked(Form.SuggestTrend);
  }
  SuggestionW->setVisible(s.Shown);
  SuggestionScroll->setVisible(s.Shown);
}

void TChartPage::SyncProposal(const TProposalView &view, TMinimumMethod method) {
  const TMinimumSuggestion &s = Form.Suggestion;
  const TMinimumTiming &timing = s.Timing(method);
  const bool ok = timing.Ok();
  view.Values->setVisible(ok);
  view.Use->setVisible(ok);
  view.Error->setVisible(!ok);
  view.Time->setText(ok ? ToQ(timing.TimeText) : QString());
  view.JD->setText(ok ? ToQ(timing.JDText) : QString());
  // One standard deviation.
  view.Sigma->setText(ok ? QStringLiteral("± %1 min").arg(ToQ(timing.SigmaText)) : QString());
  view.Error->setText(ok ? QString() : ToQ(timing.Error));
  // The recommended method stands out in its colour.
  const bool highlighted = s.Highlighted == method;
  const std::uint32_t rgb = ProposalColor(method);
  view.Frame->setStyleSheet(
      highlighted ? QStringLiteral("QFrame#%1 { border: 2px solid %2; border-radius: 3px; }")
                        .arg(view.Frame->objectName(), QColor::fromRgb(rgb).name())
                  : QStringLiteral("QFrame#%1 { border: 1px solid palette(mid); border-radius: 3px; }")
                        .arg(view.Frame->objectName()));
}
