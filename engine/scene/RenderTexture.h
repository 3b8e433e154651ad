#pragma once
#include <memory>
#include <string>

#include "base/Math.h"
#include "render/Renderer.h"
#include "scene/Node.h"

namespace eng {

class OffscreenTarget;
class Sprite;
class Texture;

// An offscreen picture that nodes are drawn into, for share images and
// snapshots. One pixel per design unit, (0, 0) at the lower-left corner.
//
// A pass: `begin()` (or `beginWithClear`), then `visit(node)` for each node,
// drawn with its own transform as if it were a child of a parent at the
// origin, then `end()`, which rasterises the pass with the software
// rasteriser and puts the pixels into the texture. Each pass starts from a
// cleared picture (transparent, unless a colour is given). The result is
// straight (not premultiplied) RGBA like every texture.
//
// The node itself shows the picture through a child sprite (anchor at the
// centre of a w x h content box, like any sprite) and holds the texture.
class RenderTexture : public Node {
 public:
  // Null (logged) when a side is not positive or too large.
  static RenderTexture* create(int width, int height);

  void begin();
  void beginWithClear(const Color4B& clear);
  // Adds the node's draw list to the pass; ignored outside a pass.
  void visit(Node* node);
  // Rasterises the pass into the texture; false when rasterising failed (the
  // texture keeps its previous pixels) or no pass was begun.
  bool end();
  // begin(), visit(node), end() in one call.
  bool draw(Node* node);

  [[nodiscard]] Texture* getTexture() const { return texture_.get(); }
  [[nodiscard]] Sprite* getSprite() const { return sprite_; }
  [[nodiscard]] Color4B pixelAt(int x, int y) const;  // from the top-left
  // Writes the picture as a PNG; a relative path lands in the writable
  // directory. Written to a temporary file and renamed, so an existing file
  // is either kept or replaced whole. False (logged) on failure.
  bool saveToFile(const std::string& path) const;

  using Node::draw;
  using Node::visit;
  [[nodiscard]] const char* typeName() const override { return "RenderTexture"; }

 protected:
  friend CreateAccess;
  RenderTexture();
  ~RenderTexture() override;

 private:
  using Node::init;
  bool init(int width, int height);

  int width_ = 0, height_ = 0;
  RefPtr<Texture> texture_;
  Sprite* sprite_ = nullptr;  // a child
  std::unique_ptr<OffscreenTarget> target_;
  Renderer pass_;
  bool inPass_ = false;
  Color4B clear_{0, 0, 0, 0};
};

}  // namespace eng
