#pragma once

#include "model/Controls.h"
#include "platform/UiPort.h"

#include <memory>
#include <string>
#include <vector>

class TKatalog;

// A list box with single selection: its items and the selected index (-1:
// none).
struct TListBox {
  std::vector<std::string> Items;
  int ItemIndex = -1;

  // The selected item, or the empty text.
  std::string Selected() const;
  // Selects an item, or none when index lies outside the list.
  void Select(int index);
};

// The dialog in which the user picks a star from the catalogue by
// constellation and name, as data. The Qt dialog shows this state modally
// and forwards the clicks of the two lists to ConsClick and StarClick.
class TLoadKatDlg {
public:
  TLoadKatDlg(TKatalog &catalog, IUiPort &ui);

  static constexpr const char *Caption = "Vyberte hvězdu z katalogu...";
  static constexpr int HelpContext = 102;
  static constexpr const char *Label1 = "Souhvězdí";
  static constexpr const char *Label2 = "Hvězda";
  static constexpr const char *KatalogCaption = "Katalogové údaje";
  static constexpr const char *Label14 = "Rektascenze (hhmmss.s)";
  static constexpr const char *Label16 = "Deklinace (+ddmmss)";
  static constexpr const char *Label17 = "Základní minimum";
  static constexpr const char *Label18 = "Perioda";
  static constexpr const char *BitBtn1 = "OK";
  static constexpr const char *BitBtn2 = "Zpět";

  TKatalog &Catalog;
  IUiPort &Ui;

  TListBox Cons; // constellation codes and "OSTATNÍ"
  TListBox Star; // the names of the chosen constellation
  // The data of the selected star; read-only, at most 32 characters.
  TEdit RA;
  TEdit DEC;
  TEdit Min;
  TEdit PER;
  TModalResult ModalResult = TModalResult::None;

  // Reads the catalogue files anew and opens on the constellation of the
  // named star, with that star selected when the catalogue knows it.
  void Prepare(const std::string &name);
  std::string SelectedStar() const;
  void ConsClick();
  void StarClick();
};

// Shows the catalogue dialog (created on first use) for the star name.
// On OK: true, name becomes the selected star (empty when none is) and the
// four outputs take the dialog's fields. Otherwise false, the name stays and
// the outputs are empty.
bool SelectFromCatalog(std::unique_ptr<TLoadKatDlg> &dialog, TKatalog &catalog, IUiPort &ui,
                       std::string &name, std::string &ra, std::string &dec, std::string &m0,
                       std::string &per);
