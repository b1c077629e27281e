// Command lines come from scripts: any arguments must give a mode or one
// usage error, never a job that lacks what it works on.
#include "batch/Batch.h"
#include "model/Controls.h"
#include "model/FormularCCD.h"
#include "util/Error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // One argument per line.
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start <= bytes.size()) {
    const size_t end = bytes.find('\n', start);
    const size_t stop = end == std::string_view::npos ? bytes.size() : end;
    arguments.emplace_back(bytes.substr(start, stop - start));
    start = stop + 1;
  }

  const TBatchCommand command = ParseCommandLine(arguments);
  switch (command.Mode) {
  case TBatchMode::Usage:
    if (command.Error.empty() || command.Error.find('\n') != std::string::npos)
      __builtin_trap();
    break;
  case TBatchMode::Window:
    if (command.Inputs != arguments)
      __builtin_trap();
    break;
  case TBatchMode::Export:
    if (command.Layout < 1 || command.Layout > TFormularCCD::ExportLayoutCount)
      __builtin_trap();
    [[fallthrough]];
  case TBatchMode::Save:
  case TBatchMode::Pdf:
  case TBatchMode::Import:
    if (command.Inputs.size() != 1 || command.Output.empty())
      __builtin_trap();
    break;
  case TBatchMode::Info:
  case TBatchMode::Minima:
    if (command.Inputs.empty())
      __builtin_trap();
    break;
  case TBatchMode::Minimum:
    // One project read, nothing written.
    if (command.Inputs.size() != 1 || !command.Output.empty())
      __builtin_trap();
    break;
  case TBatchMode::Predict:
    // Nothing to read or write, a site on the Earth and limits that hold.
    if (!command.Inputs.empty() || !command.Output.empty() || !command.HasDate ||
        !(std::abs(command.Site.Latitude) <= 90.0) || !(std::abs(command.Site.Longitude) <= 180.0))
      __builtin_trap();
    try {
      CheckPredictionOptions(command.Prediction);
    } catch (const EKalvornaError &) {
      __builtin_trap();
    }
    break;
  case TBatchMode::Help:
  case TBatchMode::Version:
    break;
  }
  if (command.HasDate) {
    const TDatePicker limits;
    if ((command.Mode != TBatchMode::Import && command.Mode != TBatchMode::Predict) ||
        command.Date < limits.MinDate || command.Date > limits.MaxDate)
      __builtin_trap();
  }
  return 0;
}
