#include "FakeUi.h"

#include "form/ChangeSignal.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

TEST(ChangeSignal, ListenersHearUntilTheirSubscriptionEnds) {
  TChangeSignal signal;
  std::vector<int> heard;
  auto first = signal.Subscribe([&] { heard.push_back(1); });
  std::optional<TChangeSignal::TSubscription> second = signal.Subscribe([&] { heard.push_back(2); });
  signal.Emit();
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));

  second.reset();
  signal.Emit();
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1}));

  // A moved subscription listens on; the one moved from no longer owns it.
  TChangeSignal::TSubscription moved = std::move(first);
  first.Reset();
  signal.Emit();
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 1}));
}

TEST(ChangeSignal, ASubscriptionMayOutliveItsSignalAndEndItselfWhileCalled) {
  std::vector<int> heard;
  TChangeSignal::TSubscription outliving;
  {
    TChangeSignal signal;
    outliving = signal.Subscribe([] {});
    TChangeSignal::TSubscription self;
    self = signal.Subscribe([&] {
      heard.push_back(1);
      self.Reset();
    });
    auto later = signal.Subscribe([&] { heard.push_back(2); });
    signal.Emit();
    signal.Emit();
  }
  // The signal is gone: ending the subscription touches nothing.
  outliving.Reset();
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 2}));
}

TEST(ChangeSignal, ABatchSendsOneNotificationAtItsOutermostEndAndOnlyWhenNeeded) {
  TChangeSignal signal;
  int heard = 0;
  auto subscription = signal.Subscribe([&] { ++heard; });
  {
    TChangeSignal::TBatch outer(signal);
    {
      TChangeSignal::TBatch inner(signal);
      signal.Emit();
      signal.Emit();
    }
    EXPECT_EQ(heard, 0);
    signal.Emit();
  }
  EXPECT_EQ(heard, 1);
  { TChangeSignal::TBatch quiet(signal); }
  EXPECT_EQ(heard, 1);
  // A command that fails half way has still changed what it changed.
  try {
    TChangeSignal::TBatch failing(signal);
    signal.Emit();
    throw std::runtime_error("half way");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(heard, 2);
}

// The form tells its views once per command that changed the document, and
// after every change of the whole document; a command that changed nothing
// is silent.
TEST(ChangeSignal, TheFormNotifiesOncePerChangeOfTheDocument) {
  const TTempDir dir;
  const auto edit = [](TFormFixture &f) { f.Form.GridSetEditText(2, 1, "12,5"); };
  const auto nothing = [](TFormFixture &) {};
  struct Case {
    const char *Name;
    std::function<void(TFormFixture &)> Before, Command;
    int Expected;
  };
  const std::vector<Case> cases = {
      {"cell edit", nothing, edit, 1},
      {"the same text again", edit, edit, 0},
      {"typing a name", nothing, [](TFormFixture &f) { f.Form.Hvezda.SetText("RZ Cas"); }, 1},
      {"insert row", nothing, [](TFormFixture &f) { f.Form.ToolButton5Click(); }, 1},
      {"undo and redo", edit,
       [](TFormFixture &f) {
         f.Form.UndoClick();
         f.Form.RedoClick();
       },
       2},
      {"undo with nothing to undo", nothing, [](TFormFixture &f) { f.Form.UndoClick(); }, 0},
      {"save", edit, [&dir](TFormFixture &f) { f.Form.SaveProject(dir.PathOf("night.xml")); }, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TFormFixture f(TProtocolKind::CCD);
    c.Before(f);
    int heard = 0;
    auto subscription = f.Form.Changed.Subscribe([&] { ++heard; });
    c.Command(f);
    EXPECT_EQ(heard, c.Expected);
  }
}

// Opening a project replaces the whole document: the views hear of it after
// the file is the open one, so that they show its name and state.
TEST(ChangeSignal, OpeningAProjectNotifiesWithTheFileInPlace) {
  const TTempDir dir;
  const std::string path = dir.PathOf("night.xml");
  TFormFixture f(TProtocolKind::CCD);
  f.Form.Hvezda.SetText("RZ Cas");
  f.Form.SaveProject(path);
  TFormFixture other(TProtocolKind::Visual);
  std::vector<std::string> seen;
  auto subscription = other.Form.Changed.Subscribe([&] { seen.push_back(other.Form.FileName); });
  other.Form.OpenProjectFile(path);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), path);
  EXPECT_FALSE(other.Form.Modified());
}
