#pragma once
#include <functional>
#include <string>

#include "base/Math.h"

namespace eng {
class Sprite;
class SkeletonAnimation;
class Node;
namespace ui {
class ImageView;
}
}  // namespace eng

// Pictures of the board screens by resource name ("UIWood/Boom.png"): a
// frame of a loaded sheet when one has that name, else the file itself.
namespace boardart {

// Swaps the picture only when the name changes (tiles call this every frame).
void showPicture(eng::ui::ImageView* image, const std::string& name);
// A sprite of the picture; null (logged once by the engine) when missing.
eng::Sprite* makeSprite(const std::string& name);
// An image widget of the picture; never null (blank when the picture is missing).
eng::ui::ImageView* makeImage(const std::string& name);

// One run of a skeleton animation added to `parent`: centred at `position`,
// at `zOrder`, tinted with `tint`, played once at `timeScale`. When the
// animation ends, `onEnd` runs and the animation leaves its parent on the
// next action step of `parent` (never inside the skeleton's own listener).
// When the skeleton files are missing nothing is shown and `onEnd` runs at
// once. Returns the animation, or null when it could not be made.
struct OneShot {
  std::string json;
  std::string atlas;
  std::string animation;
  std::string skin;  // empty: default skin
  float timeScale = 1.0f;
  float scale = 1.0f;
  eng::Color3B tint{255, 255, 255};
  float rotation = 0.0f;
};
eng::SkeletonAnimation* playOnce(eng::Node* parent, const OneShot& shot, const eng::Vec2& position, int zOrder,
                                 std::function<void()> onEnd = {});

}  // namespace boardart
