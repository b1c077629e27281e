#pragma once

#include "TestFiles.h"

#include "batch/Batch.h"

#include <sstream>
#include <string>
#include <vector>

// A batch run over a scratch directory: the fixture catalogues, the user's
// catalogue and configuration in the scratch directory.
struct TBatchRun {
  TTempDir Dir;
  TAppPaths Paths;
  std::ostringstream Out;
  std::ostringstream Err;

  TBatchRun() {
    Paths.ProgramDir = Dir.Path();
    Paths.ConfigFile = Dir.PathOf("kalvorna.cfg");
    Paths.CatalogDirs = {FixturePath("catalog")};
    Paths.UserCatalogDir = Dir.Path();
    Paths.HomeDir = Dir.Path();
  }

  int Run(const std::vector<std::string> &arguments) {
    Out.str("");
    Err.str("");
    return RunBatch(ParseCommandLine(arguments), Paths, Out, Err);
  }
};
