/*
 * Builds the frame's draw list as three growing arrays: vertices, indices into them, and commands
 * that each cover a run of indices. Quads and triangle lists go through batchFor, which extends
 * the last command or opens a new one. Clips are commands of their own, so the order of commands
 * is the order of drawing.
 */
#include "render/Renderer.h"

namespace eng {

void Renderer::clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

// The returned reference points into commands_, so it holds only until the next push there.
// Callers must append their indices and then raise indexCount by the same number; otherwise the
// run no longer ends at indices_.size() and the next call cannot join it. A clip command also
// stops joining, which keeps triangles on their own side of a clip change.
DrawCommand& Renderer::batchFor(const Texture* texture, bool additive) {
  // Consecutive triangles of the same texture and blending share a command.
  if (!commands_.empty()) {
    DrawCommand& last = commands_.back();
    if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture && last.additive == additive &&
        last.firstIndex + last.indexCount == indices_.size()) {
      return last;
    }
  }
  DrawCommand c;
  c.texture = texture;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.additive = additive;
  commands_.push_back(c);
  return commands_.back();
}

void Renderer::addQuad(const Texture* texture, const Affine& t, const Rect& r, const Rect& uv, Color4B color,
                       bool rotatedUV, bool additive) {
  // Leaves before batchFor, so an invisible quad adds no empty command and does not split a batch.
  if (color.a == 0) return;
  DrawCommand& cmd = batchFor(texture, additive);
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  // Corners: bottom-left, bottom-right, top-right, top-left (node space, y up).
  const Vec2 p[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
  // Texture coordinates have v growing downward.
  float u0 = uv.minX(), u1 = uv.maxX(), v0 = uv.minY(), v1 = uv.maxY();
  Vec2 tc[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  if (rotatedUV) {
    // Stored rotated 90 degrees clockwise: the picture's left edge is the
    // stored rectangle's top edge.
    tc[0] = {u0, v0};
    tc[1] = {u0, v1};
    tc[2] = {u1, v1};
    tc[3] = {u1, v0};
  }
  for (int i = 0; i < 4; ++i) vertices_.push_back({t.apply(p[i]), color, tc[i].x, tc[i].y});
  // Two triangles share the diagonal from corner 0 to corner 2. With 4 vertices already stored,
  // base is 4 and the indices are 4, 5, 6, 4, 6, 7.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  cmd.indexCount += 6;
}

void Renderer::addTriangles(const Texture* texture, const Vertex* v, std::size_t n, const uint16_t* idx, std::size_t ni,
                            bool additive) {
  if (n == 0 || ni == 0) return;
  DrawCommand& cmd = batchFor(texture, additive);
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), v, v + n);
  // Incoming indices count from v[0]; adding base makes them count from the start of the shared
  // vertex array.
  for (std::size_t i = 0; i < ni; ++i) indices_.push_back(base + idx[i]);
  cmd.indexCount += static_cast<uint32_t>(ni);
}

void Renderer::pushClip(const Rect& worldRect) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::PushClip;
  c.clip = worldRect;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  commands_.push_back(c);
}

void Renderer::popClip() {
  DrawCommand c;
  c.kind = DrawCommand::Kind::PopClip;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  commands_.push_back(c);
}

}  // namespace eng
