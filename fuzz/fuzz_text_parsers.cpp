// The small text parsers a user's typing reaches: numbers, integers, times.
#include "util/DateTime.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  TDecimalSeparatorScope comma(',');
  double value = 0;
  if (TryStrToFloat(ToLocalDecimal(text), value))
    (void)FormatFloat(value, 4);
  int integer = 0;
  (void)TryStrToInt(text, integer);
  double fraction = 0;
  if (TryStrToTime(text, fraction))
    (void)FormatDateTime("hh:nn", fraction);
  return 0;
}
