/*
 * Carries out the resets, reward checks and sound calls that screens share through one instance.
 * Both reward checks read settings keys, let a rewards function decide, write the keys back and
 * only then open a screen. They are linked: the daily check leaves dailyShown and dailyClosed,
 * which the timed gift check passes on as guards. Music and effects have separate switches, read
 * from the settings store whenever a call depends on them, so a changed switch counts from the
 * next such call.
 */
#include "shell/RuntimeParam.h"

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "screens/ScreenRegistry.h"
#include "sdk/Achievements.h"
#include "shell/DailyChecks.h"
#include "shell/Keys.h"
#include "util/CommUtils.h"

namespace {

// Every effect is fire-and-forget with no loop, pitch 1, centre pan, full gain.
void playEffectIfOn(const char* file) {
  // An absent key reads false, so effects play until the switch is first used.
  if (eng::SettingsStore::instance().getBool(kKeyShengyin)) return;
  eng::AudioEngine::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

RuntimeParam* RuntimeParam::getInstance() {
  // Never destroyed: screens may still read it while the process ends.
  static RuntimeParam* instance = new RuntimeParam();
  return instance;
}

void RuntimeParam::resetForTests() {
  RuntimeParam* rp = getInstance();
  // The member pointer lets one generic lambda write fields of different types.
  forEachField([rp](const auto& field) { rp->*field.member = field.initial; });
}

bool RuntimeParam::getCanShowATT() {
  return canShowATT;
}

void RuntimeParam::setCanShowATT(bool canShow) {
  canShowATT = canShow;
}

bool RuntimeParam::libao_qiri(eng::Node* host) {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  // A snapshot of the keys as they were, against which the results are compared below to find what
  // needs writing.
  const rewards::VisitKeys stored{store.getInt(kKeyGameCount), store.getInt(kKeyFirstGameTime),
                                  store.getInt(kKeyLastGameTime), store.getInt(kKeyGameTimeCount)};
  const int today = CommUtils::getcurrTime_ymd();
  const rewards::VisitOutcome out = rewards::visitCheck(stored, today);
  if (out.repairedLastDate)
    eng::logf("daily reward: the last visit %d is no date; the days are counted from today", stored.lastGameTime);
  if (out.repairedDayCount)
    eng::logf("daily reward: a day count of %d starts again at 1", stored.gameTimeCount);
  const rewards::VisitKeys& k = out.keys;
  // The keys are stored even when no reward is due, because the launch and day counts must move on
  // before the early return below.
  if (k.firstGameTime != stored.firstGameTime) store.setInt(kKeyFirstGameTime, k.firstGameTime);
  if (k.lastGameTime != stored.lastGameTime) store.setInt(kKeyLastGameTime, k.lastGameTime);
  if (k.gameTimeCount != stored.gameTimeCount) store.setInt(kKeyGameTimeCount, k.gameTimeCount);
  if (k.gameCount != stored.gameCount) store.setInt(kKeyGameCount, k.gameCount);
  if (!out.dailyDue) return false;
  dailyShown = true;
  // Reached only when the reward is due, so later launches on the same day keep the video and the
  // bar as they stand.
  store.setBool(kKeyStoreBofangshiping, false);
  store.setInt(kKeyProgressbarCount, 0);
  if (!ScreenRegistry::instance().open(ScreenId::DailyReward, host)) dailyClosed = true;
  return true;
}

bool RuntimeParam::libao_meiri() {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  // The first four guards live only as long as the process; the last one is a stored key and
  // outlasts a restart.
  const rewards::GiftGuards guards{dailyShown, dailyClosed, dailyOpen, coinsGiftOpen, store.getBool(kKeyJiaocheng)};
  const rewards::GiftKeys stored{store.getInt(kKeyBeforetime), store.getBool(kKeyLingqujiangliXiawu),
                                 store.getBool(kKeyLingqujiangliShangwu)};
  const rewards::GiftOutcome out =
      rewards::timedGiftCheck(guards, stored, CommUtils::getcurrTime_ymd(), CommUtils::getcurrTime_hms());
  if (out.changed) {
    // Written whether or not a gift opens, and before the screen is built, so a process that ends
    // while the gift is showing does not find it due again.
    store.setInt(kKeyBeforetime, out.keys.beforetime);
    store.setBool(kKeyLingqujiangliXiawu, out.keys.noonGiven);
    store.setBool(kKeyLingqujiangliShangwu, out.keys.eveningGiven);
  }
  if (!out.open) return false;
  (void)ScreenRegistry::instance().open(ScreenId::TimedCoinGift);
  return true;
}

void RuntimeParam::overRefreshParam() {
  // A gameMode other than 0 or 1 matches neither branch and clears nothing.
  eng::FileUtils& files = eng::FileUtils::instance();
  eng::SettingsStore& store = eng::SettingsStore::instance();
  // A missing board file is fine: removal is attempted, its result ignored.
  // The tile bounds go back to their initial values (7 and 1).
  if (gameMode == 0) {
    files.removeFile(files.writablePath() + kClassicBoardFile);
    store.setInt(kKeyScore, 0);
    // resetField finds the list entry by its member pointer and restores that entry's initial
    // value, so the bounds are not written out a second time here.
    resetField(&RuntimeParam::classicMaxNumber);
    resetField(&RuntimeParam::classicMinNumber);
    // Only the counts of this game return to 0; rollback_all_useCount and chuizi_all_useCount keep
    // their values.
    store.setInt(kKeyRollbackUseCount, 0);
    store.setInt(kKeyChuiziUseCount, 0);
    store.setBool(kKeyReplayGeneral, false);
  } else if (gameMode == 1) {
    files.removeFile(files.writablePath() + kSingleBoardFile);
    store.setInt(kKeyScoreSingle, 0);
    resetField(&RuntimeParam::singleMaxNumber);
    resetField(&RuntimeParam::singleMinNumber);
    store.setInt(kKeyRollbackUseCountSingle, 0);
    // This mode counts delete uses where classic counts chuizi uses; delete_all_useCount is left
    // as it is.
    store.setInt(kKeyDeleteUseCount, 0);
    store.setBool(kKeyReplaySingle, false);
  }
}

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
void RuntimeParam::submitAchievements() {
  ::submitAchievements();
}

void RuntimeParam::playBgMusic() {
  eng::AudioEngine::instance().playBackgroundMusic(kBgMusicFile, true);
}

void RuntimeParam::pauseBgMusic() {
  eng::AudioEngine::instance().pauseBackgroundMusic();
}

void RuntimeParam::resumeBgMusic() {
  eng::AudioEngine::instance().resumeBackgroundMusic();
}

// Does nothing when music is switched off: it does not pause a track that is playing, which is
// what syncBgMusicWithSwitch is for.
void RuntimeParam::resumeBgMusicIfOn() {
  if (!eng::SettingsStore::instance().getBool(kKeyBgmusic)) resumeBgMusic();
}

void RuntimeParam::syncBgMusicWithSwitch() {
  if (eng::SettingsStore::instance().getBool(kKeyBgmusic)) {
    pauseBgMusic();
  } else {
    resumeBgMusic();
  }
}

void RuntimeParam::startBgMusicAtLaunch() {
  // Must come first, since the other music calls only pause or resume. With music off the track is
  // still started and then paused, which gives toggleBgMusicSwitch something to resume later.
  playBgMusic();
  syncBgMusicWithSwitch();
}

bool RuntimeParam::toggleBgMusicSwitch() {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  // The stored value is the state before the press: true means music was off, so this branch
  // resumes it, stores false and returns true.
  if (store.getBool(kKeyBgmusic)) {
    resumeBgMusic();
    store.setBool(kKeyBgmusic, false);
    return true;
  }
  pauseBgMusic();
  store.setBool(kKeyBgmusic, true);
  return false;
}

bool RuntimeParam::toggleSoundSwitch() {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  bool wasOff = store.getBool(kKeyShengyin);
  store.setBool(kKeyShengyin, !wasOff);
  // The old off state doubles as the new on state: if the key was true, false is now stored and
  // true is returned.
  return wasOff;
}

// The effect methods hold the file names and leave the switch test to playEffectIfOn, so a caller
// needs to know neither.
void RuntimeParam::playBtnEffect() {
  playEffectIfOn("Ogg/audio_btn.ogg");
}
void RuntimeParam::playTapEffect() {
  playEffectIfOn("Ogg/audio_tap.ogg");
}
void RuntimeParam::playDragEffect() {
  playEffectIfOn("Ogg/audio_drag.ogg");
}
void RuntimeParam::playPutEffect() {
  playEffectIfOn("Ogg/audio_put.ogg");
}
void RuntimeParam::playNoputEffect() {
  playEffectIfOn("Ogg/audio_noput.ogg");
}
void RuntimeParam::playAddEffect() {
  playEffectIfOn("Ogg/audio_add.ogg");
}
void RuntimeParam::playCombo1Effect() {
  playEffectIfOn("Ogg/audio_combo1.ogg");
}
void RuntimeParam::playCombo2Effect() {
  playEffectIfOn("Ogg/audio_combo2.ogg");
}
void RuntimeParam::playNoworkEffect() {
  playEffectIfOn("Ogg/audio_nowork.ogg");
}
void RuntimeParam::playFailedEffect() {
  playEffectIfOn("Ogg/audio_failed.ogg");
}
void RuntimeParam::playShareEffect() {
  playEffectIfOn("Ogg/audio_share.ogg");
}
void RuntimeParam::playNewrecordEffect() {
  playEffectIfOn("Ogg/audio_newrecord.ogg");
}
// Some file names from here on differ from their method's name, so look the file up here before
// replacing a sound.
void RuntimeParam::playChuiziEffect() {
  playEffectIfOn("Ogg/pop.ogg");
}
void RuntimeParam::playRollbackEffect() {
  playEffectIfOn("Ogg/back.ogg");
}
void RuntimeParam::playLackCoinEffect() {
  playEffectIfOn("Ogg/lack_coin.ogg");
}
void RuntimeParam::playAddCoinEffect() {
  playEffectIfOn("Ogg/add_coin.ogg");
}
void RuntimeParam::playBeginGameEffect() {
  playEffectIfOn("Ogg/transfer.ogg");
}
void RuntimeParam::playDeleteEffect() {
  playEffectIfOn("Ogg/throw.ogg");
}
void RuntimeParam::playOpenGiftBoxEffect() {
  playEffectIfOn("Ogg/reward.ogg");
}
