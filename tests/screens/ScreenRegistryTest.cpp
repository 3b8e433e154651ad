// The screen registry: opening by id, the missing-screen log, the back key's
// order and the z-orders read from the rows, and the recorder tests use.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/OpenedScreens.h"
#include "scene/Scene.h"
#include "screens/ScreenFixture.h"
#include "screens/ScreenRegistry.h"
#include "screens/ZOrder.h"

namespace {

using testing_support::OpenedScreens;
using R = RuntimeParam;

// Drives the one shared ScreenRegistry through install() and open(), with openers of the test's
// own in place of the game's. An opener only builds a node. The registry then picks the parent and
// the z-order and adds the node. What the opener was asked lands in asked_ and parents_, and
// refusals show up as lines in log_. Because the registry outlives each test, its whole opener
// table is saved in SetUp and put back in TearDown.
class ScreenRegistryTest : public screenstest::ScreenFixture {
 protected:
  ScreenRegistry& registry() { return ScreenRegistry::instance(); }
  // Every test starts and ends with the registry's openers as they were.
  void SetUp() override {
    ScreenFixture::SetUp();
    saved_ = registry().openers();
  }
  void TearDown() override {
    // Comes before the base tear-down: openers made by layerOpener() point at this fixture object
    // and must not stay in the registry once it is gone.
    registry().setOpeners(saved_);
    ScreenFixture::TearDown();
  }
  // An opener building a plain layer and remembering what it was asked.
  ScreenRegistry::Opener layerOpener() {
    // The layer is returned without a parent. Adding it is the registry's job, which the z-order
    // test relies on when it checks getParent().
    return [this](const OpenArgs& args, eng::Node* parent) -> eng::Node* {
      asked_.push_back(args);
      parents_.push_back(parent);
      return eng::Layer::create();
    };
  }

  ScreenRegistry::Openers saved_;
  std::vector<OpenArgs> asked_;
  std::vector<eng::Node*> parents_;
};

TEST_F(ScreenRegistryTest, OpeningAScreenThatIsNotBuiltLogsOneLineAndGivesNull) {
  // An empty opener is what "not built" means to the registry. Installing one here makes the
  // result the same whether or not the program has a store screen.
  registry().install(ScreenId::Store, {});
  EXPECT_FALSE(registry().isBuilt(ScreenId::Store));
  EXPECT_EQ(registry().open(ScreenId::Store, scene()), nullptr);
  ASSERT_EQ(log_.size(), 1u) << logText();
  EXPECT_NE(log_[0].find("the store screen (storeLayer) is not part of this build"), std::string::npos) << log_[0];
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(ScreenRegistryTest, OpenAddsTheScreenToItsParentAtItsZOrder) {
  eng::RefPtr<eng::Node> host(eng::Node::create());
  scene()->addChild(host.get());
  struct Case {
    const char* what;
    ScreenId id;
    eng::Node* host;
    OpenArgs args;
    eng::Node* parent;  // expected; null: not opened
    int z;
  };
  // With no z given the row's own value counts, so Store lands at 99999. HelpPages has 999999 in
  // its row, but the caller's 5 replaces it. CoinGift1 appears twice to show that only the missing
  // host stops it.
  const Case cases[] = {
      {"the running scene by default", ScreenId::Pause, nullptr, {}, scene(), 9999},
      {"a given host wins", ScreenId::Store, host.get(), {}, host.get(), 99999},
      {"a page and a z-order of the caller's", ScreenId::HelpPages, nullptr, {.page = 2, .z = 5}, scene(), 5},
      {"a screen that lives on a host needs one", ScreenId::CoinGift1, nullptr, {}, nullptr, 0},
      {"on its host", ScreenId::CoinGift1, host.get(), {}, host.get(), 99999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registry().install(c.id, layerOpener());
    // The records are emptied for each case, so the counts of one request and no log line below
    // belong to this open() alone.
    asked_.clear();
    parents_.clear();
    log_.clear();
    eng::Node* screen = registry().open(c.id, c.host, c.args);
    // An opener is installed in this case too, so the null result comes from the lack of a host.
    // The registry has to notice that before it calls the opener, or asked_ would hold an entry.
    if (!c.parent) {
      EXPECT_EQ(screen, nullptr);
      EXPECT_TRUE(asked_.empty()) << "nothing is built that has nowhere to go";
      ASSERT_EQ(log_.size(), 1u) << logText();
      EXPECT_NE(log_[0].find("CoinGift1Layer"), std::string::npos) << log_[0];
      continue;
    }
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getParent(), c.parent);
    EXPECT_EQ(screen->getLocalZOrder(), c.z);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].page, c.args.page);
    EXPECT_EQ(parents_[0], c.parent);
    EXPECT_TRUE(log_.empty()) << logText();
  }
}

TEST_F(ScreenRegistryTest, AnOpenerMayReplaceItselfWhileItRuns) {
  int calls = 0;
  // The inner install() replaces the very function that is running. open() must keep that function
  // alive until it returns and still add the layer it gives, although the table entry is already
  // empty by then.
  registry().install(ScreenId::RatePrompt, [&](const OpenArgs&, eng::Node*) -> eng::Node* {
    ++calls;
    registry().install(ScreenId::RatePrompt, {});
    return eng::Layer::create();
  });
  EXPECT_NE(registry().open(ScreenId::RatePrompt), nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(registry().isBuilt(ScreenId::RatePrompt));
}

// The game's fixed order, built or not: settings first, game over last.
TEST_F(ScreenRegistryTest, BackKeyOrderIsTheGamesOrderOfOpenFlags) {
  const std::vector<OpenFlag::Field> expected = {
      &R::setOpen,       &R::lockOpen,  &R::helpPageOpen,   &R::pauseOpen, &R::coinGift1Open, &R::coinGift2Open,
      &R::coinsGiftOpen, &R::dailyOpen, &R::gameCenterOpen, &R::storeOpen, &R::rateOpen,      &R::overOpen};
  // Copied into a vector so that one comparison covers length, members and order together.
  const auto order = ScreenRegistry::backKeyOrder();
  EXPECT_EQ(std::vector<OpenFlag::Field>(order.begin(), order.end()), expected);
}

TEST_F(ScreenRegistryTest, RowsHoldTheGamesZOrdersAndOneRowPerFlagAndClass) {
  struct Case {
    ScreenId id;
    int z;
  };
  // The values the game adds these screens at.
  const Case cases[] = {
      {ScreenId::Consent, 999999},  {ScreenId::Tracking, 99999},   {ScreenId::Pause, 9999},
      {ScreenId::GameOver, 9999},   {ScreenId::Store, 99999},      {ScreenId::HelpPages, 999999},
      {ScreenId::CoinGift1, 99999}, {ScreenId::RatePrompt, 99999}, {ScreenId::WaitingOverlay, 999999},
      {ScreenId::Settings, 9999},   {ScreenId::Classic, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenRegistry::row(c.id).z, c.z) << ScreenRegistry::row(c.id).className;
  EXPECT_EQ(ZOrder::kEffect, 9999);

  std::set<std::string_view> classes;
  std::vector<OpenFlag::Field> flags;
  for (const ScreenRow& row : ScreenRegistry::rows()) {
    // Addresses are compared, not contents: looking a row up by its id must lead to the same entry
    // that the walk over the rows is at.
    EXPECT_EQ(&ScreenRegistry::row(row.id), &row);
    EXPECT_TRUE(classes.insert(row.className).second) << row.className;
    // Rows without a flag are passed over, otherwise the second of them would count as sharing one
    // with the first.
    if (!row.openFlag) continue;
    // A linear search, because pointers to members can be compared for equality but have no order,
    // so they cannot go into a std::set as the class names do.
    EXPECT_EQ(std::find(flags.begin(), flags.end(), row.openFlag), flags.end()) << row.className << " shares a flag";
    flags.push_back(row.openFlag);
  }
}

TEST_F(ScreenRegistryTest, OpenedScreensRecordsTheRequestsAndPutsTheOpenersBack) {
  // Gives Store an opener that does build, so it can be told whether the recorder or this opener
  // answered a request.
  registry().install(ScreenId::Store, layerOpener());
  {
    // The recorder stands in for the openers just as long as it lives, hence the inner scopes.
    OpenedScreens opened;
    EXPECT_EQ(registry().open(ScreenId::Store), nullptr);
    EXPECT_EQ(registry().open(ScreenId::HelpPages, nullptr, {.page = 1}), nullptr);
    // A screen left out acts as not built: it adds a log line but no entry to names(), which is
    // why two requests are listed after three calls to open().
    opened.leaveOut(ScreenId::GameOver);
    EXPECT_EQ(registry().open(ScreenId::GameOver), nullptr);
    EXPECT_EQ(opened.names(), (std::vector<std::string>{"storeLayer", "helpPageLayer(1)"}));
    ASSERT_EQ(opened.requests().size(), 2u);
    // No parent was passed, so the recorder sees the one the registry chose, the running scene.
    EXPECT_EQ(opened.requests()[0].parent, scene());
    EXPECT_EQ(log_.size(), 1u) << "the screen left out is reported" << logText();
    EXPECT_TRUE(asked_.empty()) << "the recorder builds nothing";
  }
  {
    // Given a list, the recorder takes over those screens alone, and Store still reaches the layer
    // opener below.
    OpenedScreens onlyPause{ScreenId::Pause};
    EXPECT_NE(registry().open(ScreenId::Store), nullptr) << "other screens keep their openers";
    EXPECT_EQ(registry().open(ScreenId::Pause), nullptr);
    EXPECT_EQ(onlyPause.names(), std::vector<std::string>{"pauseLayer"});
  }
  EXPECT_NE(registry().open(ScreenId::Store), nullptr);
  // One call from the scope with onlyPause and one from the line above. The Store request in the
  // first scope went to the recorder.
  EXPECT_EQ(asked_.size(), 2u);
  // Whether Pause has an opener depends on the build, so the check is against the saved table,
  // which is indexed by the id's value.
  EXPECT_EQ(registry().isBuilt(ScreenId::Pause), static_cast<bool>(saved_[static_cast<std::size_t>(ScreenId::Pause)]));
}

}  // namespace
