#pragma once
#include <array>
#include <string>

// The process-wide run-time parameters: what must outlive one screen but not
// a restart. Figures of the game in progress, rewards waiting to be credited,
// display prices, request flags between screens and one open flag per popup.
// Screens poll these fields on their next frame; whoever acts on a request
// flag clears it. It also fronts the game's sound, so no screen touches the
// audio engine directly.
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

  static constexpr const char* kBgMusicFile = "Ogg/bgm.ogg";
  static constexpr const char* kClassicBoardFile = "data.txt";
  static constexpr const char* kSingleBoardFile = "single.txt";

  bool canShowATT = false;
  bool dailyClosed = false;
  bool dailyShown = false;
  bool refreshCoinLabel = false;
  bool firstGameAfterTutorial = false;
  bool dailyClosedInFirstGame = false;
  bool notificationsScheduled = false;
  bool buttonsEnabled = true;
  bool coinsGiftVideoWatched = false;
  int gameMode = 0;  // 0 classic, 1 second mode
  int rewardPurpose = 0;
  int chosenGiftBox = 0;
  // Bought coin packs of 1000, 4000, 8000, 20000 and 40000 coins whose
  // arrival effect has not been shown yet, one count per pack. The purchase
  // callback adds the coins to "money" at once and raises the count; the
  // count only drives display (coin flight, label refresh) and is lowered by
  // whoever shows it. A count rather than a flag: two purchases of the same
  // pack before the next frame are two purchases.
  std::array<int, 5> coinPackPending{};
  bool closeGameLayer = false;
  bool waitingForAd = false;
  bool beforeOverRewardDone = false;
  bool coinsGiftDoublePending = false;
  int coinsGiftAmount = 0;
  bool overDoublePending = false;
  int gameCoins = 0;
  int giftBoxReward = 0;
  bool giftAddMoneyEffect = false;
  bool giftBoxRewardPending = false;
  bool storeVideoRewardPending = false;
  int storeVideoReward = 100;
  // Coin packs 1000, 4000, 8000, 20000, 40000, double coins, no ads.
  std::array<std::string, 7> productPrices{"$0.99", "$2.99", "$4.99", "$9.99", "$16.99", "$2.99", "$1.99"};
  bool firstMainSceneInit = true;
  int classicMaxNumber = 7;
  int classicMinNumber = 1;
  int singleMaxNumber = 7;
  int singleMinNumber = 1;
  int classicFinalScore = 0;
  int classicLaunchBest = 0;
  int singleFinalScore = 0;
  int singleLaunchBest = 0;
  // Open flags: set by a popup's constructor, cleared by its destructor; a
  // popup whose flag someone else cleared closes itself on its next frame.
  bool beforeOverOpen = false;
  bool coinGift1Open = false;
  bool coinGift2Open = false;
  bool coinsGiftOpen = false;
  bool dailyOpen = false;
  bool gameCenterOpen = false;
  bool classicRunning = false;
  bool helpPageOpen = false;
  bool homeOpen = false;
  bool overOpen = false;
  bool pauseOpen = false;
  bool rateOpen = false;
  bool setOpen = false;
  bool storeOpen = false;
  bool waitAdOpen = false;
  bool singleRunning = false;
  bool lockOpen = false;
  bool tutorialOpen = false;
  bool gameInputEnabled = true;

 protected:
  // Only getInstance() makes the one instance; tests derive to get a fresh one.
  RuntimeParam() = default;
  ~RuntimeParam() = default;
};
