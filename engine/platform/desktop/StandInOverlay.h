#pragma once
#include <functional>
#include <string>
#include <vector>

#include "scene/Label.h"
#include "ui/Layout.h"

namespace eng {

// The pictures the desktop stand-in of the phone's platform services puts
// over the running game: a simulated full-screen ad and a small question
// dialog. They are plain nodes (dumps show them, touches reach them), drawn
// with solid colours and one TrueType font so they need no picture files.
// Each reports its outcome exactly once through its callback; the callback
// may remove the overlay.

// A full-screen ad that plays for a fixed time with a countdown and a skip
// control ("btn_skip"). It swallows every touch, so the game below stays
// still while it shows.
class SimulatedAdOverlay : public ui::Layout {
 public:
  // How the ad ended: played to the end, or skipped by the player.
  enum class Outcome { Finished, Skipped };
  using OutcomeCallback = std::function<void(Outcome)>;

  // `seconds` is clamped to at least one frame. Null when a part fails.
  static SimulatedAdOverlay* create(const std::string& title, const std::string& fontFile, float seconds);

  void setOutcomeCallback(OutcomeCallback callback) { onOutcome_ = std::move(callback); }
  [[nodiscard]] float remainingSeconds() const;
  [[nodiscard]] bool isDone() const { return done_; }
  // The skip control, for tests and scripts that tap it.
  [[nodiscard]] ui::Layout* skipControl() const { return skip_; }

  void update(float dt) override;
  void onEnter() override;
  [[nodiscard]] const char* typeName() const override { return "SimulatedAdOverlay"; }

 protected:
  friend CreateAccess;
  SimulatedAdOverlay() = default;

 private:
  bool initAd(const std::string& title, const std::string& fontFile, float seconds);
  void finish(Outcome outcome);
  void refreshCountdown();

  float seconds_ = 2;
  float elapsed_ = 0;
  bool done_ = false;
  Label* countdown_ = nullptr;  // a child
  ui::Layout* skip_ = nullptr;  // a child
  OutcomeCallback onOutcome_;
};

// A modal question with two answers: "btn_ok" and "btn_cancel" over a dimmed
// screen that swallows touches elsewhere.
class StandInDialog : public ui::Layout {
 public:
  using AnswerCallback = std::function<void(bool ok)>;

  static StandInDialog* create(const std::string& title, const std::string& message, const std::string& okText,
                               const std::string& cancelText, const std::string& fontFile);

  void setAnswerCallback(AnswerCallback callback) { onAnswer_ = std::move(callback); }
  [[nodiscard]] ui::Layout* okControl() const { return ok_; }
  [[nodiscard]] ui::Layout* cancelControl() const { return cancel_; }
  [[nodiscard]] bool isAnswered() const { return answered_; }
  // Answers as a tap on one of the two controls would.
  void answer(bool ok);

  [[nodiscard]] const char* typeName() const override { return "StandInDialog"; }

 protected:
  friend CreateAccess;
  StandInDialog() = default;

 private:
  bool initDialog(const std::string& title, const std::string& message, const std::string& okText,
                  const std::string& cancelText, const std::string& fontFile);

  ui::Layout* ok_ = nullptr;      // a child of the box
  ui::Layout* cancel_ = nullptr;  // a child of the box
  bool answered_ = false;
  AnswerCallback onAnswer_;
};

// A modal list of named choices, stacked under a title and a message, over a
// dimmed screen that swallows touches elsewhere. Unlike StandInDialog it may
// report several choices in its life (a web page whose links stay open); it
// goes only when its owner removes it. `name` of each choice is the control's
// node name, which scripts tap.
class StandInChoices : public ui::Layout {
 public:
  struct Choice {
    std::string name;     // "btn_..."
    std::string caption;  // what the control says
    Color3B color;
  };
  using ChoiceCallback = std::function<void(const std::string& name)>;

  // Null when a part fails or there is no choice.
  static StandInChoices* create(const std::string& title, const std::string& message,
                                const std::vector<Choice>& choices, const std::string& fontFile);

  void setChoiceCallback(ChoiceCallback callback) { onChoice_ = std::move(callback); }
  // The control of a choice, or null.
  [[nodiscard]] ui::Layout* control(const std::string& name) const;
  // Reports a choice as a tap on its control would (unknown names are ignored).
  void choose(const std::string& name);

  [[nodiscard]] const char* typeName() const override { return "StandInChoices"; }

 protected:
  friend CreateAccess;
  StandInChoices() = default;

 private:
  bool initChoices(const std::string& title, const std::string& message, const std::vector<Choice>& choices,
                   const std::string& fontFile);

  std::vector<ui::Layout*> controls_;  // children of the box
  ChoiceCallback onChoice_;
};

}  // namespace eng
