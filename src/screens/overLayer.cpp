/*
 * Runs the game-over screen: counts the finished game, pays its coins, rolls up score and coins,
 * and leads to a new game or home. init pays at once, while two timed sequences on the screen play
 * the show and then give the buttons back. Coins move in the store first and on screen later;
 * shownCoins_ remembers what the counter last showed, so each flight can count from there. Replay
 * and home go through leave, which keeps the follow-up in afterExit_ until the exit ends.
 * RuntimeParam carries the flags shared with other screens, and onGone releases those still held.
 */
#include "screens/overLayer.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "actions/Actions.h"
#include "base/Create.h"
#include "board/Pictures.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "screens/FinishedGame.h"
#include "screens/RatePromptRule.h"
#include "screens/ScreenSteps.h"
#include "screens/ZOrder.h"
#include "sdk/MySdkTool.h"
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

eng::SettingsStore& store() {
  return eng::SettingsStore::instance();
}

constexpr eng::Color4B kStage{54, 54, 54, 255};
constexpr eng::Color4B kCoinColour{254, 245, 225, 255};
constexpr float kCoinFontSize = 80;
constexpr float kCoinIconScale = 0.7f;
constexpr const char* kFireworks[] = {"spine/lihua/Blue.plist", "spine/lihua/Green.plist", "spine/lihua/Red.plist",
                                      "spine/lihua/Yellow.plist"};

// The counter's grow, count and shrink after a coin flight starts.
constexpr float kCounterDelay = 0.5f;
constexpr float kCounterGrowSeconds = 0.12f;
constexpr float kCounterGrowScale = 1.3f;
constexpr float kCounterCountSeconds = 0.22f;
constexpr float kCounterHoldSeconds = 0.35f;
constexpr float kCounterShrinkSeconds = 0.15f;

// A mode other than 0 or 1 is not counted, since it has no key of its own.
void countFinishedGame(int mode) {
  if (mode != 0 && mode != 1) return;
  const eng::IntKey key = mode == 0 ? kKeyOvergameCount : kKeyOvergameSingleCount;
  store().setInt(key, Money::sum(store().getInt(key), 1));
}

// A new game of the mode just played starts from the first tiles with its
// tools at their base price; the other mode's saved game keeps its counts.
void resetModeCounters(int mode) {
  if (mode == 0) {
    rp()->classicMaxNumber = 7;
    rp()->classicMinNumber = 1;
    store().setInt(kKeyRollbackUseCount, 0);
    store().setInt(kKeyChuiziUseCount, 0);
  } else if (mode == 1) {
    rp()->singleMaxNumber = 7;
    rp()->singleMinNumber = 1;
    store().setInt(kKeyRollbackUseCountSingle, 0);
    store().setInt(kKeyDeleteUseCount, 0);
  }
}

// Only the mode just played: a classic record from earlier must not show as
// a new best after a second-mode game.
bool newBest(int mode) {
  // Strictly less, so equalling the record is no new best: 900 before and 900 now gives false, 900
  // and 1200 gives true.
  if (mode == 0) return store().getInt(kKeyBeforeMaxScore) < rp()->classicLaunchBest;
  if (mode == 1) return store().getInt(kKeyBeforeMaxScoreSingle) < rp()->singleLaunchBest;
  return false;
}

int modeBest(int mode) {
  if (mode == 0) return store().getInt(kKeyMaxScore);
  if (mode == 1) return store().getInt(kKeyMaxScoreSingle);
  return 0;
}

// How far a count goes from `from` to `to`, in range even for a damaged
// balance far below 0.
int countFrom(int from, int to) {
  // The subtraction is done in 64 bits because it can overflow an int: from -2000000000 to
  // 2000000000 is 4000000000, which is cut to INT_MAX.
  const std::int64_t gap = static_cast<std::int64_t>(to) - from;
  return gap > INT_MAX ? INT_MAX : gap < INT_MIN ? INT_MIN : static_cast<int>(gap);
}

// A world point measured from the visible area's top right corner. With origin (0, 0) and size 720
// by 1280, (70, 150) gives (650, 1130). Convert it to node space before placing a child with it.
eng::Vec2 visiblePoint(float fromRight, float fromTop) {
  const eng::Director& d = eng::Director::instance();
  const eng::Size size = d.getVisibleSize();
  const eng::Vec2 origin = d.getVisibleOrigin();
  return {origin.x + size.width - fromRight, origin.y + size.height - fromTop};
}

}  // namespace

overLayer* overLayer::create() {
  return eng::create<overLayer>();
}

// The limits are inclusive: 1000 is still the first picture, 1001 the second, and 15001 the first
// score to get the last one.
const char* overLayer::ratingPicture(int score) {
  if (score <= 1000) return "UIWood/gameoverWonderful_wood.png";
  if (score <= 5000) return "UIWood/gameoverAmazing_wood.png";
  if (score <= 15000) return "UIWood/Fantastic.png";
  return "UIWood/Genius.png";
}

bool overLayer::init() {
  if (!initScreen(kId, kLayout, kStage)) return false;
  RuntimeParam* params = rp();
  const FinishedGame game = FinishedGame::current();

  RuntimeParam::pauseBgMusic();
  // Held until settle, or until onGone if the screen goes earlier; every way out has to pass one
  // of the two.
  params->buttonsEnabled = false;
  // Counted before the achievements are submitted, so the stored count already includes this game.
  countFinishedGame(game.mode);
  RuntimeParam::submitAchievements();
  // Worked out once per game: by the offer before this screen when it
  // showed (perhaps doubled since), else here.
  if (!params->gameCoinsCounted) params->gameCoins = game.coins();
  // Cleared for the next game, which would otherwise take over this game's coins.
  params->gameCoinsCounted = false;

  RuntimeParam::playFailedEffect();
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, 166, false);
  auto* rating = find<eng::ui::ImageView>("Panel_6_2/Image_5");
  showPicture(rating, ratingPicture(game.score));
  find<eng::ui::Text>("root_score/txt_score")->setString("0");
  find<eng::ui::Text>("root_gotcoins/txt_gotcoins")->setString("0");
  if (newBest(game.mode)) {
    RuntimeParam::playNewrecordEffect();
    // Replaces the rating picture set just above, so a new best hides the score's rating.
    showPicture(rating, kNewBestPicture);
    runAfter(this, kFireworksAt, [this] { fireworks(); });
  }
  find<eng::ui::Text>("root_maxscore/txt_maxscore")->setString(std::to_string(modeBest(game.mode)));
  MySdkTool* sdk = MySdkTool::getMySdkTool();
  sdk->mySubmitScore(0, 0);
  sdk->mySubmitMaxNumber();

  // Replay and home play their own sound at the press.
  onPress("root_replay/btn_replay", [this] { btnReplayTouch(); }, {.click = false});
  onPress("root_home/btn_home", [this] { btnHomeTouch(); }, {.click = false});
  onPress("root_home/btn_share", [this] { btnShareTouch(); });
  onPress("root_home/Button_1", [this] { btnStoreTouch(); });
  onPress("root_home/btn_rate", [this] { btnRateTouch(); });
  find("Panel_6_0_1_0")->setVisible(false);

  // Built before the credit on purpose: with a balance of 100 and 50 coins won, the counter starts
  // at 100 and the flight counts it to 150. The other way round there would be nothing left to
  // count.
  buildCoinCounter();
  // Paid before the show starts, so leaving early costs the player no coins.
  Money::credit(params->gameCoins);
  startSequences();
  scheduleUpdate();
  params->overRefreshParam();
  return true;
}

// Icon and label are each optional. Without the icon its width counts as 0 and the label's right
// edge sits 50 from the screen edge; without the label the flight still runs but skips the counter
// steps.
void overLayer::buildCoinCounter() {
  eng::Sprite* icon = boardart::makeSprite(CommUtils::kCoinPicture);
  float iconWidth = 0;
  if (icon) {
    iconWidth = icon->getContentSize().width;
    icon->setName(kCoinIconName);
    icon->setScale(kCoinIconScale);
    icon->setPosition(convertToNodeSpace(visiblePoint(70, 150)));
    addChild(icon, 1);
    coinIcon_ = icon;
  }
  shownCoins_ = Money::balance();
  coinLabel_ = eng::ui::Text::create(std::to_string(shownCoins_), kCoinFont, kCoinFontSize);
  if (!coinLabel_) return;
  coinLabel_->setName(kCoinCounterName);
  // Anchored at the right edge, so a longer number grows to the left, away from the icon.
  coinLabel_->setAnchorPoint({1, 0.5f});
  coinLabel_->setTextColor(kCoinColour);
  coinLabel_->setPosition(convertToNodeSpace(visiblePoint(iconWidth / 2 + 50, 150)));
  addChild(coinLabel_, 1);
}

// Starts two independent clocks on the screen, one for the rolls and the coin flight, one for the
// music and the buttons. Score and coins are copied now, so later changes to the shared values do
// not alter the running show. Each delay counts from the step before it, not from the start.
void overLayer::startSequences() {
  RuntimeParam* params = rp();
  const int score = FinishedGame::current().score;
  const int coins = params->gameCoins;
  auto* scoreText = find<eng::ui::Text>("root_score/txt_score");
  auto* coinsText = find<eng::ui::Text>("root_gotcoins/txt_gotcoins");
  runAction(eng::Sequence::create({
      eng::DelayTime::create(kScoreRollAt),
      eng::CallFunc::create(
          [this, scoreText, score] { CommUtils::addNumberAction(0, score, kRollSeconds, scoreText, this); }),
      eng::DelayTime::create(kCoinsRollAfter),
      eng::CallFunc::create(
          [this, coinsText, coins] { CommUtils::addNumberAction(0, coins, kRollSeconds, coinsText, this); }),
      eng::DelayTime::create(kFlightAfter),
      eng::CallFunc::create([this] { coinFlight(); }),
  }));
  // Given back by settle, or by onGone when the second clock is cut short.
  params->gameInputEnabled = false;
  runAction(eng::Sequence::create({
      eng::DelayTime::create(kMusicAt),
      eng::CallFunc::create([this] { musicStep(); }),
      eng::DelayTime::create(kSettleAfter),
      eng::CallFunc::create([this] { settle(); }),
  }));
}

// Called once by the opening show and again by payAgain. The target is in world space, so the
// icon's position is converted through its parent; without an icon the same spot is worked out
// from the screen corner.
void overLayer::coinFlight() {
  const eng::Vec2 target =
      coinIcon_ ? coinIcon_->getParent()->convertToWorldSpace(coinIcon_->getPosition()) : visiblePoint(70, 150);
  // When the six sounds have played the counter shows the balance, whatever
  // arrived meanwhile.
  CommUtils::moneyMoveAction(target, this, [this] {
    shownCoins_ = Money::balance();
    if (coinLabel_) coinLabel_->setString(std::to_string(shownCoins_));
  });
  if (!coinLabel_) return;
  // A second flight may start while the counter still grows or counts. The old steps are dropped,
  // and the new ones end at scale 1 whatever scale they start from.
  coinLabel_->stopAllActions();
  coinLabel_->runAction(eng::Sequence::create({
      eng::DelayTime::create(kCounterDelay),
      eng::EaseSineOut::create(eng::ScaleTo::create(kCounterGrowSeconds, kCounterGrowScale)),
      eng::CallFunc::create([this] {
        // Whole steps that end exactly on the balance, as every number
        // roll does.
        const int from = shownCoins_;
        // Moved to the balance before the roll ends, so the next flight starts from there. The
        // roll takes a distance, not an end value: from 100 to 150 it is given 100 and 50.
        shownCoins_ = Money::balance();
        CommUtils::addNumberAction(from, countFrom(from, shownCoins_), kCounterCountSeconds, coinLabel_);
      }),
      eng::DelayTime::create(kCounterCountSeconds + kCounterHoldSeconds),
      eng::EaseSineIn::create(eng::ScaleTo::create(kCounterShrinkSeconds, 1.0f)),
  }));
}

// Notes that the music was handled, so onGone does not resume it a second time. With the two-coins
// setting it only raises a flag; update sees it and calls payAgain.
void overLayer::musicStep() {
  musicResumed_ = true;
  RuntimeParam::resumeBgMusicIfOn();
  if (store().getBool(kKeyTwoCoins)) rp()->overDoublePending = true;
}

// Ends the opening show. Once settled_ is set, onGone has nothing to release.
void overLayer::settle() {
  settled_ = true;
  rp()->buttonsEnabled = true;
  if (ratePromptDueNow()) ScreenRegistry::instance().open(ScreenId::RatePrompt);
  rp()->gameInputEnabled = true;
}

// Pays the game's coins a second time and leaves gameCoins as it is. With 50 coins the text rolls
// from 50 by another 50 to 100; the flight follows when that roll is over, and the music after one
// more roll time.
void overLayer::payAgain() {
  const int coins = rp()->gameCoins;
  Money::credit(coins);
  CommUtils::addNumberAction(coins, Money::sum(coins, coins) - coins, kRollSeconds,
                             find<eng::ui::Text>("root_gotcoins/txt_gotcoins"), this);
  runAction(eng::Sequence::create({
      eng::DelayTime::create(kRollSeconds),
      eng::CallFunc::create([this] { coinFlight(); }),
      eng::DelayTime::create(kRollSeconds),
      eng::CallFunc::create([] { RuntimeParam::resumeBgMusicIfOn(); }),
  }));
}

// All bursts start at one point, 500 above the middle of the visible area. A missing particle file
// drops only its own burst, and finished bursts remove themselves.
void overLayer::fireworks() {
  const eng::Director& d = eng::Director::instance();
  const eng::Size size = d.getVisibleSize();
  const eng::Vec2 origin = d.getVisibleOrigin();
  const eng::Vec2 at = convertToNodeSpace({origin.x + size.width / 2, origin.y + size.height / 2 + 500});
  for (const char* file : kFireworks) {
    eng::ParticleSystem* burst = eng::ParticleSystem::create(file);
    if (!burst) continue;
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    addChild(burst, ZOrder::kEffect);
  }
}

void overLayer::update(float) {
  RuntimeParam* params = rp();
  showPicture(find<eng::ui::Button>("root_replay/btn_replay"), kReplayPicture);
  if (params->overDoublePending) {
    // Cleared before paying, so one raised flag pays once and not on every frame.
    params->overDoublePending = false;
    payAgain();
  }
  // While the store is open the counter follows the balance directly, with no roll, so a purchase
  // shows at once.
  if (params->storeOpen && coinLabel_) {
    shownCoins_ = Money::balance();
    coinLabel_->setString(std::to_string(shownCoins_));
  }
}

eng::ui::Widget* overLayer::button(std::string_view path) const {
  return find<eng::ui::Widget>(path);
}

// Shared exit of replay and home. What is still pending, such as rolls, the flight or settling, is
// stopped first so it cannot fire during the exit; onGone later releases what settle would have.
// The follow-up must be stored before leaveScreen starts, because finishLeaving takes it from
// afterExit_.
void overLayer::leave(std::function<void()> after) {
  stopAllActions();
  unscheduleUpdate();
  if (!store().getBool(kKeyNoADS)) MySdkTool::getMySdkTool()->myShowBigAdWithPlacementInterval(0, 0);
  afterExit_ = std::move(after);
  find("Panel_6_0_1_0")->setVisible(false);
  resetModeCounters(rp()->gameMode);
  leaveScreen(this, kLayoutFile, 300, 315, kExitSeconds,
              {button("root_replay/btn_replay"), button("root_home/btn_home")}, [this] { finishLeaving(); });
}

// The follow-up is moved out and the member emptied before the call, so it runs at most once, and
// it no longer depends on the member if it opens another screen. A moved-from std::function may
// still hold something, hence the explicit null.
void overLayer::finishLeaving() {
  std::function<void()> after = std::move(afterExit_);
  afterExit_ = nullptr;
  if (after) after();
}

void overLayer::btnReplayTouch() {
  if (isLeaving()) return;
  RuntimeParam::playBeginGameEffect();
  // Chosen at the press and captured by value, so the follow-up needs nothing from this screen.
  // Every mode other than 1 replays as classic.
  const ScreenId game = rp()->gameMode == 1 ? ScreenId::SecondMode : ScreenId::Classic;
  leave([game] {
    // A mode this build does not have would leave the stage empty: home
    // takes its place.
    ScreenRegistry& screens = ScreenRegistry::instance();
    (void)screens.open(screens.isBuilt(game) ? game : ScreenId::Home);
  });
}

void overLayer::btnHomeTouch() {
  if (isLeaving()) return;
  RuntimeParam::playBtnEffect();
  leave([] { ScreenRegistry::instance().open(ScreenId::Home); });
}

void overLayer::btnShareTouch() {
  RuntimeParam::playShareEffect();
  MySdkTool::getMySdkTool()->myShareApp("over.png");
}

// Opened as a child of this screen, so it goes when the screen goes.
void overLayer::btnStoreTouch() {
  ScreenRegistry::instance().open(ScreenId::Store, this);
}

void overLayer::btnRateTouch() {
  MySdkTool::getMySdkTool()->myShowRateApp();
  store().setBool(kKeyClickRate, true);
  RuntimeParam::submitAchievements();
}

void overLayer::onOpenFlagCleared() {
  // close can drop the last reference to this screen, yet finishLeaving still reads a member
  // afterwards; the extra reference keeps the object alive until the function returns.
  eng::RefPtr<overLayer> keep(this);
  if (isLeaving()) {
    // The back key during the exit: what the press asked for happens now.
    stopAllActions();
    if (eng::Node* root = layoutRoot()) root->stopAllActions();
    close();
    finishLeaving();
    return;
  }
  // No exit is running, so no press chose a destination and home is opened.
  close();
  ScreenRegistry::instance().open(ScreenId::Home);
}

void overLayer::onGone() {
  // Gone before it settled (its clock stopped with it): nothing it held may
  // stay held.
  if (settled_) return;
  settled_ = true;
  rp()->buttonsEnabled = true;
  rp()->gameInputEnabled = true;
  // Only when the screen went before musicStep ran; otherwise the music paused in init was already
  // handled.
  if (!musicResumed_) RuntimeParam::resumeBgMusicIfOn();
}

void overLayer::dumpFields(nlohmann::json& out) const {
  out["over"] = {{"shownCoins", shownCoins_}, {"settled", settled_}, {"leaving", isLeaving()}};
}
