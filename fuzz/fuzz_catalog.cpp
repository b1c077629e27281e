// Catalogue files come from anywhere: every byte sequence must load, list and
// look up without harm, and the user catalogue made of the same bytes keeps
// every line that a save or a delete does not aim at. The same bytes as a
// side file give a star nothing but known numbers or nothing.
#include "FuzzSupport.h"

#include "catalog/Katalog.h"
#include "util/CodePage.h"
#include "util/Error.h"
#include "util/FileIO.h"
#include "util/Numbers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lines as the catalogue splits them: at LF, a CR before it dropped.
std::vector<std::string> Lines(const std::string &bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string::npos;
    if (last)
      end = bytes.size();
    std::size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r')
      --stop;
    lines.push_back(bytes.substr(start, stop - start));
    if (last)
      break;
    start = end + 1;
  }
  return lines;
}

// Whether part is what remains of big after some lines were taken out.
bool IsSubsequence(const std::vector<std::string> &part, const std::vector<std::string> &big) {
  std::size_t i = 0;
  for (const std::string &line : big)
    if (i < part.size() && part[i] == line)
      ++i;
  return i == part.size();
}

// The user catalogue of a fresh directory holding bytes as "user.dat".
std::string PutUserCatalog(const TFuzzDir &dir, std::string_view bytes) {
  dir.Remove("user");
  dir.Put("user/user.dat", bytes);
  return dir.PathOf("user");
}

void CheckUserCatalog(const std::string &bytes, const std::string &name) {
  const TFuzzDir &dir = TFuzzDir::Get();
  static const char *const ra = "012345.6";
  static const char *const dec = "+654321";
  const std::vector<std::string> original = Lines(bytes);

  // Deleting alone.
  const std::string userDir = PutUserCatalog(dir, bytes);
  TKatalog direct({}, userDir);
  const bool removed = direct.DeleteRecord(name);
  const std::vector<std::string> afterDelete = Lines(dir.Read("user/user.dat"));
  FUZZ_CHECK(IsSubsequence(afterDelete, original));
  FUZZ_CHECK(removed == (afterDelete.size() < original.size()));

  // Saving first: the record replaces the lines of its name or is appended,
  // and deleting it then leaves what deleting alone leaves. Only a name that
  // fits its column unchanged finds its own line again (the star field of
  // the window holds at most 13 characters).
  const std::string raw = Utf8ToWin1250(name);
  if (raw.empty() || raw.size() > 13 || static_cast<unsigned char>(raw.front()) <= 0x20 ||
      static_cast<unsigned char>(raw.back()) <= 0x20 || raw.find('\n') != std::string::npos)
    return;
  PutUserCatalog(dir, bytes);
  TKatalog catalog({}, userDir);
  try {
    catalog.SaveRecord(name, ra, dec, "52000.5", "1.25");
  } catch (const EKalvornaError &) {
    // A value that fails its check or that the columns of the user
    // catalogue cannot hold: refused, and the file stays as it was.
    FUZZ_CHECK(Lines(dir.Read("user/user.dat")) == original);
    FUZZ_CHECK(!FileExists(catalog.TempFile()));
    return;
  }
  const std::vector<std::string> afterSave = Lines(dir.Read("user/user.dat"));
  FUZZ_CHECK(afterSave.size() == (removed ? original.size() : original.size() + 1));
  FUZZ_CHECK(catalog.DeleteRecord(name));
  FUZZ_CHECK(Lines(dir.Read("user/user.dat")) == afterDelete);
  FUZZ_CHECK(!FileExists(catalog.TempFile()));
}

// The bytes as a side file, also as the line of a star the catalogue holds.
void CheckSideFile(TKatalog &catalog, std::string_view bytes) {
  if (!catalog.Records().empty())
    catalog.AddSideFileBytes(Utf8ToWin1250(catalog.Records()[0].Name) + "\t" + std::string(bytes));
  catalog.AddSideFileBytes(bytes);
  for (const TKatEntry &entry : catalog.Records()) {
    if (!entry.Extra)
      continue;
    for (int k = 0; k < 2; ++k)
      if (const auto depth = entry.Extra->Depth(k))
        FUZZ_CHECK(std::isfinite(*depth));
    if (const auto max = entry.Extra->MaxMagnitude())
      FUZZ_CHECK(std::isfinite(*max));
    if (entry.Extra->Duration)
      FUZZ_CHECK(*entry.Extra->Duration > 0.0 && *entry.Extra->Duration <= 100.0);
  }
}

} // namespace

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
  FUZZ_CHECK(i >= 0 && static_cast<size_t>(i) < cons.size());
  for (const std::string &entry : cons) {
    const int j = catalog.FillStars(stars, entry, current);
    FUZZ_CHECK(j < static_cast<int>(stars.size()));
  }
  for (const TKatEntry &entry : catalog.Records()) {
    catalog.Lookup(entry.Name, ra, dec, m0, per);
    FUZZ_CHECK(ra == entry.Record.RA && per == entry.Record.PER);
  }
  // The same bytes as the values of a user-catalogue line.
  const std::string text(bytes.substr(0, 40));
  try {
    const std::string line = TKatalog::FormatRecord(text, text, text, text, text);
    (void)TKatZaznam(line);
  } catch (const EKalvornaError &) {
  }

  // The same bytes as files on disk: a catalogue file and the user
  // catalogue give what the two additions above gave.
  const TFuzzDir &dir = TFuzzDir::Get();
  const std::string userDir = PutUserCatalog(dir, bytes);
  dir.Put("cat/a.dat", bytes);
  TKatalog files({dir.PathOf("cat")}, userDir);
  files.LoadFiles();
  FUZZ_CHECK(files.Records().size() == catalog.Records().size());
  for (std::size_t k = 0; k < files.Records().size(); ++k) {
    const TKatEntry &a = files.Records()[k];
    const TKatEntry &b = catalog.Records()[k];
    FUZZ_CHECK(a.Name == b.Name && a.Record.RA == b.Record.RA && a.Record.DEC == b.Record.DEC &&
               a.Record.M0 == b.Record.M0 && a.Record.PER == b.Record.PER);
  }

  CheckSideFile(catalog, bytes);
  CheckUserCatalog(std::string(bytes), current);
  return 0;
}
