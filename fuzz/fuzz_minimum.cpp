// The moment of minimum typed by the user: any answer to the entry dialog
// either sets the moment or raises the Czech conversion error and leaves the
// moment alone; the minute buttons and the date change then keep it sound.
//
// Input: a byte choosing the kind and the minute step, the moment before the
// entry as text, a NUL, then the answer.
#include "FuzzSupport.h"

#include "astro/juldat.h"
#include "util/DateTime.h"
#include "util/Error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  TFuzzInput input(data, size);
  const unsigned choice = input.NextByte();
  const std::string before = input.Next();
  const std::string answer = input.Rest();

  TFormFixture f((choice & 1) ? TProtocolKind::CCD : TProtocolKind::Visual);
  TMainForm &form = f.Form;
  double start = 0.0;
  if (TryStrToFloat(ToLocalDecimal(before), start))
    form.Doc.MinimumJD = start;
  const double old = form.Doc.MinimumJD;

  f.Ui.QueryAnswers.push_back({true, answer});
  double number = -1.0;
  const bool isNumber = TryStrToFloat(ToLocalDecimal(answer), number);
  try {
    form.Minimum.EnterMinimum();
  } catch (const EConvertError &error) {
    // Only an answer that is neither a usable number nor a time fails.
    // The message quotes the answer; a NUL in it (which no dialog gives)
    // ends the C string early.
    FUZZ_CHECK(answer.find('\0') != std::string::npos ||
               std::string(error.what()).find("není platný čas") != std::string::npos);
    FUZZ_CHECK(form.Doc.MinimumJD == old || (std::isnan(old) && std::isnan(form.Doc.MinimumJD)));
    FUZZ_CHECK(!form.Modified());
    return 0;
  }
  FUZZ_CHECK(form.Modified());
  double fraction = 0.0;
  const bool numberBranch = isNumber && (number > 50000.0 || (number > 0.0 && number < 1.0));
  if (!numberBranch) {
    // A time of day: the moment shows that time, on the night of Datum.
    FUZZ_CHECK(TryStrToTime(answer, fraction));
    FUZZ_CHECK(FormatDateTime("hh:nn", JDToDateTime(form.Doc.MinimumJD)) ==
               FormatDateTime("hh:nn", fraction));
    const double evening = DateTimeToJD(form.Datum.Date());
    FUZZ_CHECK(form.Doc.MinimumJD >= evening + 0.5 - 1e-6 && form.Doc.MinimumJD < evening + 1.5 + 1e-6);
  }
  FUZZ_CHECK(!form.MinDT.Text().empty() && !form.MinJDGeo.Text().empty());

  // The minute buttons and a new evening date.
  static const int steps[] = {-10, -1, 1, 10};
  const double moment = form.Doc.MinimumJD;
  form.Minimum.ShiftMinimum(steps[(choice >> 1) & 3]);
  if (std::isfinite(moment) && std::fabs(moment) < 1e9)
    FUZZ_CHECK(std::fabs(form.Doc.MinimumJD - moment) <= 1.0 + 1e-6);
  form.Datum.SetDate(form.Datum.Date() + static_cast<int>((choice >> 3) & 7) - 3, true);
  FUZZ_CHECK(!form.MinJDGeo.Text().empty());
  return 0;
}
