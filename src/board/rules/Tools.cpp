#include "board/rules/Tools.h"

#include <climits>
#include <cmath>

namespace board {

int toolPrice(int basePrice, int uses) {
  if (uses < 0) uses = 0;
  const double price = std::pow(2.0, uses) * static_cast<double>(basePrice);
  if (price >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(price);
}

HammerPress hammerPress(bool helpBadgeVisible, int money, int hammerCost, bool boardEmpty, bool hammerMode) {
  if (helpBadgeVisible) return HammerPress::ShowHelp;
  if (money < hammerCost) return HammerPress::OpenStore;
  if (boardEmpty) return HammerPress::Tap;
  return hammerMode ? HammerPress::TargetingOff : HammerPress::TargetingOn;
}

UndoPress undoPress(bool helpBadgeVisible, int money, int rollbackCost, bool snapshotEmpty) {
  if (helpBadgeVisible) return UndoPress::ShowHelp;
  if (money < rollbackCost) return UndoPress::OpenStore;
  if (snapshotEmpty) return UndoPress::Tap;
  return UndoPress::Undo;
}

DeletePress deletePress(bool helpBadgeVisible, int money, int deleteCost) {
  if (helpBadgeVisible) return DeletePress::ShowHelp;
  if (money < deleteCost) return DeletePress::OpenStore;
  return DeletePress::Delete;
}

bool hammerBlow(Board& board, int index) {
  if (index < 0 || index >= static_cast<int>(board.tiles.size())) return false;
  board.tiles.erase(board.tiles.begin() + index);
  board.remarkOccupancy();
  return true;
}

bool giftBoxWindow(int t) {
  const int r = t % 120;
  return t > 120 && r >= 1 && r <= 9;
}

bool giftBoxShown(int t, bool videoReady, bool giftShown) {
  return giftBoxWindow(t) && videoReady && !giftShown;
}

GiftBoxTick giftBoxTick(int& giftboxTimeCount, int& progressbarCount, bool videoReady, bool& giftShown) {
  // A damaged store may hold the largest int; the count then stays there.
  if (giftboxTimeCount < INT_MAX) giftboxTimeCount += 1;
  if (progressbarCount > 4) {
    progressbarCount = 0;
    return GiftBoxTick::Unchanged;
  }
  if (giftBoxShown(giftboxTimeCount, videoReady, giftShown)) return GiftBoxTick::Show;
  // A tap counts for the whole display window: the box stays away until
  // the window is over, and only then may the next window show it again.
  if (!giftBoxWindow(giftboxTimeCount)) giftShown = false;
  return GiftBoxTick::Hide;
}

}  // namespace board
