/*
 * Pays the reward of the day, shows which card it belongs to, and plays the closing steps. init
 * takes day and coins from rewardFor, credits them, then builds the layout from a table generated
 * per day; showCards sets the starting look, startRoll counts the coins up and landCheckMark marks
 * today's card later. day_ must be set before these three run, since they form widget names from
 * it. btnContinueTouch starts the leaving animation, and onGone gives the buttons back after a
 * delay.
 */
#include "screens/dailyLayer.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "actions/Actions.h"
#include "base/Create.h"
#include "board/Pictures.h"
#include "io/SettingsStore.h"
#include "scene/Sprite.h"
#include "screens/RewardSteps.h"
#include "screens/ScreenSteps.h"
#include "shell/Keys.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "util/CommUtils.h"

namespace {

RuntimeParam* rp() {
  return RuntimeParam::getInstance();
}

// The widgets of one card, by prefix and suffix, with the kind the code
// uses them as.
struct CardWidget {
  const char* prefix;
  const char* suffix;
  WidgetKind kind;
};
constexpr CardWidget kCardWidgets[] = {
    {"Day", "", WidgetKind::Node},
    {"txt_number", "", WidgetKind::Text},
    {"img_day", "_hide", WidgetKind::Node},
    {"img_day", "_show", WidgetKind::Node},
    {"txt_day", "_hide", WidgetKind::Node},
    {"txt_day", "_show", WidgetKind::Node},
    {"txt_day", "_today", WidgetKind::Image},
};

void show(eng::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

// The parts are joined as they stand: "img_day", 3 and "_hide" give "img_day3_hide".
std::string dailyLayer::dayWidget(const char* prefix, int day, const char* suffix) {
  return std::string(prefix) + std::to_string(day) + suffix;
}

// Both tables are built on the first call and reused after it. They walk days and card widgets in
// the same order, so k pairs each name with its kind: entry 2 is img_day1_hide, a Node. Changing
// one loop means changing the other.
ScreenLayout dailyLayer::layout() {
  // The table keeps views of these names, so both live as long as the program.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int d = 1; d <= kDays; ++d)
      for (const CardWidget& w : kCardWidgets) n.push_back(dayWidget(w.prefix, d, w.suffix));
    return n;
  }();
  // Built only after names is complete: views taken while that vector was still growing could be
  // left dangling when it reallocates.
  static const std::vector<WidgetSpec> widgets = [] {
    std::vector<WidgetSpec> w = {{"root_bg", WidgetKind::Panel},
                                 {"root_bg/img_bg", WidgetKind::Widget},
                                 {"root_bg/btn_DailyContinue", WidgetKind::Button}};
    std::size_t k = 0;
    for (int d = 1; d <= kDays; ++d)
      for (const CardWidget& c : kCardWidgets) w.push_back({names[k++], c.kind});
    return w;
  }();
  return {kLayoutFile, widgets};
}

dailyLayer* dailyLayer::create() {
  return eng::create<dailyLayer>();
}

bool dailyLayer::init() {
  // Paid first: the visit has been counted, so the coins are due even if
  // the screen cannot be shown.
  const Reward r = rewardFor(eng::SettingsStore::instance().getInt(kKeyGameTimeCount));
  day_ = r.day;
  reward_ = r.coins;
  Money::credit(reward_);

  if (!initScreen(kId, layout())) return false;
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, 40, false);
  continue_ = find<eng::ui::Button>("root_bg/btn_DailyContinue");
  onPress(continue_, [this] { btnContinueTouch(); });

  showCards();
  startRoll();
  // The check mark lands on today's card; day 0 has none.
  if (day_ >= 1) {
    runAction(eng::Sequence::create({eng::DelayTime::create(kCheckDelay), eng::DelayTime::create(kCheckFurther),
                                     eng::CallFunc::create([this] { landCheckMark(); })}));
  }
  return true;
}

// Earlier days get their hide look and today gets its today image. With day_ at 3 the loop covers
// cards 1 and 2, and the last three lines card 3, whose img_day nodes are left for landCheckMark.
// Later cards keep what the layout gives them.
void dailyLayer::showCards() {
  for (int d = 1; d < day_; ++d) {
    show(dayNode("img_day", d, "_hide"), true);
    show(dayNode("img_day", d, "_show"), false);
    show(dayNode("txt_day", d, "_today"), false);
    show(dayNode("txt_day", d, "_hide"), true);
    show(dayNode("txt_day", d, "_show"), false);
  }
  show(dayNode("txt_day", day_, "_hide"), false);
  show(dayNode("txt_day", day_, "_show"), false);
  show(dayNode("txt_day", day_, "_today"), true);
}

void dailyLayer::startRoll() {
  eng::ui::Text* number = dayNode<eng::ui::Text>("txt_number", day_);
  if (!number) return;
  // Zero goes in now so the layout's own text does not show during the delay.
  number->setString("0");
  runAction(eng::Sequence::create({eng::DelayTime::create(kRollDelay), eng::CallFunc::create([this, number] {
                                     number->setString("0");
                                     CommUtils::addNumberAction(0, reward_, kRollSeconds, number, this);
                                   })}));
}

void dailyLayer::landCheckMark() {
  auto* bg = find("root_bg/img_bg");
  eng::Node* card = dayNode("Day", day_);
  auto* today = dayNode<eng::ui::ImageView>("txt_day", day_, "_today");
  eng::Sprite* check = boardart::makeSprite(kCheckPicture);
  if (!bg || !check) return;
  check->setScale(kCheckStartScale);
  if (card) check->setPosition(card->getPosition() + eng::Vec2(100, 100));
  bg->addChild(check);
  // Today shows the landing picture while the check mark scales; the callback then flips the
  // card's hide and show nodes and sets kTodayPicture.
  showPicture(today, kTodayLanding);
  const int day = day_;
  // On the check mark, a child of the screen: it goes with the screen.
  check->runAction(eng::Sequence::create(
      {eng::ScaleTo::create(kCheckScaleSeconds, 1.0f), eng::CallFunc::create([this, day, today] {
         show(dayNode("img_day", day, "_hide"), true);
         show(dayNode("img_day", day, "_show"), false);
         showPicture(today, kTodayPicture);
       })}));
}

void dailyLayer::btnContinueTouch() {
  if (leaving_) return;
  // Another press while the timeline plays would start the leaving again.
  leaving_ = true;
  leaveScreen(this, kLayoutFile, 50, 85, kLeaveSeconds, {continue_});
}

void dailyLayer::onGone() {
  RuntimeParam* params = rp();
  params->buttonsEnabled = false;
  params->dailyOpen = false;
  if (params->firstGameAfterTutorial) params->dailyClosedInFirstGame = true;
  flyCoinsToCounter();
  // The callback captures nothing, so it does not depend on this screen, which has closed by then.
  runOnStage(kButtonsBackSeconds, [] {
    RuntimeParam* p = rp();
    p->buttonsEnabled = true;
    // An afternoon or evening start shows no interstitial here, unless a
    // game screen asked for its coin label to be read again.
    if (CommUtils::getcurrTime_hms() >= 120000 && !p->refreshCoinLabel) {
      // dailyClosed is set on both ways out: here before the early return, and below after the
      // interstitial step.
      p->dailyClosed = true;
      return;
    }
    if (!eng::SettingsStore::instance().getBool(kKeyNoADS) && !p->firstGameAfterTutorial) showClosingInterstitial();
    p->dailyClosed = true;
  });
}

void dailyLayer::dumpFields(nlohmann::json& out) const {
  out["game"] = {{"day", day_}, {"reward", reward_}, {"leaving", leaving_}};
}
