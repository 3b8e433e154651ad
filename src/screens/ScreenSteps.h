#pragma once
#include <functional>
#include <initializer_list>
#include <string>

namespace eng {
class Node;
class Sprite;
namespace ui {
class Button;
class ImageView;
class Widget;
}  // namespace ui
}  // namespace eng

class Screen;

// Steps the shell's screens share: pictures by resource name and the way a
// popup leaves.

// Shows `name` on the button (its normal picture) or the image: a frame of a
// loaded sheet when one has that name, else the file. Nothing happens when
// the picture shown already has that name, so per-frame refreshes are cheap.
void showPicture(eng::ui::Button* button, const std::string& name);
void showPicture(eng::ui::ImageView* image, const std::string& name);

// A popup's way out: every button given stops taking touches at once (the
// first press of a leaving button ends all of them, so two quick presses
// cannot leave twice), the layout's actions stop, its timeline plays
// `fromFrame`..`toFrame` once, and `seconds` later the layout's actions stop
// again, the screen closes and `after` runs (with the screen already off the
// stage). The steps run on the screen, so a screen removed before then
// takes them along.
void leaveScreen(Screen* screen, const std::string& layoutFile, int fromFrame, int toFrame, float seconds,
                 std::initializer_list<eng::ui::Widget*> buttons, std::function<void()> after = {});

// Runs `after` `seconds` from now on `node`.
void runAfter(eng::Node* node, float seconds, std::function<void()> after);
