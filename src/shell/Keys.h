#pragma once
#include <array>
#include <string_view>

#include "io/SettingKey.h"

// The game's persistent settings keys, each typed with what it holds, so an
// integer key cannot be read as a flag (see eng::SettingKey). Absent keys
// read false (bool) or 0 (int). "bgmusic" and "shengyin" are inverted
// switches: true means off. Dates are YYYYMMDD, times of day HHMMSS, both
// local.

inline constexpr eng::IntKey kKeyBeforeMaxScore{"beforeMaxScore"};
inline constexpr eng::IntKey kKeyMaxScore{"maxscore"};
inline constexpr eng::IntKey kKeyScore{"score"};
inline constexpr eng::BoolKey kKeyRollbackHelp{"rollback_help"};
inline constexpr eng::IntKey kKeyMoney{"money"};
inline constexpr eng::IntKey kKeyRollbackUseCount{"rollback_useCount"};
inline constexpr eng::IntKey kKeyRollbackAllUseCount{"rollback_all_useCount"};
inline constexpr eng::BoolKey kKeyChuiziHelp{"chuizi_help"};
inline constexpr eng::IntKey kKeyMaxNumber{"maxNumber"};
inline constexpr eng::IntKey kKeyGiftboxTimeCount{"giftboxTimeCount"};
inline constexpr eng::IntKey kKeyProgressbarCount{"progressbar_count"};
inline constexpr eng::IntKey kKeyChuiziUseCount{"chuizi_useCount"};
inline constexpr eng::IntKey kKeyChuiziAllUseCount{"chuizi_all_useCount"};
inline constexpr eng::IntKey kKeyBeforeMaxScoreSingle{"beforeMaxScore_single"};
inline constexpr eng::BoolKey kKeyOpenSingle{"open_single"};
inline constexpr eng::IntKey kKeyScoreSingle{"score_single"};
inline constexpr eng::IntKey kKeyRollbackUseCountSingle{"rollback_useCount_single"};
inline constexpr eng::BoolKey kKeyDeleteHelp{"delete_help"};
inline constexpr eng::IntKey kKeyDeleteUseCount{"delete_useCount"};
inline constexpr eng::IntKey kKeyDeleteAllUseCount{"delete_all_useCount"};
inline constexpr eng::IntKey kKeyMaxNumberSingle{"maxNumber_single"};
inline constexpr eng::BoolKey kKeyJiaocheng{"jiaocheng"};
inline constexpr eng::IntKey kKeyFirstGameTime{"firstGame_time"};
inline constexpr eng::IntKey kKeyLastGameTime{"lastGame_time"};
inline constexpr eng::IntKey kKeyGameTimeCount{"gameTimeCount"};
inline constexpr eng::IntKey kKeyGameCount{"GameCount"};
inline constexpr eng::BoolKey kKeyClickRate{"clickRate"};
inline constexpr eng::BoolKey kKeyBgmusic{"bgmusic"};
inline constexpr eng::BoolKey kKeyShengyin{"shengyin"};
inline constexpr eng::BoolKey kKeySingleUnlock{"single_unlock"};
inline constexpr eng::IntKey kKeyOvergameCount{"overgame_count"};
inline constexpr eng::IntKey kKeyOvergameSingleCount{"overgame_single_count"};
inline constexpr eng::IntKey kKeyStoreYoujiangTimeCount{"store_youjiang_TimeCount"};
inline constexpr eng::BoolKey kKeyStoreBofangshiping{"store_bofangshiping"};
inline constexpr eng::BoolKey kKeyNoADS{"NoADS"};
inline constexpr eng::BoolKey kKeyTwoCoins{"2coins"};
inline constexpr eng::IntKey kKeyMaxScoreSingle{"maxscore_single"};
inline constexpr eng::BoolKey kKeyLingqujiangliXiawu{"lingqujiangli_xiawu"};
inline constexpr eng::BoolKey kKeyLingqujiangliShangwu{"lingqujiangli_shangwu"};
inline constexpr eng::IntKey kKeyBeforetime{"beforetime"};
inline constexpr eng::BoolKey kKeyReplayGeneral{"replay_general"};
inline constexpr eng::BoolKey kKeyReplaySingle{"replay_single"};
// Only ever deleted by the data reset; nothing reads or writes it.
inline constexpr eng::RemoveOnlyKey kKeySongjinbiCeshi{"songjinbi_ceshi"};

// The digests that tie each mode's saved board file to the score saved with
// it, and the pair before (see board/SavedGame.h). Not among kAllKeys: the
// data reset removes them after the board files.
inline constexpr eng::IntKey kKeyScoreBoardDigest{"score_boardDigest"};
inline constexpr eng::IntKey kKeyScorePrevious{"score_previous"};
inline constexpr eng::IntKey kKeyScorePreviousBoardDigest{"score_previousBoardDigest"};
inline constexpr eng::IntKey kKeyScoreSingleBoardDigest{"score_single_boardDigest"};
inline constexpr eng::IntKey kKeyScoreSinglePrevious{"score_single_previous"};
inline constexpr eng::IntKey kKeyScoreSinglePreviousBoardDigest{"score_single_previousBoardDigest"};
inline constexpr std::array<eng::IntKey, 6> kSavedGameKeys{
    kKeyScoreBoardDigest,       kKeyScorePrevious,       kKeyScorePreviousBoardDigest,
    kKeyScoreSingleBoardDigest, kKeyScoreSinglePrevious, kKeyScoreSinglePreviousBoardDigest,
};

// What a key holds. `None` is a key that is only ever deleted.
enum class KeyType { Bool, Int, None };

// A key's name and type, taken from its typed constant.
struct KeyInfo {
  constexpr KeyInfo(eng::IntKey key) : name(key.name()), type(KeyType::Int) {}
  constexpr KeyInfo(eng::BoolKey key) : name(key.name()), type(KeyType::Bool) {}
  constexpr KeyInfo(eng::RemoveOnlyKey key) : name(key.name()), type(KeyType::None) {}
  const char* name;
  KeyType type;
};

// Every persistent key, in the order the data reset deletes them; each
// entry's type is its constant's. A KeyInfo exists only made from a
// constant, so the list cannot hold fewer entries than its size.
inline constexpr std::array<KeyInfo, 43> kAllKeys{
    kKeyBeforeMaxScore,
    kKeyMaxScore,
    kKeyScore,
    kKeyRollbackHelp,
    kKeyMoney,
    kKeyRollbackUseCount,
    kKeyRollbackAllUseCount,
    kKeyChuiziHelp,
    kKeyMaxNumber,
    kKeyGiftboxTimeCount,
    kKeyProgressbarCount,
    kKeyChuiziUseCount,
    kKeyChuiziAllUseCount,
    kKeyBeforeMaxScoreSingle,
    kKeyOpenSingle,
    kKeyScoreSingle,
    kKeyRollbackUseCountSingle,
    kKeyDeleteHelp,
    kKeyDeleteUseCount,
    kKeyDeleteAllUseCount,
    kKeyMaxNumberSingle,
    kKeyJiaocheng,
    kKeyFirstGameTime,
    kKeyLastGameTime,
    kKeyGameTimeCount,
    kKeyGameCount,
    kKeyClickRate,
    kKeyBgmusic,
    kKeyShengyin,
    kKeySingleUnlock,
    kKeyOvergameCount,
    kKeyOvergameSingleCount,
    kKeyStoreYoujiangTimeCount,
    kKeyStoreBofangshiping,
    kKeyNoADS,
    kKeyTwoCoins,
    kKeyMaxScoreSingle,
    kKeyLingqujiangliXiawu,
    kKeyLingqujiangliShangwu,
    kKeyBeforetime,
    kKeyReplayGeneral,
    kKeyReplaySingle,
    kKeySongjinbiCeshi,
};

// The entry of `name` in kAllKeys; null when it is not a game key.
constexpr const KeyInfo* findKey(std::string_view name) {
  for (const KeyInfo& k : kAllKeys) {
    if (std::string_view(k.name) == name) return &k;
  }
  return nullptr;
}
