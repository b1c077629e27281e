#pragma once

#include <string>

// The star catalogue read from the catalogue files.
class TKatalog {
public:
  TKatalog() = default;
};
