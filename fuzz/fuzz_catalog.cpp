// Catalogue files come from anywhere: every byte sequence must load, list and
// look up without harm.
#include "catalog/Katalog.h"
#include "util/Error.h"
#include "util/Numbers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  TDecimalSeparatorScope comma(',');
  TKatalog catalog({}, "");
  catalog.AddFileBytes(bytes);
  catalog.AddFileBytes(bytes); // every name again: values replaced, none added

  std::vector<std::string> cons, stars;
  std::string ra, dec, m0, per;
  const std::string current =
      catalog.Records().empty() ? std::string(bytes.substr(0, 16)) : catalog.Records()[0].Name;
  const int i = catalog.FillConstellations(cons, current);
  if (i < 0 || static_cast<size_t>(i) >= cons.size())
    __builtin_trap();
  for (const std::string &entry : cons) {
    const int j = catalog.FillStars(stars, entry, current);
    if (j >= static_cast<int>(stars.size()))
      __builtin_trap();
  }
  for (const TKatEntry &entry : catalog.Records()) {
    catalog.Lookup(entry.Name, ra, dec, m0, per);
    if (ra != entry.Record.RA || per != entry.Record.PER)
      __builtin_trap();
  }
  // The same bytes as the values of a user-catalogue line.
  const std::string text(bytes.substr(0, 40));
  try {
    const std::string line = TKatalog::FormatRecord(text, text, text, text, text);
    (void)TKatZaznam(line);
  } catch (const EKalvornaError &) {
  }
  return 0;
}
