/*
 * Builds three full-screen overlays from solid panels and labels: a timed one with a skip control,
 * a two-button question and a list of named choices. Shared helpers make the panels, texts and
 * touchable controls, and each control carries a lambda that leads to the overlay's callback. The
 * first two overlays report once, guarded by a flag set before the callback runs; the list has no
 * such guard. Each holds a reference to itself during its callback, since the owner may remove it
 * there.
 */
#include "platform/desktop/StandInOverlay.h"

#include <algorithm>
#include <cmath>

#include "base/Create.h"
#include "scene/Director.h"

namespace eng {

namespace {

// The shortest run, one frame at 60 frames a second; zero, negative and non-finite lengths end up
// here.
constexpr float kMinSeconds = 1.0f / 60;

// A solid panel of `size` with its anchor at the centre.
ui::Layout* makePanel(const Size& size, const Color3B& color, uint8_t opacity) {
  ui::Layout* panel = ui::Layout::create();
  if (!panel) return nullptr;
  panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
  panel->setBackGroundColor(color);
  panel->setBackGroundColorOpacity(opacity);
  panel->setContentSize(size);
  panel->setAnchorPoint({0.5f, 0.5f});
  return panel;
}

// A centred text; a missing font still leaves the node (it draws nothing).
Label* makeText(Node* parent, const std::string& text, const std::string& font, float size, const Vec2& at,
                const std::string& name) {
  Label* label = Label::createWithTTF(text, font, size);
  if (!label) label = Label::create();
  if (!label) return nullptr;
  label->setString(text);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setAlignment(TextHAlignment::CENTER);
  label->setPosition(at);
  label->setName(name);
  parent->addChild(label);
  return label;
}

// A touchable panel with a caption; `onTap` runs on release over it.
ui::Layout* makeControl(Node* parent, const std::string& name, const std::string& caption, const std::string& font,
                        const Size& size, const Vec2& at, const Color3B& color, std::function<void()> onTap) {
  ui::Layout* control = makePanel(size, color, 255);
  if (!control) return nullptr;
  control->setName(name);
  control->setPosition(at);
  control->setTouchEnabled(true);
  control->addTouchEventListener([onTap = std::move(onTap)](Ref*, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::ENDED) onTap();
  });
  // The caption is sized from the control: a height of 130 gives 58.5. The result is ignored, so a
  // control is still made when its caption cannot be.
  makeText(control, caption, font, size.height * 0.45f, {size.width / 2, size.height / 2}, "txt_" + name);
  parent->addChild(control);
  return control;
}

// Makes `modal` a dimmed full screen that swallows touches and puts a cream
// box of `boxSize` in its middle, with the title and the message at the top.
// Null when a part fails.
ui::Layout* makeModalBox(ui::Layout* modal, const Size& boxSize, const std::string& title, const std::string& message,
                         float messageSize, float messageDrop, const std::string& fontFile) {
  const Size visible = Director::instance().getVisibleSize();
  modal->setContentSize(visible);
  modal->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
  modal->setBackGroundColor({0, 0, 0});
  modal->setBackGroundColorOpacity(160);
  modal->setTouchEnabled(true);
  modal->setSwallowTouches(true);
  ui::Layout* box = makePanel(boxSize, {240, 234, 222}, 255);
  if (!box) return nullptr;
  box->setName("img_box");
  box->setPosition({visible.width / 2, visible.height / 2});
  modal->addChild(box);
  // Positions count up from the box's bottom edge: in a box 620 high the title is centred at 510,
  // and a messageDrop of 250 puts the message at 370.
  Label* titleLabel = makeText(box, title, fontFile, 64, {boxSize.width / 2, boxSize.height - 110}, "txt_title");
  Label* messageLabel =
      makeText(box, message, fontFile, messageSize, {boxSize.width / 2, boxSize.height - messageDrop}, "txt_message");
  if (titleLabel) titleLabel->setTextColor({60, 40, 20, 255});
  if (messageLabel) messageLabel->setTextColor({60, 40, 20, 255});
  return box;
}

}  // namespace

// ---------------------------------------------------------------- the ad

SimulatedAdOverlay* SimulatedAdOverlay::create(const std::string& title, const std::string& fontFile, float seconds) {
  return eng::createWith<SimulatedAdOverlay>(&SimulatedAdOverlay::initAd, title, fontFile, seconds);
}

bool SimulatedAdOverlay::initAd(const std::string& title, const std::string& fontFile, float seconds) {
  if (!ui::Layout::init()) return false;
  seconds_ = std::isfinite(seconds) ? std::max(seconds, kMinSeconds) : kMinSeconds;
  const Size visible = Director::instance().getVisibleSize();
  setContentSize(visible);
  setBackGroundColorType(BackGroundColorType::SOLID);
  setBackGroundColor({18, 22, 34});
  setBackGroundColorOpacity(255);
  // The whole screen takes the touches, so the game below sees none.
  setTouchEnabled(true);
  setSwallowTouches(true);

  const float w = visible.width, h = visible.height;
  makeText(this, title, fontFile, 90, {w / 2, h * 0.62f}, "txt_title");
  makeText(this, "simulated on the desktop", fontFile, 48, {w / 2, h * 0.62f - 110}, "txt_note");
  countdown_ = makeText(this, "", fontFile, 220, {w / 2, h * 0.45f}, "txt_countdown");
  // Placed from the right and top edges, so it keeps its corner at other visible sizes: its centre
  // is 220 in and 160 down.
  skip_ = makeControl(this, "btn_skip", "Skip", fontFile, {320, 130}, {w - 220, h - 160}, {90, 96, 110},
                      [this] { finish(Outcome::Skipped); });
  // Later code uses both pointers without checking them, so creation fails without them; the title
  // and the note may be missing.
  if (!countdown_ || !skip_) return false;
  refreshCountdown();
  return true;
}

// The countdown starts when the overlay enters the scene, not when it is created.
void SimulatedAdOverlay::onEnter() {
  ui::Layout::onEnter();
  scheduleUpdate();
}

float SimulatedAdOverlay::remainingSeconds() const {
  return std::max(0.0f, seconds_ - elapsed_);
}

void SimulatedAdOverlay::refreshCountdown() {
  // Rounded up: with 2.1 seconds left it shows 3, and 0 appears only once the time is used up.
  const int whole = static_cast<int>(std::ceil(remainingSeconds()));
  countdown_->setString(std::to_string(whole));
}

void SimulatedAdOverlay::update(float dt) {
  if (done_) return;
  // A NaN step would make elapsed_ NaN, so the comparison below would never hold and the countdown
  // would never finish; a negative step would lengthen it.
  if (std::isfinite(dt) && dt > 0) elapsed_ += dt;
  refreshCountdown();
  if (elapsed_ >= seconds_) finish(Outcome::Finished);
}

void SimulatedAdOverlay::finish(Outcome outcome) {
  // A tap on skip and the end of the countdown both lead here; the first one wins.
  if (done_) return;
  done_ = true;
  unscheduleUpdate();
  skip_->setTouchEnabled(false);
  // Keep the overlay alive while its owner reacts (it may remove it).
  RefPtr<SimulatedAdOverlay> keep(this);
  if (onOutcome_) onOutcome_(outcome);
}

// ---------------------------------------------------------------- the dialog

StandInDialog* StandInDialog::create(const std::string& title, const std::string& message, const std::string& okText,
                                     const std::string& cancelText, const std::string& fontFile) {
  return eng::createWith<StandInDialog>(&StandInDialog::initDialog, title, message, okText, cancelText, fontFile);
}

bool StandInDialog::initDialog(const std::string& title, const std::string& message, const std::string& okText,
                               const std::string& cancelText, const std::string& fontFile) {
  if (!ui::Layout::init()) return false;
  const Size boxSize{900, 620};
  ui::Layout* box = makeModalBox(this, boxSize, title, message, 48, 250, fontFile);
  if (!box) return false;
  // In a box 900 wide the centres are at 648 for OK and 252 for cancel, which leaves a gap of 56
  // between controls 340 wide.
  ok_ = makeControl(box, "btn_ok", okText, fontFile, {340, 130}, {boxSize.width * 0.72f, 130}, {70, 150, 80},
                    [this] { answer(true); });
  cancel_ = makeControl(box, "btn_cancel", cancelText, fontFile, {340, 130}, {boxSize.width * 0.28f, 130},
                        {150, 80, 70}, [this] { answer(false); });
  return ok_ && cancel_;
}

void StandInDialog::answer(bool ok) {
  if (answered_) return;
  // Set before the callback, so a second answer made from inside it is dropped.
  answered_ = true;
  ok_->setTouchEnabled(false);
  cancel_->setTouchEnabled(false);
  RefPtr<StandInDialog> keep(this);
  if (onAnswer_) onAnswer_(ok);
}

// ---------------------------------------------------------------- the choices

StandInChoices* StandInChoices::create(const std::string& title, const std::string& message,
                                       const std::vector<Choice>& choices, const std::string& fontFile) {
  return eng::createWith<StandInChoices>(&StandInChoices::initChoices, title, message, choices, fontFile);
}

bool StandInChoices::initChoices(const std::string& title, const std::string& message,
                                 const std::vector<Choice>& choices, const std::string& fontFile) {
  // An empty list is refused, since the modal would swallow touches and offer no way to answer.
  if (choices.empty() || !ui::Layout::init()) return false;
  // Controls of 640 x 140 every 170 units under the title and the message.
  const float rowHeight = 170;
  const Size boxSize{900, 400 + rowHeight * static_cast<float>(choices.size())};
  ui::Layout* box = makeModalBox(this, boxSize, title, message, 40, 220, fontFile);
  if (!box) return false;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const Choice& c = choices[i];
    // Rows fill from the top. With two choices the box is 740 high and the centres are at 425 and
    // 255; the last row is at 255 for any count.
    const float y = boxSize.height - 400 + rowHeight / 2 - rowHeight * static_cast<float>(i);
    // The name is captured by value because `c` refers into the caller's list, which need not
    // outlive this call.
    ui::Layout* control = makeControl(box, c.name, c.caption, fontFile, {640, 140}, {boxSize.width / 2, y}, c.color,
                                      [this, name = c.name] { choose(name); });
    if (!control) return false;
    controls_.push_back(control);
  }
  return true;
}

// Null when no control has the name; with duplicate names the first one added is found.
ui::Layout* StandInChoices::control(const std::string& name) const {
  for (ui::Layout* c : controls_)
    if (c->getName() == name) return c;
  return nullptr;
}

// Nothing is disabled here, so the controls stay live until the owner removes the overlay, and
// several taps give several calls.
void StandInChoices::choose(const std::string& name) {
  if (!control(name)) return;
  RefPtr<StandInChoices> keep(this);
  if (onChoice_) onChoice_(name);
}

}  // namespace eng
