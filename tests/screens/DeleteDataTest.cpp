// The data reset the privacy tool triggers, and the privacy e-mail link.
#include <gtest/gtest.h>

#include "actions/Actions.h"
#include "screens/DeleteData.h"
#include "screens/LiveScreenFixture.h"
#include "screens/OpenPrivacyEmail.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkConfig.h"
#include "ui/Layout.h"

namespace {

using screentest::LiveScreenFixture;

// Every key set to something other than its default, both boards saved, and
// a node on stage with an update, a timer, an action and a touch listener
// that each write a key when they run.
class DataResetFixture : public LiveScreenFixture {
 protected:
  void SetUp() override {
    LiveScreenFixture::SetUp();
    for (const KeyInfo& k : kAllKeys) {
      if (k.type == KeyType::Bool)
        store().setBool(k.name, true);
      else
        store().setInt(k.name, 7);
    }
    dir_.put(RuntimeParam::kClassicBoardFile, "[]");
    dir_.put(RuntimeParam::kSingleBoardFile, "[]");
    busy_ = Busy::create();
    scene()->addChild(busy_);
    busy_->schedule([](float) { store().setInt(kKeyMoney, 111); }, 0.1f, "timer");
    busy_->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.2f), eng::CallFunc::create([] { store().setInt(kKeyScore, 222); })}));
    busy_->setTouchEnabled(true);
    busy_->setContentSize({kW, kH});
    busy_->addTouchEventListener(
        [](eng::Ref*, eng::ui::Widget::TouchEventType) { store().setBool(kKeyClickRate, true); });
  }

  class Busy : public eng::ui::Layout {
   public:
    static Busy* create() {
      auto* b = new Busy();
      b->init();
      b->autorelease();
      return b;
    }
    bool init() override {
      eng::ui::Layout::init();
      scheduleUpdate();
      return true;
    }
    void update(float) override { store().setInt(kKeyGameCount, 333); }
  };
  Busy* busy_ = nullptr;
};

TEST_F(DataResetFixture, DeletesEveryKeyAndBothBoardsAndEndsHalfASecondLaterWithNothingRunningBetween) {
  DeleteData("ignored");
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"closeHtml", "crAlDt"}));
  for (const KeyInfo& k : kAllKeys) EXPECT_FALSE(store().has(k.name)) << k.name;
  EXPECT_FALSE(eng::FileUtils::instance().exists(dir_ / RuntimeParam::kClassicBoardFile));
  EXPECT_FALSE(eng::FileUtils::instance().exists(dir_ / RuntimeParam::kSingleBoardFile));

  // 0.49 s of frames and a tap: nothing writes, the app is still there.
  driver_.tap(kW / 2, kH / 2);
  driver_.wait(0.45f);
  EXPECT_FALSE(director().isEnding());
  for (const KeyInfo& k : kAllKeys) EXPECT_FALSE(store().has(k.name)) << k.name << " written back";
  driver_.wait(0.05f);
  EXPECT_TRUE(director().isEnding());
  for (const KeyInfo& k : kAllKeys) EXPECT_FALSE(store().has(k.name)) << k.name << " written back";

  // A second report of the same reset changes nothing more.
  DeleteData("");
  EXPECT_TRUE(javaCalls().empty());
}

TEST_F(LiveScreenFixture, OpenPrivacyEmailWritesToThePrivacyAddress) {
  bridge().setResult("QZgVeN", std::string("2.1"));
  OpenPrivacyEmail("any text");
  const auto calls = bridge().takeCalls();
  ASSERT_FALSE(calls.empty());
  const auto& mail = calls.back();
  EXPECT_EQ(mail.method, "sdMaU");
  ASSERT_GE(mail.args.size(), 3u);
  EXPECT_EQ(std::get<std::string>(mail.args[0]), sdkconfig::kPrivacyEmail);
  EXPECT_EQ(std::get<std::string>(mail.args[2]), "Tessary_ANDROID_2.1_PrivacyFeedBack");
}

}  // namespace
