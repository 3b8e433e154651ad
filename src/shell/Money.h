#pragma once

// The coin balance, the "money" key. Every credit and debit reads the key at
// that moment, changes it and writes it back at once: a screen's own copy of
// the balance is for display only and never written back, so coins credited
// while a screen is open are never lost.
//
// Sums stop at the largest int instead of wrapping into a debt: a damaged
// store may hold a balance or a reward near the top of the range. A debit
// the balance cannot cover is refused and changes nothing, so a debit never
// takes the balance below 0.
//
// Static functions only; main thread only (the settings store's rule).
class Money {
 public:
  Money() = delete;

  // The balance now.
  [[nodiscard]] static int balance();
  // Adds `amount` (nothing for 0 or less) and gives the new balance.
  static int credit(int amount);
  // Takes `amount` when the balance covers it and gives true; otherwise
  // (or for a negative amount) changes nothing and gives false.
  static bool debit(int amount);

  // a + b, stopping at the largest and the smallest int: for rewards and
  // their doubling.
  [[nodiscard]] static int sum(int a, int b);
};
