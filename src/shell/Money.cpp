/*
 * Does the coin arithmetic straight on the settings store: credit adds through the clamping sum,
 * while debit tests the balance before it subtracts.
 */
#include "shell/Money.h"

#include <climits>
#include <cstdint>

#include "io/SettingsStore.h"
#include "shell/Keys.h"

int Money::balance() {
  return eng::SettingsStore::instance().getInt(kKeyMoney);
}

int Money::credit(int amount) {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  const int before = store.getInt(kKeyMoney);
  if (amount <= 0) return before;
  const int after = sum(before, amount);
  store.setInt(kKeyMoney, after);
  return after;
}

bool Money::debit(int amount) {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  const int before = store.getInt(kKeyMoney);
  // An exact match passes: 50 taken from 50 leaves 0.
  if (amount < 0 || before < amount) return false;
  store.setInt(kKeyMoney, before - amount);
  return true;
}

int Money::sum(int a, int b) {
  // Widened before adding, since int overflow is undefined: INT_MAX + 1 is held exactly here, then
  // clamped to INT_MAX.
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  if (s > INT_MAX) return INT_MAX;
  if (s < INT_MIN) return INT_MIN;
  return static_cast<int>(s);
}
