// The small text parsers a user's typing reaches: numbers, integers, times,
// the coordinates of an observing site.
#include "astro/Sites.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A coordinate is in range and reads back from its own text to the second,
// or it is refused with a message.
template <typename Parse, typename Format>
void Coordinate(const std::string &text, double limit, Parse parse, Format format) {
  try {
    const double value = parse(text);
    if (!(std::abs(value) <= limit) || std::abs(parse(format(value)) - value) > 1.0 / 3600)
      __builtin_trap();
  } catch (const EConvertError &error) {
    if (*error.what() == '\0')
      __builtin_trap();
  }
}

} // namespace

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
  Coordinate(text, 90.0, ParseLatitude, FormatLatitude);
  Coordinate(text, 180.0, ParseLongitude, FormatLongitude);
  try {
    double latitude = 0;
    double longitude = 0;
    ParsePosition(text, latitude, longitude);
    if (!(std::abs(latitude) <= 90.0) || !(std::abs(longitude) <= 180.0))
      __builtin_trap();
  } catch (const EConvertError &) {
  }
  // The two coordinates of a site, split where a comma is: the letters of
  // both read in one language, and the Czech echo reads back the same.
  if (const size_t split = text.find(','); split != std::string::npos) {
    try {
      double latitude = 0;
      double longitude = 0;
      ParseCoordinates(text.substr(0, split), text.substr(split + 1), latitude, longitude);
      double lat = 0;
      double lon = 0;
      ParseCoordinates(FormatLatitude(latitude), FormatLongitude(longitude), lat, lon);
      if (std::abs(lat - latitude) > 1.0 / 3600 || std::abs(lon - longitude) > 1.0 / 3600)
        __builtin_trap();
    } catch (const EConvertError &) {
    }
  }
  try {
    const double altitude = ParseAltitude(text);
    if (!(altitude >= MinSiteAltitude && altitude <= MaxSiteAltitude))
      __builtin_trap();
  } catch (const EConvertError &) {
  }
  return 0;
}
