#pragma once
#include <string>

#include "base/Math.h"
#include "base/Ref.h"

namespace eng {
class Renderer;
class Texture;
class SpriteFrame;
}  // namespace eng

namespace eng::ui {

enum class TextureResType;

// One picture of a widget: a whole texture from the cache, or a frame of a
// sprite-frame sheet. Holds its texture while it is set, so the frame's draw
// list never names a freed texture. A name that cannot be loaded leaves the
// picture empty (it draws nothing) with one log line.
class Picture {
 public:
  Picture();
  ~Picture();
  Picture(const Picture&) = delete;  // owned by one widget
  Picture& operator=(const Picture&) = delete;

  // Loads `name`; returns whether a picture was found. An empty name clears.
  bool load(const std::string& name, TextureResType type);
  void clear();
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] bool empty() const;
  // The picture's own size in design units (the frame's original size).
  [[nodiscard]] Size naturalSize() const;
  [[nodiscard]] const Texture* texture() const;
  // Draws the picture stretched over `local` (node space).
  void draw(Renderer& renderer, const Affine& transform, const Rect& local, Color4B color) const;

 private:
  std::string name_;
  RefPtr<Texture> texture_;
  RefPtr<SpriteFrame> frame_;
};

}  // namespace eng::ui
