#pragma once

#include <string>

class TMainForm;

// The star's data and the catalogue: taken from it through the catalogue
// dialog, saved to the user's catalogue, deleted from it.
class TCatalogCommands {
public:
  explicit TCatalogCommands(TMainForm &form) : Form(form) {}
  TCatalogCommands(const TCatalogCommands &) = delete;
  TCatalogCommands &operator=(const TCatalogCommands &) = delete;

  void LoadFromCatalog();
  // What confirming the catalogue dialog does with the star chosen there:
  // the name and the four values (decimal separators made local) go into
  // the header, the phases and the minimum follow, the protocol is modified.
  void ApplyCatalogData(const std::string &name, const std::string &ra, const std::string &dec,
                        const std::string &m0, const std::string &per);
  void SaveToCatalog();
  void DeleteFromCatalog();

private:
  TMainForm &Form;
};
