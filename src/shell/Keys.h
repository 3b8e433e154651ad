#pragma once
#include <array>
#include <string_view>

// The names of the game's persistent settings keys. Absent keys read false
// (bool) or 0 (int). "bgmusic" and "shengyin" are inverted switches: true
// means off. Dates are YYYYMMDD, times of day HHMMSS, both local.

inline constexpr const char* kKeyBeforeMaxScore = "beforeMaxScore";
inline constexpr const char* kKeyMaxScore = "maxscore";
inline constexpr const char* kKeyScore = "score";
inline constexpr const char* kKeyRollbackHelp = "rollback_help";
inline constexpr const char* kKeyMoney = "money";
inline constexpr const char* kKeyRollbackUseCount = "rollback_useCount";
inline constexpr const char* kKeyRollbackAllUseCount = "rollback_all_useCount";
inline constexpr const char* kKeyChuiziHelp = "chuizi_help";
inline constexpr const char* kKeyMaxNumber = "maxNumber";
inline constexpr const char* kKeyGiftboxTimeCount = "giftboxTimeCount";
inline constexpr const char* kKeyProgressbarCount = "progressbar_count";
inline constexpr const char* kKeyChuiziUseCount = "chuizi_useCount";
inline constexpr const char* kKeyChuiziAllUseCount = "chuizi_all_useCount";
inline constexpr const char* kKeyBeforeMaxScoreSingle = "beforeMaxScore_single";
inline constexpr const char* kKeyOpenSingle = "open_single";
inline constexpr const char* kKeyScoreSingle = "score_single";
inline constexpr const char* kKeyRollbackUseCountSingle = "rollback_useCount_single";
inline constexpr const char* kKeyDeleteHelp = "delete_help";
inline constexpr const char* kKeyDeleteUseCount = "delete_useCount";
inline constexpr const char* kKeyDeleteAllUseCount = "delete_all_useCount";
inline constexpr const char* kKeyMaxNumberSingle = "maxNumber_single";
inline constexpr const char* kKeyJiaocheng = "jiaocheng";
inline constexpr const char* kKeyFirstGameTime = "firstGame_time";
inline constexpr const char* kKeyLastGameTime = "lastGame_time";
inline constexpr const char* kKeyGameTimeCount = "gameTimeCount";
inline constexpr const char* kKeyGameCount = "GameCount";
inline constexpr const char* kKeyClickRate = "clickRate";
inline constexpr const char* kKeyBgmusic = "bgmusic";
inline constexpr const char* kKeyShengyin = "shengyin";
inline constexpr const char* kKeySingleUnlock = "single_unlock";
inline constexpr const char* kKeyOvergameCount = "overgame_count";
inline constexpr const char* kKeyOvergameSingleCount = "overgame_single_count";
inline constexpr const char* kKeyStoreYoujiangTimeCount = "store_youjiang_TimeCount";
inline constexpr const char* kKeyStoreBofangshiping = "store_bofangshiping";
inline constexpr const char* kKeyNoADS = "NoADS";
inline constexpr const char* kKeyTwoCoins = "2coins";
inline constexpr const char* kKeyMaxScoreSingle = "maxscore_single";
inline constexpr const char* kKeyLingqujiangliXiawu = "lingqujiangli_xiawu";
inline constexpr const char* kKeyLingqujiangliShangwu = "lingqujiangli_shangwu";
inline constexpr const char* kKeyBeforetime = "beforetime";
inline constexpr const char* kKeyReplayGeneral = "replay_general";
inline constexpr const char* kKeyReplaySingle = "replay_single";
// Only ever deleted by the data reset; nothing reads or writes it.
inline constexpr const char* kKeySongjinbiCeshi = "songjinbi_ceshi";

// What a key holds. `None` is a key that is only ever deleted.
enum class KeyType { Bool, Int, None };

struct KeyInfo {
  const char* name;
  KeyType type;
};

// Every persistent key with its type, in the order the data reset deletes
// them.
inline constexpr std::array<KeyInfo, 43> kAllKeys{{
    {kKeyBeforeMaxScore, KeyType::Int},
    {kKeyMaxScore, KeyType::Int},
    {kKeyScore, KeyType::Int},
    {kKeyRollbackHelp, KeyType::Bool},
    {kKeyMoney, KeyType::Int},
    {kKeyRollbackUseCount, KeyType::Int},
    {kKeyRollbackAllUseCount, KeyType::Int},
    {kKeyChuiziHelp, KeyType::Bool},
    {kKeyMaxNumber, KeyType::Int},
    {kKeyGiftboxTimeCount, KeyType::Int},
    {kKeyProgressbarCount, KeyType::Int},
    {kKeyChuiziUseCount, KeyType::Int},
    {kKeyChuiziAllUseCount, KeyType::Int},
    {kKeyBeforeMaxScoreSingle, KeyType::Int},
    {kKeyOpenSingle, KeyType::Bool},
    {kKeyScoreSingle, KeyType::Int},
    {kKeyRollbackUseCountSingle, KeyType::Int},
    {kKeyDeleteHelp, KeyType::Bool},
    {kKeyDeleteUseCount, KeyType::Int},
    {kKeyDeleteAllUseCount, KeyType::Int},
    {kKeyMaxNumberSingle, KeyType::Int},
    {kKeyJiaocheng, KeyType::Bool},
    {kKeyFirstGameTime, KeyType::Int},
    {kKeyLastGameTime, KeyType::Int},
    {kKeyGameTimeCount, KeyType::Int},
    {kKeyGameCount, KeyType::Int},
    {kKeyClickRate, KeyType::Bool},
    {kKeyBgmusic, KeyType::Bool},
    {kKeyShengyin, KeyType::Bool},
    {kKeySingleUnlock, KeyType::Bool},
    {kKeyOvergameCount, KeyType::Int},
    {kKeyOvergameSingleCount, KeyType::Int},
    {kKeyStoreYoujiangTimeCount, KeyType::Int},
    {kKeyStoreBofangshiping, KeyType::Bool},
    {kKeyNoADS, KeyType::Bool},
    {kKeyTwoCoins, KeyType::Bool},
    {kKeyMaxScoreSingle, KeyType::Int},
    {kKeyLingqujiangliXiawu, KeyType::Bool},
    {kKeyLingqujiangliShangwu, KeyType::Bool},
    {kKeyBeforetime, KeyType::Int},
    {kKeyReplayGeneral, KeyType::Bool},
    {kKeyReplaySingle, KeyType::Bool},
    {kKeySongjinbiCeshi, KeyType::None},
}};
static_assert(kAllKeys.back().name != nullptr, "kAllKeys lists fewer keys than its size");

// The entry of `name` in kAllKeys; null when it is not a game key.
constexpr const KeyInfo* findKey(std::string_view name) {
  for (const KeyInfo& k : kAllKeys) {
    if (std::string_view(k.name) == name) return &k;
  }
  return nullptr;
}
