/*
 * Reads sprite-frame sheets into named frames and hands the frames out by name. A sheet file goes
 * through load, which also finds its picture, while a sheet's text arrives with a texture; both
 * paths end in addFrames, which builds all frames before registering the first. The map holds a
 * reference to each frame and each frame holds its texture, so a frame taken out of the map lives
 * on while a sprite still uses it.
 */
#include "scene/SpriteFrameCache.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/Json.h"
#include "render/Texture.h"
#include "scene/SpriteFrame.h"
#include "scene/TextureCache.h"

namespace eng {
namespace {

// Pictures larger than any texture we make are refused as values.
constexpr double kMaxCoordinate = 1 << 16;

// Keeps the slash so that a file name can be appended directly: "ui/wood.plist" gives "ui/", and a
// bare name gives an empty string.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "v1.2/wood" becomes "v1.2/wood.png" and
  // not "v1.png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
  return path.substr(0, dot) + ".png";
}

// Reads one number of a frame into `out`. Required values (the rectangle) are
// whole numbers; negative values only where `allowNegative`. True when the
// value is well formed, or absent and optional.
bool readCoordinate(const nlohmann::json& frame, const char* key, bool required, double& out, bool allowNegative) {
  auto it = frame.find(key);
  // An absent optional value leaves `out` untouched, so the caller's initial value serves as the
  // default.
  if (it == frame.end()) return !required;
  if (!it->is_number()) return false;
  const double v = it->get<double>();
  // The limit also keeps whole numbers exact when addFrames casts them to float.
  if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate || (!allowNegative && v < 0)) return false;
  // Optional values may be fractions: trimming an odd number of pixels moves the centre by half a
  // pixel.
  if (required && v != std::floor(v)) return false;
  out = v;
  return true;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
  static SpriteFrameCache* cache = new SpriteFrameCache();  // never destroyed: sprites may outlive statics
  return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath) {
  return load(plist, &texturePath);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  return load(plist, nullptr);
}

// A null `texturePath` lets the sheet choose its picture; a given path wins over the sheet's
// "texture" entry.
bool SpriteFrameCache::load(const std::string& plist, const std::string* texturePath) {
  std::optional<std::string> text = FileUtils::instance().readFile(plist);
  if (!text) {
    logf("SpriteFrameCache: sheet \"%s\" not found", plist.c_str());
    return false;
  }
  const std::optional<nlohmann::json> parsed = parseJson(*text);
  if (!parsed || !parsed->is_object()) {
    logf("SpriteFrameCache: sheet \"%s\" is not a JSON object", plist.c_str());
    return false;
  }
  const nlohmann::json& doc = *parsed;
  auto framesIt = doc.find("frames");
  // addFrames tests this again, but testing before addImage keeps a sheet without frames from
  // loading its picture into the texture cache.
  if (framesIt == doc.end() || !framesIt->is_object()) {
    logf("SpriteFrameCache: sheet \"%s\" has no \"frames\" object", plist.c_str());
    return false;
  }
  std::string picture;
  if (texturePath) {
    picture = *texturePath;
  } else if (auto t = doc.find("texture"); t != doc.end()) {
    // A bad entry refuses the sheet rather than falling back to the ".png" name, which could put
    // the frames on the wrong picture.
    if (!t->is_string() || t->get_ref<const std::string&>().empty()) {
      logf("SpriteFrameCache: sheet \"%s\" has a bad \"texture\" entry", plist.c_str());
      return false;
    }
    picture = folderOf(plist) + t->get<std::string>();
  } else {
    picture = withPngExtension(plist);
  }
  Texture* texture = TextureCache::instance().addImage(picture);
  if (!texture) {
    logf("SpriteFrameCache: sheet \"%s\": picture \"%s\" unavailable; no frames added", plist.c_str(), picture.c_str());
    return false;
  }

  // If the frames are refused here, the picture still stays in the texture cache.
  return addFrames(doc, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithJson(const std::string& text, Texture* texture, const std::string& what) {
  // addFrames needs a texture that is not null, since it reads the size for its log line; load
  // makes the same test.
  if (!texture) {
    logf("SpriteFrameCache: sheet \"%s\" has no picture; no frames added", what.c_str());
    return false;
  }
  const std::optional<nlohmann::json> doc = parseJson(text);
  if (!doc || !doc->is_object()) {
    logf("SpriteFrameCache: sheet \"%s\" is not a JSON object", what.c_str());
    return false;
  }
  return addFrames(*doc, texture, what);
}

bool SpriteFrameCache::addFrames(const nlohmann::json& doc, Texture* texture, const std::string& plist) {
  auto framesIt = doc.find("frames");
  if (framesIt == doc.end() || !framesIt->is_object()) {
    logf("SpriteFrameCache: sheet \"%s\" has no \"frames\" object", plist.c_str());
    return false;
  }
  // Every frame is checked before any is added, so a bad sheet adds nothing.
  std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> parsed;
  for (auto it = framesIt->begin(); it != framesIt->end(); ++it) {
    const nlohmann::json& f = it.value();
    // Zero is the default for the optional values, and SpriteFrame::init takes a zero source size
    // to mean untrimmed.
    double x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, sw = 0, sh = 0;
    bool rotated = false;
    bool ok = !it.key().empty() && f.is_object() && readCoordinate(f, "x", true, x, false) &&
              readCoordinate(f, "y", true, y, false) && readCoordinate(f, "w", true, w, false) &&
              readCoordinate(f, "h", true, h, false) && readCoordinate(f, "offsetX", false, ox, true) &&
              readCoordinate(f, "offsetY", false, oy, true) && readCoordinate(f, "sourceW", false, sw, false) &&
              readCoordinate(f, "sourceH", false, sh, false);
    if (ok) {
      if (auto r = f.find("rotated"); r != f.end()) {
        // Only a JSON boolean is accepted; a 0 or 1 makes the frame malformed.
        ok = r->is_boolean();
        if (ok) rotated = r->get<bool>();
      }
    }
    // Stays null for a malformed entry and becomes null when create refuses the rectangle, so one
    // test below covers both.
    SpriteFrame* frame = nullptr;
    if (ok) {
      frame = SpriteFrame::create(
          texture, Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)),
          rotated, Vec2(static_cast<float>(ox), static_cast<float>(oy)),
          Size(static_cast<float>(sw), static_cast<float>(sh)));
    }
    if (!frame) {
      logf(
          "SpriteFrameCache: sheet \"%s\": frame \"%s\" is malformed or outside its %d x %d picture; no frames "
          "added",
          plist.c_str(), it.key().c_str(), texture->width(), texture->height());
      return false;
    }
    frame->setName(it.key());
    parsed.emplace_back(it.key(), frame);
  }
  // Reached only when all frames are good. Replacing a name affects later lookups; a sprite
  // already showing the old frame keeps it.
  for (auto& [name, frame] : parsed) frames_[name] = frame;
  return true;
}

// A miss returns null without a log line, which is left to callers such as Sprite. The pointer
// carries no reference, so a caller that keeps the frame must hold it itself.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame || name.empty()) return;
  // The name is stored in the frame itself, so a frame registered under two names reports the
  // later one, though both names find it.
  frame->setName(name);
  frames_[name] = frame;
}

// An unknown name is ignored.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  frames_.erase(name);
}

void SpriteFrameCache::removeAll() {
  frames_.clear();
}

}  // namespace eng
