#include "form/MainForm.h"

#include "analysis/Barycentric.h"
#include "analysis/Ephemeris.h"
#include "astro/Coordinates.h"
#include "astro/juldat.h"
#include "io/ProtocolFile.h"
#include "util/CodePage.h"
#include "util/DateTime.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <optional>
#include <string>

void TMainForm::CatalogFieldChange() {
  RA.Problem = ParseRightAscension(RA.Text()).Error;
  DEC.Problem = ParseDeclination(DEC.Text()).Error;
  if (Updating)
    return;
  // The phases (CCD) and the closing page follow the star's data at once.
  if (Formular && Formular->Kind() == TProtocolKind::CCD)
    Formular->RecalculateAll();
  ContChange();
}

void TMainForm::CoordinateAccepted(TEdit &field) {
  if (Updating || (&field != &RA && &field != &DEC))
    return;
  const std::optional<std::string> form =
      &field == &RA ? RightAscensionFileForm(field.Text()) : DeclinationFileForm(field.Text());
  // Already in the positional form, with either decimal separator: as typed.
  if (!form || ToPointDecimal(field.Text()) == *form)
    return;
  // Through the change handler, as typing: one step with the typing before.
  field.SetText(ToLocalDecimal(*form));
}

void TMainForm::ToolButton10Click() {
  TEditStep edit(*this);
  std::string text = FormatDateTime("hh:nn", MinimumDateTime(Doc.MinimumJD));
  if (!Ui.EnterQuery("Zadejte okamžik minima v UT; můžete vložit juliánské datum v desetinném tvaru nebo čas "
                     "ve tvaru hh:mm (příklady: 2452123.4567, 52123.4567, 0.4567, 22:52)",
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
    jd = Trunc(DateTimeToJD(Datum.Date())) + a + 1.0;
  } else {
    // A time of day; an unreadable one raises and leaves the moment alone.
    const double t = StrToTime(text);
    const TDateTime date = DateOf(Datum.Date()) + (t >= 0.5 ? 0.0 : 1.0);
    jd = DateTimeToJD(date + t);
  }
  SetMinimum(jd, TMinimumOrigin::Observer);
  // The closing page is brought up to date with the new moment.
  if (Formular)
    Formular->CountEstimates();
}

void TMainForm::ToolButton4Click(int step) {
  TEditStep edit(*this);
  // The minute of the Julian day, counted from noon UT. Moving back past
  // noon goes on into the previous day; moving forward past the next noon
  // wraps to the start of the same Julian day.
  const std::int64_t minute = RoundHalfEven(Frac(Doc.MinimumJD) * 1440.0);
  SetMinimum(Trunc(Doc.MinimumJD) + Frac(static_cast<double>(minute + step) / 1440.0),
             TMinimumOrigin::Observer);
  if (Formular)
    Formular->CountEstimates();
}

void TMainForm::DatumChange() {
  // Same time of night, on the night that begins on the new evening; the
  // change of the date records it with the date. Visual times are read on
  // the new night as well, so a proposal answered the old one.
  MoveMinimumToNight();
  DropSuggestion();
  UpdateMinimum();
}

void TMainForm::Button1Click() {
  TEditStep edit(*this);
  if (Formular)
    Formular->CountDescending();
  edit.Renewed();
}
