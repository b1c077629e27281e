// The project readers: any bytes either load into a protocol or raise a
// Czech error, and what was loaded can be saved and loaded again.
#include "io/Konfig.h"
#include "io/XMLStream.h"
#include "model/MainForm.h"
#include "model/TypClass.h"
#include "platform/UiPort.h"
#include "util/Error.h"
#include "util/Numbers.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Answers every question with its first way out.
class TSilentUi final : public IUiPort {
public:
  TModalResult MessageDlg(const std::string &, TMsgDlgType, TMsgDlgButtons) override {
    return TModalResult::Ok;
  }
  void BeginBusyCursor() override {}
  void EndBusyCursor() override {}
  void SetDragCursor(bool) override {}
  bool EnterQuery(const std::string &, std::string &) override { return false; }
  bool SelectType(int &) override { return false; }
  bool ShowCatalogDialog(TLoadKatDlg &) override { return false; }
  void ShowAbout() override {}
  void ShowPreview(TFormular &) override {}
  bool OpenFileDialog(TFileDialogRequest &) override { return false; }
  bool SaveFileDialog(TFileDialogRequest &) override { return false; }
  void RepaintChart() override {}
  void SetFocus(TFocusTarget) override {}
  void ShowHelp(int) override {}
  void ShellOpen(const std::string &, const std::string &) override {}
  TDateTime Today() override { return 38426; }
  int GridTextHeight() override { return 13; }
};

// LoadProject without the file: the same reader over the bytes.
bool Load(TMainForm &form, const std::string &bytes) {
  try {
    TUpdatingGuard updating(form);
    TXMLParser parser(bytes);
    parser.OnElement = [&form](TXMLParser &sender, const std::string &name, const TAttrList &attributes) {
      form.DetectKind(sender, name, attributes);
    };
    parser.Parse();
  } catch (const EKalvornaError &) {
    return false;
  }
  if (form.Formular)
    form.Formular->RecalculateAll();
  form.UpdateView();
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  TDecimalSeparatorScope comma(',');
  TSilentUi ui;
  TKonfig config;
  TMainForm form(ui, config, TAppPaths{});
  config.Form = &form;
  form.Datum.SetDate(38425);
  if (!Load(form, std::string(reinterpret_cast<const char *>(data), size)) || !form.Formular)
    return 0;
  std::string saved;
  form.Formular->SaveToStream(saved);
  TMainForm again(ui, config, TAppPaths{});
  config.Form = &again;
  if (!Load(again, saved))
    __builtin_trap(); // a file the program wrote must load
  return 0;
}
