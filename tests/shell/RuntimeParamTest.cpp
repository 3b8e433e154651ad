/*
 * Tests the run-time parameters of the game together with the stored keys and sounds they act on.
 * Field tests go through the field table, changing the one process-wide instance and comparing its
 * JSON dump before and after a reset. The others put values into an empty settings store, call a
 * RuntimeParam function, then read back the store, the board files or the requests kept by the
 * recording audio backend. Requests stay queued until taken, so tests empty the queue before the
 * step they measure. The process-wide instance outlives a test, so tests that depend on its values
 * reset it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioEngine.h"
#include "common/ScratchDir.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "shell/Keys.h"
#include "shell/RuntimeDump.h"
#include "shell/RuntimeParam.h"

namespace {

using eng::AudioEngine;
using eng::SettingsStore;
using testing_support::ScratchDir;

// A RuntimeParam as the first getInstance() makes it, without touching the
// process-wide one.
struct FreshRuntimeParam : RuntimeParam {};

// A writable directory with an empty store, and the recording audio backend.
class RuntimeParamTest : public ::testing::Test {
 protected:
  // The recording backend is chosen before init. The take at the end drops whatever was queued so
  // far, so a test starts with an empty list of requests.
  void SetUp() override {
    eng::FileUtils::instance().setWritablePath(dir_.path());
    SettingsStore::instance().open(dir_ / "settings.sqlite");
    AudioEngine::instance().useRecordingBackend(true);
    AudioEngine::instance().init();
    AudioEngine::instance().keepRequests(true);
    AudioEngine::instance().takeRequests();
  }
  // Runs before dir_ is destroyed, so the store is closed while its database folder is still
  // there. Request keeping goes off again because the audio engine is shared by the whole process.
  void TearDown() override {
    AudioEngine::instance().keepRequests(false);
    SettingsStore::instance().close();
  }
  static SettingsStore& store() { return SettingsStore::instance(); }
  // Taking also empties the queue. Some tests call this and ignore the result, just to forget the
  // requests made while preparing.
  static std::vector<AudioEngine::Request> sounds() { return AudioEngine::instance().takeRequests(); }

  ScratchDir dir_;
};

// Checks every field of `p` against its initial value.
void expectInitialValues(const RuntimeParam& p) {
  // Each row pairs a pointer to a member with its name. The pointer lets one loop read any bool of
  // p, and the name tells which field failed, since the values alone would read only true or
  // false.
  struct BoolField {
    const char* name;
    bool RuntimeParam::*field;
    bool initial;
  } bools[] = {
      {"canShowATT", &RuntimeParam::canShowATT, false},
      {"dailyClosed", &RuntimeParam::dailyClosed, false},
      {"dailyShown", &RuntimeParam::dailyShown, false},
      {"refreshCoinLabel", &RuntimeParam::refreshCoinLabel, false},
      {"firstGameAfterTutorial", &RuntimeParam::firstGameAfterTutorial, false},
      {"dailyClosedInFirstGame", &RuntimeParam::dailyClosedInFirstGame, false},
      {"notificationsScheduled", &RuntimeParam::notificationsScheduled, false},
      {"buttonsEnabled", &RuntimeParam::buttonsEnabled, true},
      {"coinsGiftVideoWatched", &RuntimeParam::coinsGiftVideoWatched, false},
      {"closeGameLayer", &RuntimeParam::closeGameLayer, false},
      {"waitingForAd", &RuntimeParam::waitingForAd, false},
      {"beforeOverRewardDone", &RuntimeParam::beforeOverRewardDone, false},
      {"coinsGiftDoublePending", &RuntimeParam::coinsGiftDoublePending, false},
      {"overDoublePending", &RuntimeParam::overDoublePending, false},
      {"gameCoinsCounted", &RuntimeParam::gameCoinsCounted, false},
      {"giftAddMoneyEffect", &RuntimeParam::giftAddMoneyEffect, false},
      {"giftBoxRewardPending", &RuntimeParam::giftBoxRewardPending, false},
      {"storeVideoRewardPending", &RuntimeParam::storeVideoRewardPending, false},
      {"firstMainSceneInit", &RuntimeParam::firstMainSceneInit, true},
      {"beforeOverOpen", &RuntimeParam::beforeOverOpen, false},
      {"coinGift1Open", &RuntimeParam::coinGift1Open, false},
      {"coinGift2Open", &RuntimeParam::coinGift2Open, false},
      {"coinsGiftOpen", &RuntimeParam::coinsGiftOpen, false},
      {"dailyOpen", &RuntimeParam::dailyOpen, false},
      {"gameCenterOpen", &RuntimeParam::gameCenterOpen, false},
      {"classicRunning", &RuntimeParam::classicRunning, false},
      {"helpPageOpen", &RuntimeParam::helpPageOpen, false},
      {"homeOpen", &RuntimeParam::homeOpen, false},
      {"overOpen", &RuntimeParam::overOpen, false},
      {"pauseOpen", &RuntimeParam::pauseOpen, false},
      {"rateOpen", &RuntimeParam::rateOpen, false},
      {"setOpen", &RuntimeParam::setOpen, false},
      {"storeOpen", &RuntimeParam::storeOpen, false},
      {"waitAdOpen", &RuntimeParam::waitAdOpen, false},
      {"singleRunning", &RuntimeParam::singleRunning, false},
      {"lockOpen", &RuntimeParam::lockOpen, false},
      {"tutorialOpen", &RuntimeParam::tutorialOpen, false},
      {"gameInputEnabled", &RuntimeParam::gameInputEnabled, true},
  };
  for (const auto& f : bools) EXPECT_EQ(p.*(f.field), f.initial) << f.name;

  // The same scheme for int fields. Not all of them start at 0: the number ranges are 1 to 7 and
  // storeVideoReward is 100, so zeroing the object would not be a correct reset.
  struct IntField {
    const char* name;
    int RuntimeParam::*field;
    int initial;
  } ints[] = {
      {"gameMode", &RuntimeParam::gameMode, 0},
      {"rewardPurpose", &RuntimeParam::rewardPurpose, 0},
      {"chosenGiftBox", &RuntimeParam::chosenGiftBox, 0},
      {"coinsGiftAmount", &RuntimeParam::coinsGiftAmount, 0},
      {"gameCoins", &RuntimeParam::gameCoins, 0},
      {"giftBoxReward", &RuntimeParam::giftBoxReward, 0},
      {"storeVideoReward", &RuntimeParam::storeVideoReward, 100},
      {"classicMaxNumber", &RuntimeParam::classicMaxNumber, 7},
      {"classicMinNumber", &RuntimeParam::classicMinNumber, 1},
      {"singleMaxNumber", &RuntimeParam::singleMaxNumber, 7},
      {"singleMinNumber", &RuntimeParam::singleMinNumber, 1},
      {"classicFinalScore", &RuntimeParam::classicFinalScore, 0},
      {"classicLaunchBest", &RuntimeParam::classicLaunchBest, 0},
      {"singleFinalScore", &RuntimeParam::singleFinalScore, 0},
      {"singleLaunchBest", &RuntimeParam::singleLaunchBest, 0},
  };
  for (const auto& f : ints) EXPECT_EQ(p.*(f.field), f.initial) << f.name;

  // The extra parentheses are needed: the preprocessor does not treat braces as grouping and would
  // split the list at its commas into more macro arguments.
  EXPECT_EQ(p.coinPackPending, (std::array<int, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(p.productPrices,
            (std::array<std::string, 7>{"$0.99", "$2.99", "$4.99", "$9.99", "$16.99", "$2.99", "$1.99"}));
}

TEST_F(RuntimeParamTest, FieldsStartWithTheirInitialValues) {
  {
    // The inner block ends this trace, so failures of the second half are not labelled with both
    // texts.
    SCOPED_TRACE("new instance");
    FreshRuntimeParam fresh;
    expectInitialValues(fresh);
  }
  SCOPED_TRACE("process instance after a reset");
  RuntimeParam* p = RuntimeParam::getInstance();
  // One or more fields of each type are changed (int, bool, pack counts, price texts), so the
  // reset has something to undo in all of them.
  p->gameMode = 1;
  p->buttonsEnabled = false;
  p->coinPackPending[2] = 3;
  p->productPrices[0] = "1,00 EUR";
  p->tutorialOpen = true;
  RuntimeParam::resetForTests();
  // The reset works in place: the address stays the same, so pointers taken earlier remain valid.
  EXPECT_EQ(p, RuntimeParam::getInstance());
  expectInitialValues(*p);
}

// A value unlike `v` for every type of field the table holds; a field of a
// new type fails to compile here until it gets one.
bool changed(bool v) {
  // The only other value a bool has.
  return !v;
}
// Any offset but 0 would do. For example 0 becomes 17, 7 becomes 24 and 100 becomes 117.
int changed(int v) {
  return v + 17;
}
// The array is taken by value, so the table's initial value stays intact for the later
// comparisons.
RuntimeParam::PackCounts changed(RuntimeParam::PackCounts v) {
  for (int& n : v) n += 3;
  return v;
}
// Appending keeps each text different from its start: "$0.99" becomes "$0.99 changed".
RuntimeParam::PriceTexts changed(RuntimeParam::PriceTexts v) {
  for (std::string& s : v) s += " changed";
  return v;
}

// Built from the field table: every field is in the dump under its name with
// its value of the moment, and resetForTests puts every one back.
TEST_F(RuntimeParamTest, EveryFieldIsDumpedAndReset) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  // The process-wide instance may carry values from an earlier test, so it is brought back to the
  // start first.
  RuntimeParam::resetForTests();
  std::set<std::string> names;
  // The lambda is generic because the fields have different types. It is instantiated once per
  // type, and that picks the matching changed overload.
  RuntimeParam::forEachField([&](const auto& field) {
    // insert reports false in second when the name is already in the set. A repeated name would
    // also share one entry in the dump and hide a field.
    EXPECT_TRUE(names.insert(field.name).second) << "listed twice: " << field.name;
    rp->*field.member = changed(field.initial);
  });
  const nlohmann::json changedDump = dumpRuntimeParam();
  // Equal sizes alone do not prove equal names. Together with the lookup of each name below they
  // do: nothing is missing, so nothing can be extra.
  EXPECT_EQ(changedDump.size(), names.size()) << "the dump holds the fields and nothing else";
  RuntimeParam::resetForTests();
  const nlohmann::json resetDump = dumpRuntimeParam();
  RuntimeParam::forEachField([&](const auto& field) {
    SCOPED_TRACE(field.name);
    // value() returns the given null for a missing name instead of throwing, and null differs from
    // every expected value, so a field left out of the dump fails here under its own name.
    EXPECT_EQ(changedDump.value(field.name, nlohmann::json()), nlohmann::json(changed(field.initial)));
    // The field itself is checked besides the dump, so a dump that did not follow the instance
    // could not hide a failed reset.
    EXPECT_EQ(rp->*field.member, field.initial);
    EXPECT_EQ(resetDump.value(field.name, nlohmann::json()), nlohmann::json(field.initial));
  });
}

// What a fresh start dumps for a few fields, written out apart from the
// table, and the table's order at both ends.
TEST_F(RuntimeParamTest, TableHoldsTheGamesInitialValuesInDeclarationOrder) {
  RuntimeParam::resetForTests();
  const nlohmann::json d = dumpRuntimeParam();
  // The previous test takes its expectations from the table and would accept a wrong initial value
  // there. These are written by hand so that such a change is noticed.
  const std::pair<const char*, nlohmann::json> expected[] = {
      {"canShowATT", false},
      {"buttonsEnabled", true},
      {"gameMode", 0},
      {"storeVideoReward", 100},
      {"firstMainSceneInit", true},
      {"classicMaxNumber", 7},
      {"singleMinNumber", 1},
      {"coinPackPending", {0, 0, 0, 0, 0}},
      {"productPrices", {"$0.99", "$2.99", "$4.99", "$9.99", "$16.99", "$2.99", "$1.99"}},
      {"tutorialOpen", false},
      {"gameInputEnabled", true},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(d.value(name, nlohmann::json()), value) << name;

  std::vector<std::string> order;
  RuntimeParam::forEachField([&](const auto& field) { order.emplace_back(field.name); });
  // front() and back() on an empty vector are undefined, so the test has to stop here if the table
  // lists nothing.
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "canShowATT");
  EXPECT_EQ(order.back(), "gameInputEnabled");
}

TEST_F(RuntimeParamTest, OneInstanceAndTheTrackingFlagAccessors) {
  RuntimeParam* a = RuntimeParam::getInstance();
  EXPECT_EQ(a, RuntimeParam::getInstance());
  // The instance is shared by the process, so the flag is put back at the end of the test.
  bool saved = a->getCanShowATT();
  // Each accessor against the field itself, not against the other one.
  for (bool value : {true, false, true}) {
    // Traced for true: the setter must make the field true, then the field is set to false
    // directly and the getter must return false. Two accessors that agreed on some other variable
    // would fail both checks.
    a->setCanShowATT(value);
    EXPECT_EQ(a->canShowATT, value) << "set " << value;
    a->canShowATT = !value;
    EXPECT_EQ(a->getCanShowATT(), !value) << "field " << !value;
  }
  a->setCanShowATT(saved);
}

TEST_F(RuntimeParamTest, KeyTableAndAFreshInstall) {
  std::set<std::string> names;
  // A set drops repeated names, so with one duplicate it would be one entry smaller than the
  // table.
  for (const KeyInfo& k : kAllKeys) names.insert(k.name);
  EXPECT_EQ(names.size(), kAllKeys.size()) << "duplicate key names";
  // The 43 keys with their types, in the order the data reset deletes them.
  using T = KeyType;
  // Compared as a vector, so a key that moves fails the test just as a missing key or a changed
  // type does. When a key is added to the table, this list needs it at the same position.
  const std::vector<std::pair<std::string, KeyType>> expected = {
      {"beforeMaxScore", T::Int},
      {"maxscore", T::Int},
      {"score", T::Int},
      {"rollback_help", T::Bool},
      {"money", T::Int},
      {"rollback_useCount", T::Int},
      {"rollback_all_useCount", T::Int},
      {"chuizi_help", T::Bool},
      {"maxNumber", T::Int},
      {"giftboxTimeCount", T::Int},
      {"progressbar_count", T::Int},
      {"chuizi_useCount", T::Int},
      {"chuizi_all_useCount", T::Int},
      {"beforeMaxScore_single", T::Int},
      {"open_single", T::Bool},
      {"score_single", T::Int},
      {"rollback_useCount_single", T::Int},
      {"delete_help", T::Bool},
      {"delete_useCount", T::Int},
      {"delete_all_useCount", T::Int},
      {"maxNumber_single", T::Int},
      {"jiaocheng", T::Bool},
      {"firstGame_time", T::Int},
      {"lastGame_time", T::Int},
      {"gameTimeCount", T::Int},
      {"GameCount", T::Int},
      {"clickRate", T::Bool},
      {"bgmusic", T::Bool},
      {"shengyin", T::Bool},
      {"single_unlock", T::Bool},
      {"overgame_count", T::Int},
      {"overgame_single_count", T::Int},
      {"store_youjiang_TimeCount", T::Int},
      {"store_bofangshiping", T::Bool},
      {"NoADS", T::Bool},
      {"2coins", T::Bool},
      {"maxscore_single", T::Int},
      {"lingqujiangli_xiawu", T::Bool},
      {"lingqujiangli_shangwu", T::Bool},
      {"beforetime", T::Int},
      {"replay_general", T::Bool},
      {"replay_single", T::Bool},
      {"songjinbi_ceshi", T::None},
  };
  std::vector<std::pair<std::string, KeyType>> table;
  for (const KeyInfo& k : kAllKeys) table.emplace_back(k.name, k.type);
  EXPECT_EQ(table, expected);
  // The same keys are looked up by name. The null check has to be an ASSERT, because the next line
  // reads through the pointer.
  for (const auto& [name, type] : expected) {
    const KeyInfo* k = findKey(name);
    ASSERT_NE(k, nullptr) << name;
    EXPECT_EQ(k->type, type) << name;
  }
  // An unknown name gives a null pointer, which callers of findKey have to expect.
  EXPECT_EQ(findKey("nonsense"), nullptr);

  // A fresh install reads every key as false or 0: music and effects on, no
  // tutorial, no coins, no best score.
  for (const KeyInfo& k : kAllKeys) {
    // Both getters are tried on each key whatever its declared type. Nothing has been written yet,
    // so this shows the defaults for absent keys. "bgmusic" and "shengyin" store the off state,
    // which is why false means that sound is on.
    EXPECT_FALSE(store().getBool(k.name)) << k.name;
    EXPECT_EQ(store().getInt(k.name), 0) << k.name;
  }
}

// overRefreshParam clears only the finished mode's state.
TEST_F(RuntimeParamTest, OverRefreshParamResetsOnlyTheCurrentMode) {
  // The two rows mirror each other: what one mode must clear, the other must leave alone. A key
  // added to a mode's state belongs in intKeys of its own row and in otherIntKeys of the other.
  struct Mode {
    int gameMode;
    const char* boardFile;
    const char* otherBoardFile;
    std::vector<eng::IntKey> intKeys;       // set to 0
    eng::BoolKey replayKey;                 // set to false
    std::vector<eng::IntKey> otherIntKeys;  // untouched
    eng::BoolKey otherReplayKey;
  } modes[] = {
      {0,
       "data.txt",
       "single.txt",
       {kKeyScore, kKeyRollbackUseCount, kKeyChuiziUseCount},
       kKeyReplayGeneral,
       {kKeyScoreSingle, kKeyRollbackUseCountSingle, kKeyDeleteUseCount},
       kKeyReplaySingle},
      {1,
       "single.txt",
       "data.txt",
       {kKeyScoreSingle, kKeyRollbackUseCountSingle, kKeyDeleteUseCount},
       kKeyReplaySingle,
       {kKeyScore, kKeyRollbackUseCount, kKeyChuiziUseCount},
       kKeyReplayGeneral},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.gameMode);
    // A separate object per row keeps the number ranges apart. The store and the two files are
    // shared between the rows, so they are filled again below.
    FreshRuntimeParam p;
    p.gameMode = m.gameMode;
    // 12 and 4 differ from the initial 7 and 1, so a range that was reset can be told from one
    // left alone.
    p.classicMaxNumber = p.singleMaxNumber = 12;
    p.classicMinNumber = p.singleMinNumber = 4;
    dir_.put("data.txt", "[]");
    dir_.put("single.txt", "[]");
    // Ascending values give each key its own number: the three keys of the finished mode get 11 to
    // 13, the three of the other mode 14 to 16. Keys mixed up with one another would then show.
    int v = 11;
    for (eng::IntKey k : m.intKeys) store().setInt(k, v++);
    for (eng::IntKey k : m.otherIntKeys) store().setInt(k, v++);
    store().setBool(m.replayKey, true);
    store().setBool(m.otherReplayKey, true);
    // Best score and coins belong to the player, not to one game, and must survive the end of it.
    store().setInt(kKeyMaxScore, 900);
    store().setInt(kKeyMoney, 50);

    p.overRefreshParam();

    EXPECT_FALSE(std::filesystem::exists(dir_ / m.boardFile));
    EXPECT_TRUE(std::filesystem::exists(dir_ / m.otherBoardFile));
    for (eng::IntKey k : m.intKeys) {
      // The keys must be written as 0, not removed. getInt returns 0 for an absent key too, so
      // only has() can tell the two apart.
      EXPECT_TRUE(store().has(k)) << k.name();
      EXPECT_EQ(store().getInt(k), 0) << k.name();
    }
    // Counting resumes where the other mode's values began: 11 + 3 = 14, so the untouched keys are
    // expected to read 14, 15 and 16.
    v = 11 + static_cast<int>(m.intKeys.size());
    for (eng::IntKey k : m.otherIntKeys) EXPECT_EQ(store().getInt(k), v++) << k.name();
    EXPECT_FALSE(store().getBool(m.replayKey));
    // As with the int keys, the flag is stored as false and not deleted.
    EXPECT_TRUE(store().has(m.replayKey));
    EXPECT_TRUE(store().getBool(m.otherReplayKey));
    EXPECT_EQ(store().getInt(kKeyMaxScore), 900);
    EXPECT_EQ(store().getInt(kKeyMoney), 50);
    // Mode 0 is the classic one: its range returns to 1 to 7 while the single range stays 4 to 12.
    // In mode 1 it is the other way round.
    const bool classic = m.gameMode == 0;
    EXPECT_EQ(p.classicMaxNumber, classic ? 7 : 12);
    EXPECT_EQ(p.classicMinNumber, classic ? 1 : 4);
    EXPECT_EQ(p.singleMaxNumber, classic ? 12 : 7);
    EXPECT_EQ(p.singleMinNumber, classic ? 4 : 1);

    // Again with the board file already gone: no error, same result.
    p.overRefreshParam();
    EXPECT_TRUE(std::filesystem::exists(dir_ / m.otherBoardFile));
  }
}

TEST_F(RuntimeParamTest, EffectsPlayTheirFileOnlyWhileSoundIsOn) {
  // The play functions are static members, so a plain function pointer is enough to run them all
  // through one loop.
  struct Effect {
    void (*play)();
    const char* file;
  } effects[] = {
      {&RuntimeParam::playBtnEffect, "Ogg/audio_btn.ogg"},
      {&RuntimeParam::playTapEffect, "Ogg/audio_tap.ogg"},
      {&RuntimeParam::playDragEffect, "Ogg/audio_drag.ogg"},
      {&RuntimeParam::playPutEffect, "Ogg/audio_put.ogg"},
      {&RuntimeParam::playNoputEffect, "Ogg/audio_noput.ogg"},
      {&RuntimeParam::playAddEffect, "Ogg/audio_add.ogg"},
      {&RuntimeParam::playCombo1Effect, "Ogg/audio_combo1.ogg"},
      {&RuntimeParam::playCombo2Effect, "Ogg/audio_combo2.ogg"},
      {&RuntimeParam::playNoworkEffect, "Ogg/audio_nowork.ogg"},
      {&RuntimeParam::playFailedEffect, "Ogg/audio_failed.ogg"},
      {&RuntimeParam::playShareEffect, "Ogg/audio_share.ogg"},
      {&RuntimeParam::playNewrecordEffect, "Ogg/audio_newrecord.ogg"},
      {&RuntimeParam::playChuiziEffect, "Ogg/pop.ogg"},
      {&RuntimeParam::playRollbackEffect, "Ogg/back.ogg"},
      {&RuntimeParam::playLackCoinEffect, "Ogg/lack_coin.ogg"},
      {&RuntimeParam::playAddCoinEffect, "Ogg/add_coin.ogg"},
      {&RuntimeParam::playBeginGameEffect, "Ogg/transfer.ogg"},
      {&RuntimeParam::playDeleteEffect, "Ogg/throw.ogg"},
      {&RuntimeParam::playOpenGiftBoxEffect, "Ogg/reward.ogg"},
  };
  for (const Effect& e : effects) {
    store().remove(kKeyShengyin);  // absent: effects on
    e.play();
    auto played = sounds();
    // Exactly one request per call. This is an ASSERT because the next lines read the first
    // element.
    ASSERT_EQ(played.size(), 1u) << e.file;
    EXPECT_EQ(played[0].kind, "effect");
    EXPECT_EQ(played[0].path, e.file);

    // The key holds the off state, so true silences effects. The function must then make no
    // request at all, which also leaves the queue empty for the next row.
    store().setBool(kKeyShengyin, true);
    e.play();
    EXPECT_TRUE(sounds().empty()) << e.file << " played with effects off";
  }
}

TEST_F(RuntimeParamTest, SoundSwitchClickIsSilentTurningOnAndAudibleTurningOff) {
  // The button clicks first, then flips the switch.
  store().setBool(kKeyShengyin, true);
  // The click reads the switch as it is before the flip. Effects are still off at this point, so
  // it makes no request, even though they are on a moment later.
  RuntimeParam::playBtnEffect();
  // The return value is the new state as "on", the opposite of what is stored: true here goes with
  // false in the store.
  EXPECT_TRUE(RuntimeParam::toggleSoundSwitch());
  EXPECT_FALSE(store().getBool(kKeyShengyin));
  EXPECT_TRUE(sounds().empty());

  RuntimeParam::playBtnEffect();
  EXPECT_FALSE(RuntimeParam::toggleSoundSwitch());
  EXPECT_TRUE(store().getBool(kKeyShengyin));
  // The click was made while effects were still on. One request in total also shows that the
  // switch adds no sound of its own.
  EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(RuntimeParamTest, MusicRules) {
  using Kinds = std::vector<std::string>;
  // requests lists the expected audio calls in order. With the music off, the launch still loads
  // the track and pauses it, so that turning the switch on later needs just a resume.
  struct Rule {
    const char* what;
    void (*apply)();
    bool musicOff;  // "bgmusic"
    Kinds requests;
    bool playingAfter;
  } rules[] = {
      {"launch, music on", &RuntimeParam::startBgMusicAtLaunch, false, {"music", "resume"}, true},
      {"launch, music off", &RuntimeParam::startBgMusicAtLaunch, true, {"music", "pause"}, false},
      {"foreground, music on", &RuntimeParam::resumeBgMusicIfOn, false, {"resume"}, true},
      {"foreground, music off", &RuntimeParam::resumeBgMusicIfOn, true, {}, false},
      {"settings open, music on", &RuntimeParam::syncBgMusicWithSwitch, false, {"resume"}, true},
      {"settings open, music off", &RuntimeParam::syncBgMusicWithSwitch, true, {"pause"}, false},
      {"background, music on", &RuntimeParam::pauseBgMusic, false, {"pause"}, false},
      {"resume ignores the switch", &RuntimeParam::resumeBgMusic, true, {"resume"}, true},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.what);
    // Music started and paused, as after going to the background.
    AudioEngine::instance().playBackgroundMusic(RuntimeParam::kBgMusicFile, true);
    // Starting from paused makes the final playing state meaningful: it can become true only if
    // the rule itself resumes or starts the music.
    AudioEngine::instance().pauseBackgroundMusic();
    // Drops the start and pause made above, which would otherwise be counted among the rule's own
    // requests.
    sounds();
    store().setBool(kKeyBgmusic, r.musicOff);
    r.apply();
    Kinds kinds;
    for (const auto& s : sounds()) kinds.push_back(s.kind);
    // Order matters here: pausing before the track is started would leave it playing.
    EXPECT_EQ(kinds, r.requests);
    EXPECT_EQ(AudioEngine::instance().isBackgroundMusicPlaying(), r.playingAfter);
  }

  // The launch starts the one looping track.
  store().setBool(kKeyBgmusic, false);
  RuntimeParam::startBgMusicAtLaunch();
  // The launch asks for the track before it resumes, so the first request is the one that carries
  // the file name.
  EXPECT_EQ(sounds().front().path, "Ogg/bgm.ogg");
}

TEST_F(RuntimeParamTest, MusicSwitchFlipsAndFollows) {
  // A track has to be started first, or the pause and resume below would have nothing to act on.
  RuntimeParam::playBgMusic();
  // offBefore and onAfter are equal in both rows, because flipping a stored "off" yields "on". The
  // first press finds false (music on), stores true, returns false and pauses. The second finds
  // true, stores false, returns true and resumes.
  struct Press {
    bool offBefore;
    bool onAfter;
    const char* request;
  } presses[] = {{false, false, "pause"}, {true, true, "resume"}};
  for (const Press& p : presses) {
    store().setBool(kKeyBgmusic, p.offBefore);
    // Forgets the requests made so far, so that the single one expected below comes from the
    // press.
    sounds();
    EXPECT_EQ(RuntimeParam::toggleBgMusicSwitch(), p.onAfter);
    EXPECT_EQ(store().getBool(kKeyBgmusic), !p.onAfter);
    auto s = sounds();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].kind, p.request);
    // In the second row the music is paused from the first, so playing again shows that the resume
    // took effect.
    EXPECT_EQ(AudioEngine::instance().isBackgroundMusicPlaying(), p.onAfter);
  }
}

}  // namespace
