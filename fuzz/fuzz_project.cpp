// The project readers: any bytes either load into a protocol or raise a
// Czech error, and what was loaded can be saved and loaded again. Loading
// goes through LoadProject from a file, as opening a project does.
#include "FuzzSupport.h"

#include "io/Konfig.h"
#include "model/MainForm.h"
#include "model/TypClass.h"
#include "util/Error.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Loads a file into a fresh window; false when it raised.
bool Load(TFormFixture &f, const std::string &path) {
  try {
    f.Form.LoadProject(path);
  } catch (const EKalvornaError &error) {
    FUZZ_CHECK(*error.what() != '\0');
    return false;
  }
  f.Form.UpdateView();
  return true;
}

std::string Saved(TFormFixture &f) {
  std::string bytes;
  f.Form.Formular->SaveToStream(bytes);
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const TFuzzDir &dir = TFuzzDir::Get();
  const std::string path = dir.Put("night.xml", std::string_view(reinterpret_cast<const char *>(data), size));
  TFormFixture f(TProtocolKind::Visual);
  const bool loaded = Load(f, path);
  FUZZ_CHECK(!f.Form.Updating && f.Ui.BusyDepth == 0);
  if (!loaded || !f.Form.Formular)
    return 0;

  // A file the program wrote must load, and after one round (which rounds
  // the moment of minimum to the file's four decimals) it stays as it is.
  const std::string first = Saved(f);
  TFormFixture again(TProtocolKind::Visual);
  FUZZ_CHECK(Load(again, dir.Put("first.xml", first)));
  const std::string second = Saved(again);
  TFormFixture third(TProtocolKind::Visual);
  FUZZ_CHECK(Load(third, dir.Put("second.xml", second)));
  FUZZ_CHECK(Saved(third) == second);
  return 0;
}
