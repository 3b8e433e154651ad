#pragma once
#include <cstdint>
#include <vector>

#include "base/Math.h"

namespace eng {

class Texture;

struct Vertex {
  Vec2 position;  // world (design) units
  Color4B color;
  float u = 0, v = 0;  // normalised texture coordinates, v = 0 at the top row
};

// One entry of the frame's draw list.
struct DrawCommand {
  enum class Kind { Triangles, PushClip, PopClip };
  Kind kind = Kind::Triangles;
  const Texture* texture = nullptr;  // null: solid colour
  uint32_t firstIndex = 0;           // into Renderer::indices()
  uint32_t indexCount = 0;
  Rect clip;  // world rect, for PushClip
  bool additive = false;
};

// The frame's draw list: nodes append textured or coloured triangles in world
// (design) coordinates while the scene is visited; a rasteriser turns the list
// into pixels afterwards (every frame in a window; headless only when a
// picture is asked for). Textures named by commands must stay alive until the
// list is rasterised or cleared: nodes hold their textures, and the list lives
// for one frame.
class Renderer {
 public:
  void clear();

  // A quad covering `local` (node space) mapped by `transform`, with the
  // normalised texture rectangle `uv` (origin top-left) of `texture`
  // (null: solid `color`). `rotatedUV` swaps the texture's axes for packed
  // frames stored rotated by 90 degrees clockwise.
  void addQuad(const Texture* texture, const Affine& transform, const Rect& local, const Rect& uv, Color4B color,
               bool rotatedUV = false, bool additive = false);
  // Triangles already in world coordinates.
  void addTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount, const uint16_t* indices,
                    std::size_t indexCount, bool additive = false);
  void pushClip(const Rect& worldRect);
  void popClip();

  [[nodiscard]] const std::vector<Vertex>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<uint32_t>& indices() const { return indices_; }
  [[nodiscard]] const std::vector<DrawCommand>& commands() const { return commands_; }
  [[nodiscard]] std::size_t triangleCount() const { return indices_.size() / 3; }

 private:
  DrawCommand& batchFor(const Texture* texture, bool additive);
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCommand> commands_;
};

}  // namespace eng
