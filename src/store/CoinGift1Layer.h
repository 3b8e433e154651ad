#pragma once
#include <array>

#include "screens/Screen.h"

namespace eng::ui {
class Widget;
}

// The gift box's first step: three closed boxes to pick from. Opened by a
// game screen's gift button on that screen; `coinGift1Open` is set for its
// life and a cleared flag (the back key) removes it at once.
//
// A box is picked on the released touch of the 208 x 208 area over it
// ("btn_box1" to "btn_box3", left to right); the handlers do not wait for
// `buttonsEnabled`. The pick is remembered in `chosenGiftBox`, this screen
// goes and the gift's second step (CoinGift2Layer) opens on the running
// scene. The first pick stops all three areas, so two quick taps open one
// second step.
class CoinGift1Layer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::CoinGift1;
  static constexpr const char* kLayoutFile = "CoinGift1Layer_0.csb";
  static constexpr ScreenLayout kLayout{kLayoutFile, {}};
  static constexpr int kBoxes = 3;
  static constexpr float kBoxScale = 0.4f;
  static constexpr float kBoxArea = 208;
  // Where the boxes stand, as fractions of the visible width, at half height.
  static constexpr float kBoxAt[kBoxes] = {0.25f, 0.5f, 0.75f};

  static CoinGift1Layer* create();
  bool init() override;

  void btnBox1Touch() { pickBox(1); }
  void btnBox2Touch() { pickBox(2); }
  void btnBox3Touch() { pickBox(3); }

  [[nodiscard]] bool picked() const { return picked_; }
  [[nodiscard]] const char* typeName() const override { return "CoinGift1Layer"; }

 protected:
  friend eng::CreateAccess;
  CoinGift1Layer() = default;

 private:
  // Box 1, 2 or 3.
  void pickBox(int box);

  std::array<eng::ui::Widget*, kBoxes> areas_{};
  bool picked_ = false;
};
