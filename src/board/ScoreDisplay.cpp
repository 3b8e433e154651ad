/*
 * Animates score and coin changes and writes the figures into bound text widgets. Score steps go
 * through one tagged action on the host, which later steps join while it is counting; coin gains
 * each start an action of their own. Both raise a public counter and then refresh its text, so the
 * counter is always the figure on display.
 */
#include "board/ScoreDisplay.h"

#include <string>

#include "actions/Actions.h"
#include "board/CountUpAction.h"
#include "board/Pictures.h"
#include "scene/Label.h"
#include "scene/Node.h"
#include "screens/ZOrder.h"
#include "shell/RuntimeParam.h"
#include "ui/Text.h"

namespace {

constexpr const char* kPointsFont = "Font/ARIALNB_0.TTF";

}  // namespace

ScoreDisplay::ScoreDisplay(eng::Node* host, eng::Size visible) : host_(host), visible_(visible) {}

void ScoreDisplay::bind(eng::ui::Text* score, eng::ui::Text* best, eng::ui::Text* coin) {
  score_ = score;
  best_ = best;
  coin_ = coin;
}

void ScoreDisplay::showScore() {
  if (score_) score_->setString(std::to_string(shownScore));
}

void ScoreDisplay::showCoins() {
  if (coin_) coin_->setString(std::to_string(money));
}

void ScoreDisplay::addPoints(int points, int combo, eng::Color3B colour, std::function<void()> onCounted) {
  // Floating points from the left edge, in the merged colour.
  std::string text(1, '+');
  text += std::to_string(points);
  if (eng::Label* label = eng::Label::createWithTTF(text, kPointsFont, 100)) {
    label->setAnchorPoint({0, 0.5f});
    label->setColor(colour);
    // Used when there is no best-score text to line up with; otherwise the label starts 200 below
    // that text.
    float bestY = visible_.height - 300;
    if (best_ && best_->getParent()) bestY = best_->getParent()->convertToWorldSpace(best_->getPosition()).y;
    label->setPosition(50, bestY - 200);
    host_->addChild(label, ZOrder::kEffect);
    label->runAction(eng::Sequence::create(
        {eng::EaseSineOut::create(eng::MoveBy::create(0.5f, {0, 100})), eng::FadeOut::create(0.3f)}));
    // The rise and fade take 0.8 s together, so the label is already invisible when it is removed
    // after 1 s. The reference keeps it valid until then, even if something else removes it first.
    eng::RefPtr<eng::Label> keep(label);
    host_->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.0f), eng::CallFunc::create([keep] { keep->removeFromParent(); })}));
  }
  // The combo banner from the second step of a chain on.
  if (combo > 1) {
    boardart::OneShot shot;
    shot.json = std::string("spine/combo/combo.json");
    shot.atlas = std::string("spine/combo/combo.atlas");
    shot.animation = std::string("3");
    // Skins are numbered from the second step on: combo 2 uses skin "1", combo 3 skin "2".
    shot.skin = std::to_string(combo - 1);
    boardart::playOnce(host_, shot, {visible_.width / 2, visible_.height - 400}, ZOrder::kEffect);
  }
  // The count-up: one point per step, at most one a frame over every step
  // still counting, then the step's end.
  if (points <= 0) return;
  // The whole step is spread over 0.2 s: 20 points are 0.01 s apart. The check above keeps zero
  // out of the division, and such a step never calls onCounted.
  const float interval = 0.2f / static_cast<float>(points);
  auto onStep = [this](int) {
    ++shownScore;
    showScore();
  };
  if (auto* running = dynamic_cast<CountUpAction*>(host_->getActionByTag(kScoreCountUpTag))) {
    if (running->queue(points, interval, onStep, std::move(onCounted))) return;
  }
  CountUpAction* countUp = CountUpAction::create(points, interval, onStep, std::move(onCounted));
  countUp->setTag(kScoreCountUpTag);
  host_->runAction(countUp);
}

// Stopping by tag ends one action per call, hence the loop until none is left.
void ScoreDisplay::stopCountUps() {
  while (host_->getActionByTag(kScoreCountUpTag)) host_->stopActionByTag(kScoreCountUpTag);
}

// Covers the score only: addCoins() sets no tag on its action, so neither this nor stopCountUps()
// finds it.
bool ScoreDisplay::countingUp() const {
  return host_->getActionByTag(kScoreCountUpTag) != nullptr;
}

void ScoreDisplay::addCoins(int amount, std::function<void()> onCounted) {
  if (amount <= 0) return;
  const int steps = amount < 50 ? amount : 50;
  // Each step is worked out from this starting figure, so rounding down does not add up. For 120
  // coins there are 50 steps of 2.4: step 1 shows base + 2, step 3 base + 7 and step 50 base +
  // 120.
  const int base = money;
  auto* countUp = CountUpAction::create(
      steps, 0.3f / static_cast<float>(steps),
      [this, base, amount, steps](int k) {
        money =
            base + static_cast<int>(static_cast<float>(k) * (static_cast<float>(amount) / static_cast<float>(steps)));
        showCoins();
        RuntimeParam::playAddCoinEffect();
      },
      std::move(onCounted));
  host_->runAction(countUp);
  RuntimeParam::playAddCoinEffect();
}
