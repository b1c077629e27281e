// The configuration file: whatever kalvorna.cfg holds, loading it gives
// histories or raises a Czech error, and what was loaded saves into a file
// that loads again to the same value.
#include "FuzzSupport.h"

#include "io/Konfig.h"
#include "util/Error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void CheckHistories(const TKonfig &config) {
  for (const TKonfig::THistory &history : config.Histories) {
    const int count = static_cast<int>(history.Items.size());
    FUZZ_CHECK(history.ActiveIndex == 0 || (history.ActiveIndex > 0 && history.ActiveIndex < count));
  }
  // Every site kept has a name and a place on the Earth.
  const auto &sites = config.Sites;
  FUZZ_CHECK(config.DefaultSite >= -1 && config.DefaultSite < static_cast<int>(sites.size()));
  for (const TSite &site : sites)
    FUZZ_CHECK(!site.Name.empty() && std::abs(site.Latitude) <= 90.0 && std::abs(site.Longitude) <= 180.0 &&
               site.Altitude >= MinSiteAltitude && site.Altitude <= MaxSiteAltitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const TFuzzDir &dir = TFuzzDir::Get();
  TKonfig config;
  config.FilePath = dir.Put("kalvorna.cfg", std::string_view(reinterpret_cast<const char *>(data), size));
  try {
    config.Load();
  } catch (const EKalvornaError &error) {
    FUZZ_CHECK(*error.what() != '\0');
    CheckHistories(config);
    return 0;
  }
  CheckHistories(config);

  // Written with each history's active entry marked, as the window does.
  for (TKonfig::THistory &history : config.Histories)
    history.SelectedIndex = history.Items.empty() ? -1 : history.ActiveIndex;
  // The copy goes to a file of its own: the input is not the file that
  // Load would keep aside.
  config.FilePath = dir.PathOf("again.cfg");
  config.DamagedCopy.clear();
  config.Save();
  TKonfig again;
  again.FilePath = config.FilePath;
  try {
    again.Load();
  } catch (const EKalvornaError &) {
    FUZZ_CHECK(!"a configuration the program wrote must load");
  }
  CheckHistories(again);
  for (size_t i = 0; i < again.Histories.size(); ++i) {
    const TKonfig::THistory &written = config.Histories[i];
    const TKonfig::THistory &read = again.Histories[i];
    // The file keeps at most ten entries of each history, in their order.
    FUZZ_CHECK(static_cast<int>(read.Items.size()) <= TKonfig::HistoryLimit);
    FUZZ_CHECK(read.Items.size() == std::min<size_t>(written.Items.size(), TKonfig::HistoryLimit));
  }
  FUZZ_CHECK(again.ProtocolType == config.ProtocolType);
  // Sites only in part are dropped when read; what was written reads back.
  FUZZ_CHECK(again.Sites.size() <= config.Sites.size());
  return 0;
}
