// tessary-sim-altered, a test-only simulator: the real one, except that every
// merge step scores one point more than the game's rule says, so that the
// baseline test can show a changed rule caught. The linker (--wrap) hands
// every call of board::scanBoard made outside its own file to the wrapper
// below, which calls the real scan and changes its step's points.
#include "board/rules/Merge.h"

extern "C" board::ScanResult __real__ZN5board9scanBoardERNS_5BoardERNS_6BoundsERi(board::Board& board,
                                                                                  board::Bounds& bounds, int& combo);

extern "C" board::ScanResult __wrap__ZN5board9scanBoardERNS_5BoardERNS_6BoundsERi(board::Board& board,
                                                                                  board::Bounds& bounds, int& combo) {
  board::ScanResult result = __real__ZN5board9scanBoardERNS_5BoardERNS_6BoundsERi(board, bounds, combo);
  if (result.merge) result.merge->mergeScore += 1;
  return result;
}
