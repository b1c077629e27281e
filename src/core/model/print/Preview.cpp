#include "print/Preview.h"

#include "print/PrintEngine.h"
#include "util/Numbers.h"

#include <algorithm>

TPreviewState::TPreviewState(TPrintEngine &engine, IPageImage &image) : Engine(engine), Image(image) {}

void TPreviewState::Start() {
  FPageNo = 1;
  ShowPage();
}

void TPreviewState::ShowPage() {
  Engine.DrawPage(FPageNo, Image);
  const std::int32_t count = Engine.PageCount();
  FTiskEnabled = count > 0;
  FPrevEnabled = FPageNo > 1;
  FNextEnabled = FPageNo < count;
  FCaption = "Ukázka před tiskem (strana " + FormatInt(FPageNo) + ")";
}

void TPreviewState::PrevBtnClick() {
  FPageNo = std::max(1, FPageNo - 1);
  ShowPage();
}

void TPreviewState::NextBtnClick() {
  // Never below 1, even for a document without pages.
  FPageNo = std::max(1, std::min(Engine.PageCount(), FPageNo + 1));
  ShowPage();
}

bool TPreviewState::FormKeyDown(TPreviewKey key) {
  if (key == TPreviewKey::PageUp && FPrevEnabled) {
    PrevBtnClick();
    return true;
  }
  if (key == TPreviewKey::PageDown && FNextEnabled) {
    NextBtnClick();
    return true;
  }
  return false;
}

TPrintDialogPages TPreviewState::PrintDialogSetup() const {
  TPrintDialogPages pages;
  pages.MinPage = 1;
  pages.FromPage = 1;
  pages.MaxPage = Engine.PageCount();
  pages.ToPage = Engine.PageCount();
  pages.AllPages = true;
  return pages;
}

TPageRange TPreviewState::PrintRange(const TPrintDialogPages &answer) {
  if (answer.AllPages)
    return TPageRange{answer.MinPage - 1, answer.MaxPage - 1};
  return TPageRange{answer.FromPage - 1, answer.ToPage - 1};
}

void TPreviewState::PrintPages(const TPrintDialogPages &answer, IPrinterSurface &printer) {
  const TPageRange range = PrintRange(answer);
  Engine.Print(range.First, range.Last, printer);
}
