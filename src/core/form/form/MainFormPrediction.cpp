#include "form/MainForm.h"

#include "io/Konfig.h"
#include "model/TypClass.h"

void TMainForm::NewProtocolForMinimum(const std::string &name, const std::string &ra, const std::string &dec,
                                      const std::string &m0, const std::string &per, TDateTime evening,
                                      double minimumJD) {
  if (!QuerySave())
    return;
  // The kind of the last new protocol is offered first.
  int kind = Config.ProtocolType == KindCodeCCD ? 1 : 0;
  if (!Ui.SelectType(kind))
    return;
  struct TFinally {
    TMainForm &Form;
    ~TFinally() {
      Form.ActivePage = TPage::HeadSheet;
      Form.Ui.SetFocus(TFocusTarget::Hvezda);
    }
  } finally{*this};
  TBusyCursor busy(Ui);
  const TProtocolKind newKind = kind == 1 ? TProtocolKind::CCD : TProtocolKind::Visual;
  {
    // Filling in a new protocol is no edit of the user.
    TUpdatingGuard updating(*this);
    // The new protocol puts its minimum into the night of this evening.
    Datum.SetDate(evening);
    NewFormular(newKind);
    ApplyCatalogData(name, ra, dec, m0, per);
    // The predicted moment, not one observed; a visual protocol keeps the
    // middle of the night, so that the estimates are not steered by it.
    SetMinimum(newKind == TProtocolKind::CCD ? minimumJD : Doc.MinimumJD, TMinimumOrigin::Program);
  }
  Config.ProtocolType = newKind == TProtocolKind::CCD ? KindCodeCCD : KindCodeVisual;
  UpdateView();
  ResetHistory();
}
