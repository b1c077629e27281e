// Lists of minima from the literature and the ephemeris fitted to them:
// every line is read or named as skipped, and a fit of what was read is
// finite or not made at all.
#include "analysis/EphemerisFit.h"
#include "form/SeasonForm.h"
#include "util/Error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  {
    const TLiteratureFile file = ParseLiteratureMinima(text);
    std::vector<TFitPoint> points;
    for (const TLiteratureMinimum &m : file.Minima) {
      if (!std::isfinite(m.Time) || !(m.Time > 0) || !std::isfinite(m.Sigma) || m.Sigma < 0)
        __builtin_trap();
      points.push_back({std::round((m.Time - 2450000.0) / 1.2345), m.Time, m.Sigma});
    }
    for (const std::string &skipped : file.Skipped)
      if (skipped.rfind("Řádek ", 0) != 0)
        __builtin_trap();
    for (const bool quadratic : {false, true})
      for (const bool robust : {false, true}) {
        TFitOptions options;
        options.Quadratic = quadratic;
        options.Robust = robust;
        options.Centred = robust;
        if (const auto fit = FitEphemeris(points, options))
          if (fit->N != static_cast<int>(points.size()) || fit->Residuals.size() != points.size())
            __builtin_trap();
      }
  }
  return 0;
}
