/*
 * Builds node trees from JSON layout documents and fits them to the size they are shown at. A load
 * reads and checks the document through a cache keyed by full path, lets Builder turn the root
 * object into nodes recursively, then moves and stretches children by the rules recorded during
 * the build. The first error stops the build, is logged with the file name and yields null instead
 * of a partial tree. Timelines come from the same documents: position tracks get the fit rule of
 * the node they move, learned from a throwaway build, and the finished data is cached separately.
 */
#include "ui/LayoutLoader.h"

#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/Json.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "ui/Button.h"
#include "ui/Fit.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace eng::ui {

using nlohmann::json;

namespace {

// Deeper trees or more nodes than this are taken for a damaged file.
constexpr int kMaxDepth = 64;
constexpr int kMaxNodes = 20000;

// A checked document as it sits in the cache. It is shared as const, so builds read `root` without
// changing it and one parse serves many loads. Absent keys leave the defaults: no size of its own,
// and fitted to the visible size.
struct Document {
  json root;
  Size size;  // the root's authored size
  bool hasSize = false;
  bool fitVisible = true;
  json timeline;  // null when absent
};

// Only documents that pass the checks of readDocument() get in, so a file that failed is tried
// afresh on the next call. Entries stay until purgeLayoutCache(), so a file changed on disk keeps
// giving its old content until then.
std::map<std::string, std::shared_ptr<const Document>>& documents() {
  static std::map<std::string, std::shared_ptr<const Document>> cache;
  return cache;
}

// Timelines made ready for fitting, by the document's full path.
std::map<std::string, std::shared_ptr<const TimelineData>>& timelines() {
  static std::map<std::string, std::shared_ptr<const TimelineData>> cache;
  return cache;
}

void logFailure(const std::string& file, const std::string& why) {
  logLine("layout \"" + file + "\": " + why);
}

// Nothing is converted: a quoted "12" or a boolean is refused.
bool finiteNumber(const json& v) {
  return v.is_number() && std::isfinite(v.get<double>());
}

// Reads the document of `fileName` (cached by full path); null with the
// reason in `error`.
std::shared_ptr<const Document> readDocument(const std::string& fileName, std::string& error,
                                             std::string* fullPath = nullptr) {
  const std::string full = FileUtils::instance().fullPathForFilename(fileName);
  // Handed out before any check can fail, and empty when the file is not found. createTimeline()
  // uses it as its cache key, so both caches agree on what counts as the same file.
  if (fullPath) *fullPath = full;
  if (full.empty()) {
    error = "file not found";
    return nullptr;
  }
  auto& cache = documents();
  if (auto it = cache.find(full); it != cache.end()) return it->second;
  const auto bytes = FileUtils::instance().readFile(full);
  if (!bytes) {
    error = "file cannot be read";
    return nullptr;
  }
  std::string parseError;
  auto parsed = parseJson(*bytes, &parseError);
  if (!parsed) {
    error = "not valid JSON (" + parseError + ")";
    return nullptr;
  }
  if (!parsed->is_object()) {
    error = "the document is not an object";
    return nullptr;
  }
  auto doc = std::make_shared<Document>();
  // Here and for "fit", a value of the wrong shape fails the whole document rather than falling
  // back to the default, so a slip in the file shows up in the log.
  if (parsed->contains("size")) {
    const json& s = (*parsed)["size"];
    if (!s.is_array() || s.size() != 2 || !finiteNumber(s[0]) || !finiteNumber(s[1]) || s[0].get<double>() < 0 ||
        s[1].get<double>() < 0) {
      error = "\"size\" must be [width, height]";
      return nullptr;
    }
    doc->size = {s[0].get<float>(), s[1].get<float>()};
    doc->hasSize = true;
  }
  if (parsed->contains("fit")) {
    const json& f = (*parsed)["fit"];
    if (!f.is_string() || (f != "visible" && f != "none")) {
      error = "\"fit\" must be \"visible\" or \"none\"";
      return nullptr;
    }
    doc->fitVisible = f == "visible";
  }
  if (!parsed->contains("root") || !(*parsed)["root"].is_object()) {
    error = "no \"root\" node";
    return nullptr;
  }
  // The parsed value is dropped when this function returns, so the two subtrees are moved out of
  // it rather than copied. The timeline is kept raw and is checked only by createTimeline(), so a
  // bad one does not stop the layout from loading.
  doc->root = std::move((*parsed)["root"]);
  if (parsed->contains("timeline")) doc->timeline = std::move((*parsed)["timeline"]);
  cache[full] = doc;
  return doc;
}

// What the fitting needs of each built node.
struct Record {
  FitRule rule;
  // Used for timelines only, as the size a track's parent was authored at; fitChildren() takes its
  // sizes from the nodes themselves.
  Size authored;             // the node's content size as authored
  bool fitsChildren = true;  // false for scroll views: their items are laid out by them
};

// Turns one JSON tree into nodes. Its steps share the caller's error string, the node count and
// the records. Count and records are never reset, so use a new Builder for each build.
class Builder {
 public:
  explicit Builder(std::string& error) : error_(error) {}

  Node* build(const json& j, int depth);
  // Keyed by raw pointer without holding a reference, so the records mean something only while the
  // built tree is alive.
  std::unordered_map<Node*, Record>& records() { return records_; }

 private:
  bool fail(const std::string& where, const std::string& why) {
    // The first message stands and later ones are dropped, so the log names the place where the
    // trouble began. The false result lets a reader report and return in one statement.
    if (error_.empty()) error_ = where + ": " + why;
    return false;
  }

  // Typed reads of optional members; false (and the error) on a wrong type.
  bool readVec2(const json& j, const char* key, Vec2& out, const std::string& where);
  bool readSize(const json& j, const char* key, Size& out, bool& present, const std::string& where);
  bool readFloat(const json& j, const char* key, float& out, const std::string& where);
  bool readInt(const json& j, const char* key, int& out, const std::string& where);
  bool readBool(const json& j, const char* key, bool& out, const std::string& where);
  bool readString(const json& j, const char* key, std::string& out, const std::string& where);
  bool readColor(const json& j, const char* key, Color4B& out, bool& present, const std::string& where);
  // A picture: "name" (a sprite frame when one of that name is loaded, else
  // a file), {"file": "name"} or {"frame": "name"}.
  bool readPicture(const json& j, const char* key, std::string& name, TextureResType& type, bool& present,
                   const std::string& where);
  bool readFit(const json& j, FitRule& rule, const std::string& where);

  Node* make(const std::string& type, const json& j, const std::string& where);
  bool applyCommon(Node* n, const json& j, const std::string& where);
  bool applyWidget(Widget* w, const json& j, const std::string& where);
  bool applyLayout(Layout* l, const json& j, const std::string& where);
  bool applyScroll(ScrollView* v, const json& j, const std::string& where);

  std::string& error_;
  int count_ = 0;
  std::unordered_map<Node*, Record> records_;
};

bool Builder::readVec2(const json& j, const char* key, Vec2& out, const std::string& where) {
  // A missing key succeeds and leaves `out` alone, as in the other readers, so callers preset it
  // with the node's current value or a default. A JSON null counts as present and fails.
  if (!j.contains(key)) return true;
  const json& v = j[key];
  if (!v.is_array() || v.size() != 2 || !finiteNumber(v[0]) || !finiteNumber(v[1]))
    return fail(where, std::string("\"") + key + "\" must be [x, y]");
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

bool Builder::readSize(const json& j, const char* key, Size& out, bool& present, const std::string& where) {
  // Cleared first, so a caller can tell an authored [0, 0] from no size at all.
  present = false;
  if (!j.contains(key)) return true;
  const json& v = j[key];
  if (!v.is_array() || v.size() != 2 || !finiteNumber(v[0]) || !finiteNumber(v[1]) || v[0].get<double>() < 0 ||
      v[1].get<double>() < 0)
    return fail(where, std::string("\"") + key + "\" must be [width, height], not negative");
  out = {v[0].get<float>(), v[1].get<float>()};
  present = true;
  return true;
}

bool Builder::readFloat(const json& j, const char* key, float& out, const std::string& where) {
  if (!j.contains(key)) return true;
  if (!finiteNumber(j[key])) return fail(where, std::string("\"") + key + "\" must be a number");
  out = j[key].get<float>();
  return true;
}

bool Builder::readInt(const json& j, const char* key, int& out, const std::string& where) {
  if (!j.contains(key)) return true;
  const json& v = j[key];
  // A value written as 5.0 is refused too, since the JSON library keeps it as floating point and
  // not as an integer.
  if (!v.is_number_integer() || v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX)
    return fail(where, std::string("\"") + key + "\" must be an integer");
  out = static_cast<int>(v.get<std::int64_t>());
  return true;
}

bool Builder::readBool(const json& j, const char* key, bool& out, const std::string& where) {
  if (!j.contains(key)) return true;
  if (!j[key].is_boolean()) return fail(where, std::string("\"") + key + "\" must be true or false");
  out = j[key].get<bool>();
  return true;
}

bool Builder::readString(const json& j, const char* key, std::string& out, const std::string& where) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) return fail(where, std::string("\"") + key + "\" must be a string");
  out = j[key].get<std::string>();
  return true;
}

bool Builder::readColor(const json& j, const char* key, Color4B& out, bool& present, const std::string& where) {
  present = false;
  if (!j.contains(key)) return true;
  const json& v = j[key];
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    return fail(where, std::string("\"") + key + "\" must be [r, g, b] or [r, g, b, a]");
  // A colour of three channels keeps the alpha preset here: [10, 20, 30] gives (10, 20, 30, 255).
  // `out` is written only after all channels have passed.
  uint8_t c[4] = {255, 255, 255, 255};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number_integer() || v[i].get<std::int64_t>() < 0 || v[i].get<std::int64_t>() > 255)
      return fail(where, std::string("\"") + key + "\" channels must be integers 0..255");
    c[i] = static_cast<uint8_t>(v[i].get<int>());
  }
  out = {c[0], c[1], c[2], c[3]};
  present = true;
  return true;
}

bool Builder::readPicture(const json& j, const char* key, std::string& name, TextureResType& type, bool& present,
                          const std::string& where) {
  present = false;
  if (!j.contains(key)) return true;
  const json& v = j[key];
  if (v.is_string()) {
    name = v.get<std::string>();
    // The choice is made at build time, so a sprite sheet must be loaded before the layout for a
    // plain name to find its frame. With the sheet absent the same name is taken for a file; the
    // object forms do not depend on this.
    type = SpriteFrameCache::instance().getSpriteFrameByName(name) ? TextureResType::PLIST : TextureResType::LOCAL;
  } else if (v.is_object() && v.size() == 1 && v.contains("file") && v["file"].is_string()) {
    name = v["file"].get<std::string>();
    type = TextureResType::LOCAL;
  } else if (v.is_object() && v.size() == 1 && v.contains("frame") && v["frame"].is_string()) {
    name = v["frame"].get<std::string>();
    type = TextureResType::PLIST;
  } else {
    return fail(where, std::string("\"") + key + "\" must be a name, {\"file\": name} or {\"frame\": name}");
  }
  // An empty name is valid but counts as no picture, so the callers skip loading.
  present = !name.empty();
  return true;
}

bool Builder::readFit(const json& j, FitRule& rule, const std::string& where) {
  std::string pin, pinX, pinY, stretch;
  if (!readString(j, "pin", pin, where) || !readString(j, "pinX", pinX, where) || !readString(j, "pinY", pinY, where) ||
      !readString(j, "stretch", stretch, where))
    return false;
  if (!pin.empty()) {
    // An empty half leaves that axis to "pinX" or "pinY", or else to the centre: "top" alone gives
    // x Center and y Top.
    static const std::map<std::string, std::pair<const char*, const char*>> kPins = {
        {"top", {"", "top"}},
        {"bottom", {"", "bottom"}},
        {"left", {"left", ""}},
        {"right", {"right", ""}},
        {"center", {"center", "center"}},
        {"top-left", {"left", "top"}},
        {"top-right", {"right", "top"}},
        {"bottom-left", {"left", "bottom"}},
        {"bottom-right", {"right", "bottom"}},
    };
    auto it = kPins.find(pin);
    if (it == kPins.end()) return fail(where, "unknown \"pin\" \"" + pin + "\"");
    // The single-axis keys win over the shorthand: "pin" "top-left" with "pinX" "right" ends as
    // right and top.
    if (pinX.empty()) pinX = it->second.first;
    if (pinY.empty()) pinY = it->second.second;
  }
  if (pinX == "left") {
    rule.x = PinX::Left;
  } else if (pinX == "right") {
    rule.x = PinX::Right;
  } else if (pinX == "center" || pinX.empty()) {
    rule.x = PinX::Center;
  } else {
    return fail(where, "unknown \"pinX\" \"" + pinX + "\"");
  }
  if (pinY == "bottom") {
    rule.y = PinY::Bottom;
  } else if (pinY == "top") {
    rule.y = PinY::Top;
  } else if (pinY == "center" || pinY.empty()) {
    rule.y = PinY::Center;
  } else {
    return fail(where, "unknown \"pinY\" \"" + pinY + "\"");
  }
  // fitOffset() ignores the pin of a stretched axis, so the two keys combine: "pin" "top" with
  // "stretch" "width" keeps a bar at the top edge with its height unchanged while its width
  // follows the container.
  if (stretch == "width") {
    rule.stretchX = true;
  } else if (stretch == "height") {
    rule.stretchY = true;
  } else if (stretch == "both") {
    rule.stretchX = rule.stretchY = true;
  } else if (!stretch.empty() && stretch != "none") {
    return fail(where, "unknown \"stretch\" \"" + stretch + "\"");
  }
  return true;
}

// Gives a node with its type's defaults; the other members are applied later by build(). A
// Sprite's picture is read here because the creating call needs it. Null comes with an error set
// for an unknown type or a malformed picture value, and without one when a create() itself gives
// null; build() tells the two apart.
Node* Builder::make(const std::string& type, const json& j, const std::string& where) {
  if (type == "Node") return Node::create();
  if (type == "Layer") return Layer::create();
  if (type == "LayerColor") return LayerColor::create(Color4B(255, 255, 255, 255));
  if (type == "Widget") return Widget::create();
  if (type == "Layout" || type == "Panel") return Layout::create();
  if (type == "Button") return Button::create();
  if (type == "ImageView") return ImageView::create();
  if (type == "Text") return Text::create();
  if (type == "ScrollView") return ScrollView::create();
  if (type == "ListView") return ListView::create();
  if (type == "PageView") return PageView::create();
  if (type == "Sprite") {
    std::string pic;
    TextureResType t = TextureResType::LOCAL;
    bool has = false;
    if (!readPicture(j, "image", pic, t, has, where)) return nullptr;
    Sprite* s = nullptr;
    if (has) s = t == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(pic) : Sprite::create(pic);
    // A missing picture shows as missing (the caches have logged it).
    return s ? s : Sprite::create();
  }
  fail(where, "unknown node type \"" + type + "\"");
  return nullptr;
}

bool Builder::applyCommon(Node* n, const json& j, const std::string& where) {
  // Name, tag, z order, position and anchor start from what the new node already has, so an absent
  // key keeps the default of its class: a Layout stays at anchor (0, 0). Rotation, visibility and
  // opacity start from fixed values and are set either way.
  std::string name = n->getName();
  int tag = n->getTag(), z = n->getLocalZOrder();
  Vec2 pos = n->getPosition(), anchor = n->getAnchorPoint();
  float rotation = 0;
  bool visible = true, hasSize = false, hasColor = false;
  Size size;
  Color4B color;
  int opacity = 255;
  if (!readString(j, "name", name, where) || !readInt(j, "tag", tag, where) || !readInt(j, "z", z, where) ||
      !readVec2(j, "position", pos, where) || !readVec2(j, "anchor", anchor, where) ||
      !readFloat(j, "rotation", rotation, where) || !readBool(j, "visible", visible, where) ||
      !readSize(j, "size", size, hasSize, where) || !readColor(j, "color", color, hasColor, where) ||
      !readInt(j, "opacity", opacity, where))
    return false;
  // Read as an int so that 300 is reported here; cast straight to uint8_t it would turn into 44.
  if (opacity < 0 || opacity > 255) return fail(where, "\"opacity\" must be 0..255");
  n->setName(name);
  n->setTag(tag);
  n->setLocalZOrder(z);
  n->setAnchorPoint(anchor);
  n->setPosition(pos);
  n->setRotation(rotation);
  n->setVisible(visible);
  n->setOpacity(static_cast<uint8_t>(opacity));
  if (hasColor) n->setColor({color.r, color.g, color.b});
  if (j.contains("scale")) {
    const json& s = j["scale"];
    if (finiteNumber(s)) {
      n->setScale(s.get<float>());
    } else if (s.is_array() && s.size() == 2 && finiteNumber(s[0]) && finiteNumber(s[1])) {
      n->setScale(s[0].get<float>(), s[1].get<float>());
    } else {
      return fail(where, "\"scale\" must be a number or [sx, sy]");
    }
  }
  // Not called without a "size", because setting one stops a Button or ImageView from following
  // its picture.
  if (hasSize) n->setContentSize(size);
  return true;
}

bool Builder::applyWidget(Widget* w, const json& j, const std::string& where) {
  // Defaults differ by class (touches are on for a Button, off for a Layout), so absent keys keep
  // the widget's own state instead of one value fixed here.
  bool touch = w->isTouchEnabled(), swallow = w->isSwallowTouches(), enabled = w->isEnabled(), bright = w->isBright();
  if (!readBool(j, "touchEnabled", touch, where) || !readBool(j, "swallowTouches", swallow, where) ||
      !readBool(j, "enabled", enabled, where) || !readBool(j, "bright", bright, where))
    return false;
  w->setTouchEnabled(touch);
  w->setSwallowTouches(swallow);
  w->setEnabled(enabled);
  w->setBright(bright);
  return true;
}

bool Builder::applyLayout(Layout* l, const json& j, const std::string& where) {
  bool clip = l->isClippingEnabled();
  if (!readBool(j, "clip", clip, where)) return false;
  l->setClippingEnabled(clip);
  if (j.contains("background")) {
    const json& bg = j["background"];
    if (!bg.is_object()) return fail(where, "\"background\" must be an object");
    Color4B c;
    bool hasColor = false, hasImage = false;
    int opacity = 255;
    std::string image;
    TextureResType type = TextureResType::LOCAL;
    if (!readColor(bg, "color", c, hasColor, where) || !readInt(bg, "opacity", opacity, where) ||
        !readPicture(bg, "image", image, type, hasImage, where))
      return false;
    if (opacity < 0 || opacity > 255) return fail(where, "background \"opacity\" must be 0..255");
    // The fill takes red, green and blue from "color" and its alpha from "opacity", 255 when
    // absent. Without a "color" the background type is not touched, so a panel can have a picture
    // alone.
    if (hasColor) {
      l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
      l->setBackGroundColor({c.r, c.g, c.b});
      l->setBackGroundColorOpacity(static_cast<uint8_t>(opacity));
    }
    if (hasImage) l->setBackGroundImage(image, type);
  }
  return true;
}

bool Builder::applyScroll(ScrollView* v, const json& j, const std::string& where) {
  std::string direction;
  bool inertia = v->isInertiaScrollEnabled();
  if (!readString(j, "direction", direction, where) || !readBool(j, "inertia", inertia, where)) return false;
  // An absent direction matches no branch and keeps the one the view was created with.
  if (direction == "vertical") {
    v->setDirection(ScrollView::Direction::VERTICAL);
  } else if (direction == "horizontal") {
    v->setDirection(ScrollView::Direction::HORIZONTAL);
  } else if (direction == "both") {
    v->setDirection(ScrollView::Direction::BOTH);
  } else if (!direction.empty()) {
    return fail(where, "unknown \"direction\" \"" + direction + "\"");
  }
  v->setInertiaScrollEnabled(inertia);
  if (j.contains("scrollBar")) {
    const json& b = j["scrollBar"];
    if (!b.is_object()) return fail(where, "\"scrollBar\" must be an object");
    bool enabled = v->isScrollBarEnabled(), autoHide = v->isScrollBarAutoHideEnabled(), hasColor = false;
    Color4B c;
    int opacity = v->getScrollBarOpacity();
    // Unlike the other settings, the width starts from 12 and not from the view's current value,
    // so a "scrollBar" object sets the width even when it does not name one.
    float width = 12;
    if (!readBool(b, "enabled", enabled, where) || !readBool(b, "autoHide", autoHide, where) ||
        !readColor(b, "color", c, hasColor, where) || !readInt(b, "opacity", opacity, where) ||
        !readFloat(b, "width", width, where))
      return false;
    if (opacity < 0 || opacity > 255) return fail(where, "scroll bar \"opacity\" must be 0..255");
    v->setScrollBarEnabled(enabled);
    v->setScrollBarAutoHideEnabled(autoHide);
    if (hasColor) v->setScrollBarColor({c.r, c.g, c.b});
    v->setScrollBarOpacity(static_cast<uint8_t>(opacity));
    v->setScrollBarWidth(width);
  }
  bool hasInner = false;
  Size inner;
  if (!readSize(j, "innerSize", inner, hasInner, where)) return false;
  if (hasInner) v->setInnerContainerSize(inner);
  return true;
}

// Creates the node, applies the common members, then those of each class it is an instance of,
// records its fit rule and last builds and attaches its children. dynamic_cast picks the steps by
// the real class and not by the "type" string, so a derived widget gets the members of its base
// classes too. Whenever this returns null, error_ is set.
Node* Builder::build(const json& j, int depth) {
  if (!error_.empty()) return nullptr;
  // The root is depth 0, so 65 levels pass and the 66th fails.
  if (depth > kMaxDepth) {
    fail("node", "nested too deeply");
    return nullptr;
  }
  // Counts over the whole tree, not per parent: the 20000th node passes and the 20001st fails.
  if (++count_ > kMaxNodes) {
    fail("node", "too many nodes");
    return nullptr;
  }
  if (!j.is_object()) {
    fail("node", "a node must be an object");
    return nullptr;
  }
  std::string type = "Node", name;
  if (!readString(j, "type", type, "node") || !readString(j, "name", name, "node")) return nullptr;
  // Opens the error messages; an unnamed node without a type reads as node "" (Node).
  const std::string where = "node \"" + name + "\" (" + type + ")";
  // Holds the node while its members are applied and lets go of it on the early returns below, so
  // they need no cleanup.
  RefPtr<Node> node(make(type, j, where));
  if (!node) {
    if (error_.empty()) fail(where, "cannot be created");
    return nullptr;
  }
  Node* n = node.get();
  if (!applyCommon(n, j, where)) return nullptr;
  auto* widget = dynamic_cast<Widget*>(n);
  if (widget && !applyWidget(widget, j, where)) return nullptr;
  if (auto* layout = dynamic_cast<Layout*>(n); layout && !applyLayout(layout, j, where)) return nullptr;
  auto* scroll = dynamic_cast<ScrollView*>(n);
  if (scroll && !applyScroll(scroll, j, where)) return nullptr;
  auto* list = dynamic_cast<ListView*>(n);
  if (list) {
    float margin = 0;
    std::string gravity;
    if (!readFloat(j, "itemsMargin", margin, where) || !readString(j, "gravity", gravity, where)) return nullptr;
    // Names for both axes share one table: "center" is the horizontal middle and "middle" the
    // vertical one.
    static const std::map<std::string, ListView::Gravity> kGravity = {
        {"left", ListView::Gravity::LEFT},
        {"right", ListView::Gravity::RIGHT},
        {"center", ListView::Gravity::CENTER_HORIZONTAL},
        {"top", ListView::Gravity::TOP},
        {"bottom", ListView::Gravity::BOTTOM},
        {"middle", ListView::Gravity::CENTER_VERTICAL},
    };
    if (!gravity.empty()) {
      auto it = kGravity.find(gravity);
      if (it == kGravity.end()) {
        fail(where, "unknown \"gravity\" \"" + gravity + "\"");
        return nullptr;
      }
      list->setGravity(it->second);
    }
    list->setItemsMargin(margin);
  }

  if (auto* button = dynamic_cast<Button*>(n)) {
    std::string normal, pressed, disabled;
    TextureResType tn = TextureResType::LOCAL, tp = tn, td = tn;
    bool hn = false, hp = false, hd = false, pressedAction = true;
    float zoom = button->getZoomScale();
    if (!readPicture(j, "normal", normal, tn, hn, where) || !readPicture(j, "pressed", pressed, tp, hp, where) ||
        !readPicture(j, "disabled", disabled, td, hd, where) || !readFloat(j, "zoomScale", zoom, where) ||
        !readBool(j, "pressedAction", pressedAction, where))
      return nullptr;
    // applyCommon() has already set an authored size. It is saved before the pictures load and put
    // back afterwards, so that loading cannot leave the picture's size in its place.
    const Size custom = n->getContentSize();
    const bool hasSize = j.contains("size");
    if (hn) button->loadTextureNormal(normal, tn);
    if (hp) button->loadTexturePressed(pressed, tp);
    if (hd) button->loadTextureDisabled(disabled, td);
    if (hasSize) button->setContentSize(custom);
    button->setZoomScale(zoom);
    button->setPressedActionEnabled(pressedAction);
    if (j.contains("title")) {
      const json& t = j["title"];
      if (!t.is_object()) {
        fail(where, "\"title\" must be an object");
        return nullptr;
      }
      std::string text, font;
      // The same as Button's own default title size, so a title without "size" looks like one set
      // from code.
      float size = 40;
      Color4B c;
      bool hasColor = false;
      if (!readString(t, "text", text, where) || !readString(t, "font", font, where) ||
          !readFloat(t, "size", size, where) || !readColor(t, "color", c, hasColor, where))
        return nullptr;
      button->setTitleFontName(font);
      button->setTitleFontSize(size);
      button->setTitleText(text);
      if (hasColor) button->setTitleColor({c.r, c.g, c.b});
    }
  }
  if (auto* image = dynamic_cast<ImageView*>(n)) {
    std::string pic;
    TextureResType t = TextureResType::LOCAL;
    bool has = false;
    if (!readPicture(j, "image", pic, t, has, where)) return nullptr;
    // Same order as for the button: save the size, load the picture, put an authored size back.
    const Size custom = n->getContentSize();
    if (has) image->loadTexture(pic, t);
    if (j.contains("size")) image->setContentSize(custom);
  }
  if (auto* text = dynamic_cast<Text*>(n)) {
    std::string s, font, h, v;
    float size = text->getFontSize();
    // From "textColor", which is separate from the "color" applyCommon() sets on the node; its
    // alpha is passed on as well.
    Color4B c;
    bool hasColor = false;
    if (!readString(j, "text", s, where) || !readString(j, "font", font, where) ||
        !readFloat(j, "fontSize", size, where) || !readColor(j, "textColor", c, hasColor, where) ||
        !readString(j, "hAlign", h, where) || !readString(j, "vAlign", v, where))
      return nullptr;
    static const std::map<std::string, TextHAlignment> kH = {
        {"left", TextHAlignment::LEFT}, {"center", TextHAlignment::CENTER}, {"right", TextHAlignment::RIGHT}};
    static const std::map<std::string, TextVAlignment> kV = {
        {"top", TextVAlignment::TOP}, {"center", TextVAlignment::CENTER}, {"bottom", TextVAlignment::BOTTOM}};
    // Checking the names before the setters means that kH.at() and kV.at() below cannot throw.
    if (!h.empty() && !kH.count(h)) {
      fail(where, "unknown \"hAlign\" \"" + h + "\"");
      return nullptr;
    }
    if (!v.empty() && !kV.count(v)) {
      fail(where, "unknown \"vAlign\" \"" + v + "\"");
      return nullptr;
    }
    // Font name and string are passed on even when absent, as empty strings; alignment and colour
    // are set only when given.
    text->setFontName(font);
    text->setFontSize(size);
    if (!h.empty()) text->setTextHorizontalAlignment(kH.at(h));
    if (!v.empty()) text->setTextVerticalAlignment(kV.at(v));
    if (hasColor) text->setTextColor(c);
    text->setString(s);
  }

  Record rec;
  if (!readFit(j, rec.rule, where)) return nullptr;
  // Taken after the pictures and text are set but before children are attached, so it is the size
  // the node has from its own members.
  rec.authored = n->getContentSize();
  rec.fitsChildren = scroll == nullptr;

  if (j.contains("children")) {
    const json& kids = j["children"];
    if (!kids.is_array()) {
      fail(where, "\"children\" must be an array");
      return nullptr;
    }
    auto* page = dynamic_cast<PageView*>(n);
    for (const json& k : kids) {
      // One bad child ends the whole build: the null passes up through the levels and the caller
      // gets no tree.
      Node* child = build(k, depth + 1);
      if (!child) return nullptr;
      // Pages and list items go in through their container's own calls, and scroll items into the
      // inner container. Page and list are asked before scroll, so a container that is also a
      // ScrollView still uses its own call.
      if (page) {
        auto* w = dynamic_cast<Widget*>(child);
        if (!w) {
          fail(where, "pages must be widgets (Layout, Panel ...)");
          return nullptr;
        }
        page->addPage(w);
      } else if (list) {
        list->pushBackCustomItem(child);
      } else if (scroll) {
        scroll->getInnerContainer()->addChild(child);
      } else {
        n->addChild(child);
      }
    }
  }
  records_[n] = rec;
  // The creation reference is the autorelease pool's: alive to the frame's end.
  return n;
}

// Moves and stretches the children of `parent`, authored at `authored`, now
// `now`, by their rules; stretched children pass it on to their own.
void fitChildren(Node* parent, Size authored, Size now, std::unordered_map<Node*, Record>& records) {
  // With equal sizes there is no offset and no stretch anywhere below, so the walk ends here.
  if (authored == now) return;
  for (Node* c : parent->getChildren()) {
    auto it = records.find(c);
    // A child without a record was not built from the document, so it has no rule and keeps its
    // place.
    if (it == records.end()) continue;
    const Record& r = it->second;
    // Example: the container goes from 640 to 800 wide, and a child 600 wide sits at x 320 with
    // anchor 0.5 and stretched width. It moves by 0.5 * 160 to x 400 and grows to 760, so both
    // side margins stay 20.
    c->setPosition(c->getPosition() + fitOffset(r.rule, c->getAnchorPoint(), authored, now));
    if (r.rule.stretchX || r.rule.stretchY) {
      const Size from = c->getContentSize();
      Size to = from;
      // A container can shrink by more than the child has: width 100 with a loss of 150 ends at 0,
      // not -50.
      if (r.rule.stretchX) to.width = std::max(0.0f, from.width + now.width - authored.width);
      if (r.rule.stretchY) to.height = std::max(0.0f, from.height + now.height - authored.height);
      c->setContentSize(to);
      // Only a stretched child changes size, so only its children need fitting; a pinned child
      // carries its subtree along as it is. The items of a scroll view are left to the view.
      if (r.fitsChildren) fitChildren(c, from, to, records);
    }
  }
}

// The document's "size"; else the root's own "size"; else, for a screen,
// the design resolution (a piece keeps the size it was built with).
Size authoredRootSize(const Document& doc, const Node* root) {
  if (doc.hasSize) return doc.size;
  if (doc.root.contains("size")) return root->getContentSize();
  return doc.fitVisible ? Director::instance().getDesignResolutionSize() : root->getContentSize();
}

// A null `forcedSize` leaves the choice to the document's "fit"; a given size is used even when
// "fit" is "none".
Node* load(const std::string& fileName, const Size* forcedSize) {
  std::string error;
  auto doc = readDocument(fileName, error);
  if (!doc) {
    logFailure(fileName, error);
    return nullptr;
  }
  Builder builder(error);
  Node* root = builder.build(doc->root, 0);
  if (!root) {
    logFailure(fileName, error.empty() ? "cannot be built" : error);
    return nullptr;
  }
  const Size authored = authoredRootSize(*doc, root);
  // Without fitting this is the root's final size; with fitting it is the size the children's
  // offsets are measured from.
  root->setContentSize(authored);
  if (forcedSize || doc->fitVisible) {
    const Size now = forcedSize ? *forcedSize : Director::instance().getVisibleSize();
    root->setContentSize(now);
    fitChildren(root, authored, now, builder.records());
  }
  return root;
}

}  // namespace

Node* loadLayout(const std::string& fileName) {
  return load(fileName, nullptr);
}

Node* loadLayout(const std::string& fileName, const Size& size) {
  // The pointer is used only during the call, so the caller may pass a temporary.
  return load(fileName, &size);
}

Timeline* createTimeline(const std::string& fileName) {
  std::string error, full;
  auto doc = readDocument(fileName, error, &full);
  if (!doc) {
    logFailure(fileName, error);
    return nullptr;
  }
  // Looked up after the document is read, because that step resolves the full path used as the
  // key.
  if (auto it = timelines().find(full); it != timelines().end()) return Timeline::create(it->second);
  std::shared_ptr<TimelineData> data;
  // A document without a timeline is no error: it gets an empty one, cached like the others.
  if (doc->timeline.is_null()) {
    data = std::make_shared<TimelineData>();
  } else {
    data = TimelineData::fromJson(doc->timeline, &error);
    if (!data) {
      logFailure(fileName, error);
      return nullptr;
    }
  }
  // Position keys follow their node's fitting: learn each keyed node's rule
  // from an authored build of the tree.
  bool needsFit = false;
  // Only position tracks receive fit data, so a timeline without them is spared the extra build.
  for (const auto& t : data->tracks) needsFit = needsFit || t.property == TimelineProperty::Position;
  if (needsFit) {
    Builder builder(error);
    // This tree is not fitted, so its nodes still have their authored anchors and sizes. The
    // reference keeps it alive while the tracks are matched to its nodes.
    RefPtr<Node> root(builder.build(doc->root, 0));
    if (!root) {
      logFailure(fileName, error.empty() ? "cannot be built" : error);
      return nullptr;
    }
    const Size authored = authoredRootSize(*doc, root.get());
    root->setContentSize(authored);
    // The root's record holds the size it was built with, while load() measures from
    // authoredRootSize(). They can differ, as for a screen without any "size", and tracks of the
    // root's children need the latter.
    builder.records()[root.get()].authored = authored;
    for (auto& t : data->tracks) {
      if (t.property != TimelineProperty::Position) continue;
      Node* n = resolveTimelineTarget(root.get(), t.target);
      // A track stays without fit data when its target is not found, is the root itself, or lies
      // directly in a container that has no record or lays out its own items. fitChildren() does
      // not move such nodes by a rule either.
      if (!n || n == root.get() || !n->getParent()) continue;
      auto self = builder.records().find(n);
      auto parent = builder.records().find(n->getParent());
      if (self == builder.records().end() || parent == builder.records().end()) continue;
      if (!parent->second.fitsChildren) continue;
      // Together these are the arguments of fitOffset() except the size shown now, which is not
      // known here. By that function a key at x 600, pinned right in a parent authored 640 wide,
      // belongs at x 760 when the parent is 800 wide.
      t.hasFit = true;
      t.fit = self->second.rule;
      t.anchor = n->getAnchorPoint();
      t.parentAuthored = parent->second.authored;
    }
  }
  // Stored only once the tracks are complete, since the cached data is const and later calls for
  // this file share it.
  timelines()[full] = data;
  return Timeline::create(std::move(data));
}

Timeline* playTimeline(Node* root, const std::string& fileName, int from, int to, bool loop) {
  if (!root) return nullptr;
  Timeline* t = createTimeline(fileName);
  // createTimeline() has already logged the reason, so nothing is logged here.
  if (!t) return nullptr;
  root->runAction(t);
  t->play(from, to, loop);
  return t;
}

void purgeLayoutCache() {
  // Both caches go together, since the timelines are derived from the documents: dropping only one
  // could pair a newly read layout with the timeline of its old content. Data still held through a
  // shared pointer elsewhere lives on.
  documents().clear();
  timelines().clear();
}

}  // namespace eng::ui
