// kalvorna-batch: the batch jobs of the program without the window, built
// without Qt, so that they run wherever the core builds (Windows included).

#include "BatchPaths.h"
#include "batch/Batch.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// The arguments as UTF-8: Windows hands them over in the code page of the
// system unless asked for its own UTF-16 copy.
std::vector<std::string> Arguments(int argc, char *argv[]) {
  std::vector<std::string> arguments;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide && i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
    arguments.push_back(argument);
  }
  LocalFree(wide);
#else
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);
#endif
  return arguments;
}

} // namespace

int main(int argc, char *argv[]) {
#ifdef _WIN32
  // The output is UTF-8 with the line ends the jobs write, byte for byte as
  // on Linux; a console shows it as UTF-8.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
#endif
  const TBatchCommand command = ParseCommandLine(Arguments(argc, argv));
  switch (command.Mode) {
  case TBatchMode::Window:
  case TBatchMode::Pdf:
    std::cerr << ErrorLine("", "Tento program dělá jen dávkové úlohy; okno a --pdf má program kalvorna "
                               "(nápověda: kalvorna-batch --help)")
              << '\n';
    return ExitUsage;
  case TBatchMode::Help:
  case TBatchMode::Version:
  case TBatchMode::Usage:
    return RunBatch(command, TAppPaths{}, std::cout, std::cerr);
  default:
    return RunBatch(command, MakeBatchPaths(argc > 0 ? argv[0] : nullptr), std::cout, std::cerr);
  }
}
