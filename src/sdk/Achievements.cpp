/*
 * Works out from the stored counters, flags and best scores which achievement rows are reached,
 * and reports them through MySdkTool. submitAchievements() walks the rows in order, using
 * reportThreshold() for the counter rows and report() for the others; both end in achievementId(),
 * which turns a row into its id. No state is kept here.
 */
#include "sdk/Achievements.h"

#include <algorithm>

#include "io/SettingsStore.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkConfig.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"

namespace {

// `count` is needed because a group with three limits leaves limits[3] at zero: without it the
// group starting at row 25 would also report row 28 for any value from 0 up.
struct Threshold {
  eng::IntKey key;
  int firstRow;
  int limits[4];
  int count;
};

// Rows whose condition is "the key's value is at least the limit".
constexpr Threshold kThresholds[] = {
    {kKeyOvergameCount, 12, {10, 100, 500, 1000}, 4},    {kKeyChuiziAllUseCount, 25, {5, 20, 50}, 3},
    {kKeyRollbackAllUseCount, 28, {5, 20, 50}, 3},       {kKeyDeleteAllUseCount, 31, {5, 50, 100}, 3},
    {kKeyOvergameSingleCount, 35, {1, 10, 100, 500}, 4},
};

constexpr int kBestScoreLimits[] = {1000, 3000, 5000, 10000, 15000, 20000, 30000};

void report(int row) {
  MySdkTool::getMySdkTool()->ReportAchievement(achievementId(row));
}

void reportThreshold(const Threshold& t) {
  const int value = eng::SettingsStore::instance().getInt(t.key);
  for (int i = 0; i < t.count; ++i) {
    // Reached limits add up: a value of 120 against 10, 100, 500, 1000 reports rows 12 and 13.
    if (value >= t.limits[i]) report(t.firstRow + i);
  }
}

}  // namespace

const char* achievementId(int row) {
  // Rows count from 1 and the table from 0, so row 1 reads entry 0.
  if (row < 1 || row > static_cast<int>(sdkconfig::kAchievementIds.size())) return "";
  return sdkconfig::kAchievementIds[static_cast<std::size_t>(row - 1)];
}

void submitAchievements() {
  const auto& store = eng::SettingsStore::instance();
  const RuntimeParam* rp = RuntimeParam::getInstance();

  // Rows 1-11: a highest tile of exactly 8..18 in either mode.
  for (int number = 8; number <= 18; ++number) {
    // The match is exact: a highest tile of 12 reports row 5 and none of the rows below it.
    if (rp->classicMaxNumber == number || rp->singleMaxNumber == number) report(number - 7);
  }
  reportThreshold(kThresholds[0]);  // rows 12-15
  // Rows 16-22: the best score of either mode, stored or reached this launch.
  const int best = std::max(
      {store.getInt(kKeyMaxScore), rp->classicLaunchBest, store.getInt(kKeyMaxScoreSingle), rp->singleLaunchBest});
  // The bound has to equal the length of kBestScoreLimits. A best of 5200 passes 1000, 3000 and
  // 5000, giving rows 16 to 18.
  for (int i = 0; i < 7; ++i) {
    if (best >= kBestScoreLimits[i]) report(16 + i);
  }
  if (store.getBool(kKeyJiaocheng)) report(23);
  if (store.getBool(kKeyClickRate)) report(24);
  reportThreshold(kThresholds[1]);  // rows 25-27
  reportThreshold(kThresholds[2]);  // rows 28-30
  reportThreshold(kThresholds[3]);  // rows 31-33
  if (store.getBool(kKeySingleUnlock)) report(34);
  reportThreshold(kThresholds[4]);  // rows 35-38
}
