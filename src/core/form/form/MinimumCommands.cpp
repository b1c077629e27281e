#include "form/MinimumCommands.h"

#include "astro/juldat.h"
#include "form/EditStep.h"
#include "form/MainForm.h"
#include "io/ProtocolFile.h"
#include "model/LightPoints.h"
#include "model/Formular.h"
#include "util/CodePage.h"
#include "util/DateTime.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <cstdint>
#include <string>
#include <utility>

void TMinimumCommands::EnterMinimum() {
  TEditStep edit(Form);
  std::string text = FormatDateTime("hh:nn", MinimumDateTime(Form.Doc.MinimumJD));
  if (!Form.Ui.EnterQuery(
          "Zadejte okamžik minima v UT; můžete vložit juliánské datum v desetinném tvaru nebo "
          "čas ve tvaru hh:mm (příklady: 2452123.4567, 52123.4567, 0.4567, 22:52)",
          text))
    return;
  double a = -1.0;
  if (!TryStrToFloat(ToLocalDecimal(text), a))
    a = -1.0;
  double jd = 0.0;
  if (a > 240000.0) {
    jd = a;
  } else if (a > 50000.0) {
    jd = a + ReducedJDOffset;
  } else if (a > 0.0 && a < 1.0) {
    // A fraction of the Julian day that begins at noon of the evening date.
    jd = Trunc(DateTimeToJD(Form.Datum.Date())) + a + 1.0;
  } else {
    // A time of day; an unreadable one raises and leaves the moment alone.
    const double t = StrToTime(text);
    const TDateTime date = DateOf(Form.Datum.Date()) + (t >= 0.5 ? 0.0 : 1.0);
    jd = DateTimeToJD(date + t);
  }
  Form.SetMinimum(jd, TMinimumOrigin::Observer);
  // The closing page is brought up to date with the new moment.
  if (Form.Formular)
    Form.Formular->CountEstimates();
}

void TMinimumCommands::ShiftMinimum(int minutes) {
  TEditStep edit(Form);
  // The minute of the Julian day, counted from noon UT. Moving back past
  // noon goes on into the previous day; moving forward past the next noon
  // wraps to the start of the same Julian day.
  const double jd = Form.Doc.MinimumJD;
  const std::int64_t minute = RoundHalfEven(Frac(jd) * 1440.0);
  Form.SetMinimum(Trunc(jd) + Frac(static_cast<double>(minute + minutes) / 1440.0), TMinimumOrigin::Observer);
  if (Form.Formular)
    Form.Formular->CountEstimates();
}

void TMinimumCommands::CountDescending() {
  TEditStep edit(Form);
  if (Form.Formular)
    Form.Formular->CountDescending();
  edit.Renewed();
}

void TMinimumCommands::SuggestMinimum() {
  if (!Form.Formular)
    return;
  TMinimumAssistantResult result;
  {
    TBusyCursor busy(Form.Ui);
    TMinimumAssistantOptions options;
    options.Trend = Form.SuggestTrend;
    // Of two eclipses in the night, the one under the minimum line.
    options.Near = Form.Doc.MinimumJD;
    result = FindMinimum(CollectPoints(Form), options);
  }
  TMinimumSuggestion &suggestion = Form.Suggestion;
  suggestion.Result = std::move(result);
  suggestion.Shown = true;
  suggestion.Highlighted = suggestion.Result.Recommended;
  ++suggestion.Revision;
  Form.Ui.RepaintChart();
}

void TMinimumCommands::AcceptSuggestion(TMinimumMethod method) {
  TEditStep edit(Form);
  if (!Form.Suggestion.Shown || !Form.Suggestion.Timing(method).Ok())
    return;
  // A copy: dropping the proposal clears what the reference points to.
  const TMinimumTiming timing = Form.Suggestion.Timing(method);
  Form.DropSuggestion();
  Form.AcceptMinimum(method, timing);
}

void TMinimumCommands::GraphMouseDown(TMouseButton button, int x, int y) {
  if (button != TMouseButton::Left)
    return;
  DragBefore = Form.Recording() ? std::optional<TDocumentState>(Form.DocumentState()) : std::nullopt;
  Dragging = 1;
  DragStartX = x;
  DragStartY = y;
  DragStartJD = Form.Doc.MinimumJD;
  Form.Ui.SetDragCursor(true);
}

void TMinimumCommands::GraphMouseMove(int x, int) {
  if (Dragging != 1)
    return;
  // A quarter of a minute per pixel whatever the scale of the chart, counted
  // from where the drag began, so returning to that pixel restores the
  // moment exactly.
  const double jd = DragStartJD + (static_cast<double>(x) - DragStartX) / 1440 / 4;
  // A move of the mouse within the same quarter minute places nothing new;
  // a proposal on the chart stays until the minimum moves.
  if (jd != Form.Doc.MinimumJD)
    Form.SetMinimum(jd, TMinimumOrigin::Dragging);
}

void TMinimumCommands::GraphMouseUp(TMouseButton button, int, int) {
  if (button != TMouseButton::Left)
    return;
  // The moment is saved with the protocol: a drag that moved it is a change,
  // counted once when the button is released (none while it goes on). A
  // drag back to where it began placed nothing.
  if (Dragging == 1 && Form.Doc.MinimumJD != DragStartJD)
    Form.SetMinimum(Form.Doc.MinimumJD, TMinimumOrigin::Observer);
  Dragging = 0;
  Form.Ui.SetDragCursor(false);
  // The whole drag is one step.
  if (DragBefore)
    Form.RecordStep(std::move(*DragBefore));
  DragBefore.reset();
}
