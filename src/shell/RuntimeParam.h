#pragma once
#include <array>
#include <string>
#include <type_traits>

namespace eng {
class Node;
}

// The run-time parameters, one line each: type, name and initial value, in
// declaration order. This one list declares RuntimeParam's fields and is the
// table that their initial values, the resets and the runner's dump read, so
// a field added here is in all of them. `gameMode` is 0 for classic, 1 for
// the second mode. The open flags (beforeOverOpen to tutorialOpen, with
// classicRunning and singleRunning) are set by a popup's constructor and
// cleared by its destructor; a popup whose flag someone else cleared closes
// itself on its next frame. `gameCoinsCounted`: the before-game-over screen
// has worked out `gameCoins` for the game that just ended (and may have
// doubled them); the game-over screen takes them as they are and clears it,
// so each game's coins are worked out once.
// clang-format off
#define RUNTIME_PARAM_FIELDS(FIELD)                                                   \
  FIELD(bool, canShowATT, false)                                                      \
  FIELD(bool, dailyClosed, false)                                                     \
  FIELD(bool, dailyShown, false)                                                      \
  FIELD(bool, refreshCoinLabel, false)                                                \
  FIELD(bool, firstGameAfterTutorial, false)                                          \
  FIELD(bool, dailyClosedInFirstGame, false)                                          \
  FIELD(bool, notificationsScheduled, false)                                          \
  FIELD(bool, buttonsEnabled, true)                                                   \
  FIELD(bool, coinsGiftVideoWatched, false)                                           \
  FIELD(int, gameMode, 0)                                                             \
  FIELD(int, rewardPurpose, 0)                                                        \
  FIELD(int, chosenGiftBox, 0)                                                        \
  FIELD(PackCounts, coinPackPending, PackCounts{})                                    \
  FIELD(bool, closeGameLayer, false)                                                  \
  FIELD(bool, waitingForAd, false)                                                    \
  FIELD(bool, beforeOverRewardDone, false)                                            \
  FIELD(bool, coinsGiftDoublePending, false)                                          \
  FIELD(int, coinsGiftAmount, 0)                                                      \
  FIELD(bool, overDoublePending, false)                                               \
  FIELD(int, gameCoins, 0)                                                            \
  FIELD(bool, gameCoinsCounted, false)                                                \
  FIELD(int, giftBoxReward, 0)                                                        \
  FIELD(bool, giftAddMoneyEffect, false)                                              \
  FIELD(bool, giftBoxRewardPending, false)                                            \
  FIELD(bool, storeVideoRewardPending, false)                                         \
  FIELD(int, storeVideoReward, 100)                                                   \
  FIELD(PriceTexts, productPrices,                                                    \
        (PriceTexts{"$0.99", "$2.99", "$4.99", "$9.99", "$16.99", "$2.99", "$1.99"})) \
  FIELD(bool, firstMainSceneInit, true)                                               \
  FIELD(int, classicMaxNumber, 7)                                                     \
  FIELD(int, classicMinNumber, 1)                                                     \
  FIELD(int, singleMaxNumber, 7)                                                      \
  FIELD(int, singleMinNumber, 1)                                                      \
  FIELD(int, classicFinalScore, 0)                                                    \
  FIELD(int, classicLaunchBest, 0)                                                    \
  FIELD(int, singleFinalScore, 0)                                                     \
  FIELD(int, singleLaunchBest, 0)                                                     \
  FIELD(bool, beforeOverOpen, false)                                                  \
  FIELD(bool, coinGift1Open, false)                                                   \
  FIELD(bool, coinGift2Open, false)                                                   \
  FIELD(bool, coinsGiftOpen, false)                                                   \
  FIELD(bool, dailyOpen, false)                                                       \
  FIELD(bool, gameCenterOpen, false)                                                  \
  FIELD(bool, classicRunning, false)                                                  \
  FIELD(bool, helpPageOpen, false)                                                    \
  FIELD(bool, homeOpen, false)                                                        \
  FIELD(bool, overOpen, false)                                                        \
  FIELD(bool, pauseOpen, false)                                                       \
  FIELD(bool, rateOpen, false)                                                        \
  FIELD(bool, setOpen, false)                                                         \
  FIELD(bool, storeOpen, false)                                                       \
  FIELD(bool, waitAdOpen, false)                                                      \
  FIELD(bool, singleRunning, false)                                                   \
  FIELD(bool, lockOpen, false)                                                        \
  FIELD(bool, tutorialOpen, false)                                                    \
  FIELD(bool, gameInputEnabled, true)
// clang-format on

// The process-wide run-time parameters: what must outlive one screen but not
// a restart. Figures of the game in progress, rewards waiting to be credited,
// display prices, request flags between screens and one open flag per popup.
// Screens poll these fields on their next frame; whoever acts on a request
// flag clears it. It also fronts the game's sound, so no screen touches the
// audio engine directly, and runs the two reward checks (the daily visit and
// the timed coin gift).
//
// Created with the initial values below on the first getInstance() and never
// destroyed. Main thread only.
class RuntimeParam {
 public:
  static RuntimeParam* getInstance();
  // Puts every field back to its initial value, as at a fresh start of the
  // process. For tests and the headless driver only; the game never resets
  // its run-time parameters as a whole.
  static void resetForTests();

  RuntimeParam(const RuntimeParam&) = delete;
  RuntimeParam& operator=(const RuntimeParam&) = delete;

  virtual bool getCanShowATT();
  virtual void setCanShowATT(bool canShow);

  // The visit check, once per launch of the main scene (see
  // rewards::visitCheck): counts the launch and the consecutive days and,
  // at the first launch of a day, opens the daily reward screen on `host`
  // (the main layer; null: the running scene), sets `dailyShown` and starts
  // the day's free store video and gift bar afresh ("store_bofangshiping"
  // false, "progressbar_count" 0). Gives whether the reward was due. A
  // reward screen that cannot be built counts as closed, so the timed gifts
  // are not held back for the launch.
  bool libao_qiri(eng::Node* host = nullptr);
  // The timed coin gift check, every 0.5 s (see rewards::timedGiftCheck):
  // opens the coin gift screen on the running scene when a window's gift is
  // due, marking it given first. Gives whether it opened one.
  bool libao_meiri();

  // Clears the finished game's saved state for the current `gameMode`: its
  // board file in the writable directory, its score and use-count keys, its
  // replay key and its tile bounds. The other mode's state is left alone.
  void overRefreshParam();

  // Reports to the game services every achievement whose condition holds
  // now (they ignore repeats); nothing is stored.
  static void submitAchievements();

  // Background music: "Ogg/bgm.ogg", started once per process, looping.
  static void playBgMusic();
  // Pauses whatever "bgmusic" says.
  static void pauseBgMusic();
  // Resumes without testing "bgmusic"; see the helpers below.
  static void resumeBgMusic();

  // The music rules every caller follows ("bgmusic" true means music off).
  // Resumes only when "bgmusic" is false (foreground, closed ads and videos,
  // the pause screen going away, the game-over screen settling).
  static void resumeBgMusicIfOn();
  // Pauses when "bgmusic" is true, else resumes (the settings screen opening).
  static void syncBgMusicWithSwitch();
  // Launch: starts the music, then pauses it at once when "bgmusic" is true.
  static void startBgMusicAtLaunch();
  // The music button: flips "bgmusic" and pauses or resumes to match.
  // Returns true when music is now on.
  static bool toggleBgMusicSwitch();
  // The sound button: flips "shengyin". Returns true when effects are now on.
  // The button plays its click before calling this.
  static bool toggleSoundSwitch();

  // Effects: each plays its file only while "shengyin" is false.
  static void playBtnEffect();
  static void playTapEffect();
  static void playDragEffect();
  static void playPutEffect();
  static void playNoputEffect();
  static void playAddEffect();
  static void playCombo1Effect();
  static void playCombo2Effect();
  static void playNoworkEffect();
  static void playFailedEffect();
  static void playShareEffect();
  static void playNewrecordEffect();
  static void playChuiziEffect();
  static void playRollbackEffect();
  static void playLackCoinEffect();
  static void playAddCoinEffect();
  static void playBeginGameEffect();
  static void playDeleteEffect();
  static void playOpenGiftBoxEffect();

  // Bought coin packs of 1000, 4000, 8000, 20000 and 40000 coins whose
  // arrival effect has not been shown yet (coinPackPending), one count per
  // pack. The purchase callback adds the coins to "money" at once and raises
  // the count; the count only drives display (coin flight, label refresh) and
  // is lowered by whoever shows it. A count rather than a flag: two purchases
  // of the same pack before the next frame are two purchases.
  using PackCounts = std::array<int, 5>;
  // Display prices (productPrices) of the coin packs 1000, 4000, 8000, 20000,
  // 40000, double coins and no ads.
  using PriceTexts = std::array<std::string, 7>;

  static constexpr const char* kBgMusicFile = "Ogg/bgm.ogg";
  static constexpr const char* kClassicBoardFile = "data.txt";
  static constexpr const char* kSingleBoardFile = "single.txt";

  // The fields, declared by the list above.
#define RUNTIME_PARAM_DECLARE(type, name, initial) type name = initial;
  RUNTIME_PARAM_FIELDS(RUNTIME_PARAM_DECLARE)
#undef RUNTIME_PARAM_DECLARE

  // One field of the list: its name, where it lives and its initial value.
  template <class T>
  struct Field {
    const char* name;
    T RuntimeParam::*member;
    T initial;
  };

  // Calls visit(Field<T>) for every field, in declaration order. The initial
  // values, resetForTests, overRefreshParam's bounds and the runner's dump
  // all read the fields this way.
  template <class Visit>
  static void forEachField(Visit&& visit) {
#define RUNTIME_PARAM_VISIT(type, name, initial) visit(Field<type>{#name, &RuntimeParam::name, initial});
    RUNTIME_PARAM_FIELDS(RUNTIME_PARAM_VISIT)
#undef RUNTIME_PARAM_VISIT
  }

  // Puts one field back to its initial value.
  template <class T>
  void resetField(T RuntimeParam::*member) {
    forEachField([this, member](const auto& field) {
      if constexpr (std::is_same_v<decltype(field.member), T RuntimeParam::*>) {
        if (field.member == member) this->*member = field.initial;
      }
    });
  }

 protected:
  // Only getInstance() makes the one instance; tests derive to get a fresh one.
  RuntimeParam() = default;
  ~RuntimeParam() = default;
};
