/*
 * Decides from two stored values whether to ask for a rating; the rule itself reads no storage.
 */
#include "screens/RatePromptRule.h"

#include "io/SettingsStore.h"
#include "shell/Keys.h"

bool ratePromptDue(int overgameCount, bool clickRate) {
  return overgameCount % 5 == 2 && !clickRate;
}

bool ratePromptDueNow() {
  const eng::SettingsStore& store = eng::SettingsStore::instance();
  return ratePromptDue(store.getInt(kKeyOvergameCount), store.getBool(kKeyClickRate));
}
