#pragma once
#include <functional>

#include "base/Math.h"

namespace eng {
class Node;
namespace ui {
class Text;
}
}  // namespace eng

// The figures of a game screen and their effects: the score text with the
// points of each merge step ("+N" floating up from the left edge, the combo
// banner from the second step of a chain on, the count-up), and the coin
// text with its count-up.
//
// The score text shows `shownScore`, which the count-up moves towards the
// game's score one point at a time. The count-ups of several steps run one
// after the other, so the text never gains more than one point a frame.
// `money` is the coin figure shown; it is for display only and never
// written back (the stored "money" key is the balance).
//
// Effects are children of the host (the game screen) and its actions run on
// the host, so removing the host with clean-up stops them. Owned by the
// screen, for its life; the texts are the host's layout widgets (or null,
// then nothing is shown). Main thread only. The end callbacks run inside the
// host's action step and may stop the count-ups.
class ScoreDisplay {
 public:
  // Tag of the host's count-up action.
  static constexpr int kScoreCountUpTag = 0x5c0e;

  // `visible`: the visible size, where the combo banner is placed.
  ScoreDisplay(eng::Node* host, eng::Size visible);

  void bind(eng::ui::Text* score, eng::ui::Text* best, eng::ui::Text* coin);

  // Shows `shownScore` / `money` in their texts.
  void showScore();
  void showCoins();

  // The effects of one merge step of `points` at `combo` (1 for the first
  // step of a chain) in the step's `colour`; `onCounted` runs after the
  // last point of this step has been counted (not at all when stopped).
  void addPoints(int points, int combo, eng::Color3B colour, std::function<void()> onCounted);
  // Ends every count-up at once, without their end callbacks.
  void stopCountUps();
  [[nodiscard]] bool countingUp() const;

  // Counts the coin text up by `amount` from `money`, with the add-coin
  // sound: at most 50 steps, 0.3 s in all; then `onCounted`. Nothing for
  // an amount of 0 or less.
  void addCoins(int amount, std::function<void()> onCounted);

  int shownScore = 0;
  int money = 0;

 private:
  eng::Node* host_;
  eng::Size visible_;
  eng::ui::Text* score_ = nullptr;
  eng::ui::Text* best_ = nullptr;
  eng::ui::Text* coin_ = nullptr;
};
