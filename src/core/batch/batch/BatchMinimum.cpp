#include "batch/Batch.h"

#include "analysis/MinimumAssistant.h"
#include "io/ProtocolFile.h"
#include "model/LightPoints.h"
#include "util/Error.h"

#include <exception>
#include <ostream>

int RunMinimum(const TBatchCommand &command, const TAppPaths &paths, std::ostream &out, std::ostream &err) {
  TBatchSession session(paths, err);
  const std::string &input = command.Inputs.front();
  session.Ui.SetSubject(input);
  try {
    session.OpenProject(input);
  } catch (const std::exception &error) {
    err << ErrorLine(input, ErrorMessage(error)) << '\n';
    return ExitFailure;
  }
  TMinimumAssistantOptions options;
  options.Trend = command.Trend;
  // As on the chart page: of two eclipses, the one under the minimum line.
  options.Near = session.Doc.MinimumJD;
  const TMinimumAssistantResult result =
      FindMinimum(CollectPoints(*session.Formular, session.Doc.Grid.RowCount()), options);
  bool found = false;
  for (const TMinimumMethod method : AllMinimumMethods) {
    const TMinimumTiming &timing = result.Timing(method);
    out << MethodKey(method) << '\t';
    if (timing.Ok()) {
      found = true;
      out << PointFloat(timing.T, 6) << '\t' << PointFloat(timing.Sigma, 7) << '\t' << timing.Used;
      // The method the window offers first.
      if (result.Recommended == method)
        out << "\t*";
      out << '\n';
    } else {
      out << "-\t-\t0\t" << timing.Error << '\n';
    }
  }
  out.flush();
  // What the window's panel says under the trend option: the moments'
  // uncertainties then include what the trend could not tell apart.
  if (result.TrendUndetermined)
    session.Ui.MessageDlg(result.TrendNote, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
  if (command.Output.empty())
    return found ? ExitOk : ExitFailure;

  // --save: the recommended moment accepted as the window's "Použít" does.
  if (!result.Recommended) {
    err << ErrorLine(input,
                     "Asistent nedoporučil žádnou metodu; soubor \"" + command.Output + "\" nebyl uložen.")
        << '\n';
    return ExitFailure;
  }
  session.AcceptMinimum(*result.Recommended, result.Timing(*result.Recommended));
  session.Ui.SetSubject(command.Output);
  try {
    session.SaveProject(command.Output);
  } catch (const std::exception &error) {
    err << ErrorLine(command.Output, ErrorMessage(error)) << '\n';
    return ExitFailure;
  }
  return ExitOk;
}
