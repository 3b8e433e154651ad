#pragma once

#include "board/rules/Board.h"

namespace board {

// Base prices of the paid tools, in coins; each use within a game doubles
// the price.
inline constexpr int kUndoBasePrice = 100;
inline constexpr int kHammerBasePrice = 150;
inline constexpr int kDeleteBasePrice = 10;

// base x 2^uses, truncated. A negative use count (a damaged store) counts as
// 0, and a price too large for an int stays at the largest int.
[[nodiscard]] int toolPrice(int basePrice, int uses);

// What a press of the hammer button does, in the order the button checks.
enum class HammerPress {
  ShowHelp,   // the help badge was up: hide it, open the help pages
  OpenStore,  // too few coins
  Tap,        // empty board: only the tap sound
  TargetingOn,
  TargetingOff,  // pressed again before a tile was tapped: no charge
};
[[nodiscard]] HammerPress hammerPress(bool helpBadgeVisible, int money, int hammerCost, bool boardEmpty,
                                      bool hammerMode);

// What a press of the undo button does. Hammer targeting is switched off
// for every outcome but ShowHelp.
enum class UndoPress {
  ShowHelp,
  OpenStore,
  Tap,  // nothing to undo: only the tap sound, no charge
  Undo,
};
[[nodiscard]] UndoPress undoPress(bool helpBadgeVisible, int money, int rollbackCost, bool snapshotEmpty);

// What a tap on the delete button (second mode) does.
enum class DeletePress {
  ShowHelp,
  OpenStore,
  Delete,
};
[[nodiscard]] DeletePress deletePress(bool helpBadgeVisible, int money, int deleteCost);

// The hammer's disabled overlay: shown on an empty board unless the help
// badge is up.
[[nodiscard]] inline bool hammerDisabledShown(bool boardEmpty, bool helpBadgeVisible) {
  return boardEmpty && !helpBadgeVisible;
}

// Smashes tiles[index]: removes it, then clears every cell's flags and marks
// the cells of the remaining tiles occupied. Runs no merge check and no
// game-over test. Returns false (and changes nothing) for a bad index.
bool hammerBlow(Board& board, int index);

// The gift box's display window for a play-second count t: shown only when
// 1 <= t mod 120 <= 9, t > 120, a rewarded video is ready and the box has
// not been tapped in this window.
[[nodiscard]] bool giftBoxWindow(int t);
[[nodiscard]] bool giftBoxShown(int t, bool videoReady, bool giftShown);

// One second of the gift-box timer, over the two persistent counters and the
// screen's `giftShown` flag (set by the screen when the box is tapped, which
// also hides it at once). Returns what the box does this second. A tapped
// box stays hidden for the rest of its window.
enum class GiftBoxTick { Unchanged, Show, Hide };
GiftBoxTick giftBoxTick(int& giftboxTimeCount, int& progressbarCount, bool videoReady, bool& giftShown);

// The second mode's share prompt: the merge raised the mode's highest tile
// ever (`storedMax`) to `newNumber`, and that is above 9.
[[nodiscard]] inline bool shareOnNewRecord(int storedMax, int newNumber) {
  return storedMax < newNumber && newNumber > 9;
}

}  // namespace board
