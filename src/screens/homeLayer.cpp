/*
 * Shows the title screen and leads from it to a game, a popup or a platform service. init fills in
 * the scores, starts the breathing buttons and binds the presses; from then on update redraws the
 * switch, lock and badge pictures from the settings store each frame. Both play buttons end in
 * startGame, which plays the exit and then swaps this screen for the game. leaving_ is set once
 * there and never cleared, so one screen starts at most one game.
 */
#include "screens/homeLayer.h"

#include "actions/Actions.h"
#include "base/Create.h"
#include "board/Pictures.h"
#include "io/SettingsStore.h"
#include "scene/Sprite.h"
#include "screens/ScreenSteps.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"

namespace {

constexpr const char* kBadgePicture = "UIWood/NewMode_wood.png";
constexpr const char* kMusicOn = "UIWood/HomeMusicOn_wood.png";
constexpr const char* kMusicOff = "UIWood/HomeMusicOff_wood.png";
constexpr const char* kSoundOn = "UIWood/HomeSoundOn_wood.png";
constexpr const char* kSoundOff = "UIWood/HomeSoundOff_wood.png";
constexpr const char* kSingleUnlocked = "UIWood/SingleMode_1_wood.png";
constexpr const char* kSingleLocked = "UIWood/SingleMode_2_wood.png";

eng::SettingsStore& store() {
  return eng::SettingsStore::instance();
}

// Breathing: up to 1.1 and down to 0.9, each half eased in and out, forever.
eng::Action* pulse() {
  // The first half grows from the current scale to 1.1, the second shrinks to 0.9; later rounds
  // swing between 0.9 and 1.1, four seconds a round. Each call builds a new action because the two
  // buttons run their own copies at different times.
  return eng::RepeatForever::create(
      eng::Sequence::create({eng::EaseSineInOut::create(eng::ScaleTo::create(homeLayer::kPulseHalf, 1.1f)),
                             eng::EaseSineInOut::create(eng::ScaleTo::create(homeLayer::kPulseHalf, 0.9f))}));
}

}  // namespace

homeLayer* homeLayer::create() {
  return eng::create<homeLayer>();
}

eng::ui::Button* homeLayer::btn(std::string_view path) const {
  return find<eng::ui::Button>(path);
}

bool homeLayer::init() {
  if (!initScreen(kId, kLayout, eng::Color4B{54, 54, 54, 255})) return false;
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, 45, false);

  find<eng::ui::Text>("root_top/Classic")->setString(std::to_string(store().getInt(kKeyMaxScore)));
  find<eng::ui::Text>("root_top/1Block")->setString(std::to_string(store().getInt(kKeyMaxScoreSingle)));

  eng::ui::Button* single = btn("root_play/btn_play_single");
  // The badge sits 50 units in from the button's top right corner. Without its picture badge_
  // stays null, which refreshPictures checks for.
  badge_ = boardart::makeSprite(kBadgePicture);
  if (badge_) {
    const eng::Size s = single->getContentSize();
    badge_->setPosition(s.width - 50, s.height - 50);
    single->addChild(badge_);
  }

  eng::ui::Button* play = btn("root_play/btn_play");
  eng::ui::Button* twin = btn("root_play/btn_play_1");
  // The twin is only a picture behind the play button.
  twin->setTouchEnabled(false);
  // The delays add up: play starts at 0.75 s and the twin at 0.95 s, so the twin trails by 0.2 s.
  // The steps run on the screen, but each pulse runs on its button and has to be stopped there.
  runAction(eng::Sequence::create(
      {eng::DelayTime::create(kPulseDelay), eng::CallFunc::create([play] { play->runAction(pulse()); }),
       eng::DelayTime::create(kTwinPulseDelay), eng::CallFunc::create([twin] { twin->runAction(pulse()); })}));

  btn("root_upbanner/btn_dianzan")->setVisible(true);
  btn("root_upbanner/btn_ins")->setVisible(false);

  // The usual click is off for both play buttons: startGame plays the game-start sound, and a
  // locked second mode plays the button sound itself.
  onPress(
      "root_play/btn_play", [this] { btnPlayTouch(); }, PressOptions{.click = false});
  onPress(
      "root_play/btn_play_single", [this] { btnPlaySingleTouch(); }, PressOptions{.click = false});
  onPress("root_upbanner/btn_store", [this] { btnStoreTouch(); });
  onPress("root_upbanner/btn_gamecenter", [this] { btnGameCenterTouch(); });
  onPress("root_set/btn_set", [this] { btnSetTouch(); });
  onPress("root_upbanner/btn_rate", [this] { btnRateTouch(); });
  onPress("root_upbanner/btn_email", [this] { btnEmailTouch(); });
  onPress("root_upbanner/btn_dianzan", [this] { btnDianzanTouch(); });
  onPress("root_upbanner/btn_ins", [this] { btnInsTouch(); });
  onPress("root_BGM/btn_BGM", [this] { btnBGMTouch(); });
  onPress("root_sound/btn_sound", [this] { btnSoundTouch(); });

  refreshPictures();
  scheduleUpdate();
  return true;
}

// Polling lets a switch changed on the settings screen, or a mode unlocked in a popup, show here
// without either one knowing this screen.
void homeLayer::update(float) {
  refreshPictures();
}

void homeLayer::refreshPictures() {
  // Both switches are stored inverted: true picks the off picture, false the on picture.
  showPicture(btn("root_BGM/btn_BGM"), store().getBool(kKeyBgmusic) ? kMusicOff : kMusicOn);
  showPicture(btn("root_sound/btn_sound"), store().getBool(kKeyShengyin) ? kSoundOff : kSoundOn);
  showPicture(btn("root_play/btn_play_single"), store().getBool(kKeySingleUnlock) ? kSingleUnlocked : kSingleLocked);
  if (badge_) badge_->setVisible(!store().getBool(kKeyOpenSingle));
}

void homeLayer::startGame(ScreenId game) {
  if (leaving_) return;
  // A mode this build does not have: say so and stay, rather than leave an
  // empty stage behind.
  if (!ScreenRegistry::instance().isBuilt(game)) {
    ScreenRegistry::instance().open(game);
    return;
  }
  // Set before the exit begins, so a second press in the same frame returns at the top.
  leaving_ = true;
  RuntimeParam::playBeginGameEffect();
  for (const WidgetSpec& w : kWidgets) {
    if (w.kind == WidgetKind::Button) btn(w.path)->setTouchEnabled(false);
  }
  // The entry timeline and the endless pulses must end first, or they would keep moving the same
  // nodes while frames 70 to 110 play.
  layoutRoot()->stopAllActions();
  btn("root_play/btn_play")->stopAllActions();
  btn("root_play/btn_play_1")->stopAllActions();
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 70, 110, false);
  // The wait belongs to this screen, so it ends with it. The home screen closes before the game
  // opens, so the two are not on stage together.
  runAfter(this, kPlayExitSeconds, [this, game] {
    layoutRoot()->stopAllActions();
    close();
    ScreenRegistry::instance().open(game);
  });
}

void homeLayer::btnPlayTouch() {
  startGame(ScreenId::Classic);
}

// The unlock is read at the press, so a mode unlocked while this screen is up starts at once.
void homeLayer::btnPlaySingleTouch() {
  if (store().getBool(kKeySingleUnlock)) {
    startGame(ScreenId::SecondMode);
    return;
  }
  RuntimeParam::playBtnEffect();
  ScreenRegistry::instance().open(ScreenId::ModeLock, this);
}

void homeLayer::btnStoreTouch() {
  ScreenRegistry::instance().open(ScreenId::Store, this);
}

void homeLayer::btnGameCenterTouch() {
  ScreenRegistry::instance().open(ScreenId::GameServices, this);
}

void homeLayer::btnSetTouch() {
  ScreenRegistry::instance().open(ScreenId::Settings);
}

// The flag is stored before the achievements are submitted. It records the press, not whether the
// player rated.
void homeLayer::btnRateTouch() {
  MySdkTool::getMySdkTool()->myShowRateApp();
  store().setBool(kKeyClickRate, true);
  RuntimeParam::submitAchievements();
}

void homeLayer::btnEmailTouch() {
  MySdkTool::getMySdkTool()->mySendEmail("Tessary");
}

void homeLayer::btnDianzanTouch() {
  MySdkTool::getMySdkTool()->myFacebook();
}

void homeLayer::btnInsTouch() {
  MySdkTool::getMySdkTool()->myInstagram();
}

// Redraws at once instead of waiting for the next update.
void homeLayer::btnBGMTouch() {
  RuntimeParam::toggleBgMusicSwitch();
  refreshPictures();
}

void homeLayer::btnSoundTouch() {
  RuntimeParam::toggleSoundSwitch();
  refreshPictures();
}
