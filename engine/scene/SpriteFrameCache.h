#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "base/Ref.h"

namespace eng {

class SpriteFrame;
class Texture;

// The process-wide store of named sprite frames, filled from sprite-frame
// sheets.
//
// A sheet (".plist" by name) is a JSON document of our own:
//
//   {"texture": "uiwood1.png",
//    "frames": {"btn_play.png": {"x": 0, "y": 0, "w": 100, "h": 80, "rotated": false},
//               "icon.png": {"x": 100, "y": 0, "w": 40, "h": 60, "rotated": true,
//                            "offsetX": 2, "offsetY": -1, "sourceW": 48, "sourceH": 64}}}
//
// x, y: the top-left corner of the picture's place in the texture, pixels
// from the texture's top-left. w, h: the picture's size as shown; a rotated
// picture is stored turned 90 degrees clockwise and covers h x w texture
// pixels. Optional offsetX/offsetY and sourceW/sourceH describe a trimmed
// picture (see SpriteFrame). "texture" names the picture relative to the
// sheet's folder. Every rectangle must lie inside the texture.
//
// A sheet that does not parse, a frame that is not well formed or lies
// outside the texture, or a texture that cannot be loaded: the whole sheet
// is refused with a log line and no frame of it is added. A frame name that
// is already registered is replaced. Main thread only.
class SpriteFrameCache {
 public:
  static SpriteFrameCache& instance();
  SpriteFrameCache(const SpriteFrameCache&) = delete;  // singleton
  SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

  // The sheet's frames on the picture `texturePath` (a resource name, loaded
  // through the texture cache, so a picture already cached under its full
  // path is used as it is).
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath);
  // The picture is the sheet's "texture" entry, in the sheet's folder; a
  // sheet without one uses the picture next to it with the same base name
  // and the extension ".png".
  bool addSpriteFramesWithFile(const std::string& plist);

  // The frames of a sheet's text on a texture already at hand (the sheet's
  // "texture" entry is not used); `what` names the sheet in log lines.
  bool addSpriteFramesWithJson(const std::string& text, Texture* texture, const std::string& what);

  [[nodiscard]] SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  void removeSpriteFrameByName(const std::string& name);
  void removeAll();
  [[nodiscard]] std::size_t size() const { return frames_.size(); }

 private:
  SpriteFrameCache() = default;
  bool load(const std::string& plist, const std::string* texturePath);
  bool addFrames(const nlohmann::json& doc, Texture* texture, const std::string& what);
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace eng
