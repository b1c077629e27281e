#pragma once

// The state of the catalogue selection dialog.
class TLoadKatDlg {
public:
  TLoadKatDlg() = default;
};
