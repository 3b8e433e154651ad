/*
 * Builds a skeleton's data from two texts: an atlas that names page pictures and the regions on
 * them, and a JSON document with bones, slots, skins and animations. The atlas is read first,
 * because attachments turn region names into page indexes and texture coordinates. Within the JSON
 * each section is checked against the ones read before it, so names become indexes at load time
 * and an unknown name fails the load. Small reader helpers throw a Fault that parseJson turns into
 * an error text; the atlas reader returns its errors directly. Lengths are multiplied by the load
 * scale while parsing.
 */
#include "scene/SkeletonData.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "actions/Eases.h"
#include "base/Create.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/Json.h"
#include "render/Texture.h"
#include "scene/TextureCache.h"

namespace eng {
namespace {

using nlohmann::json;

// Far beyond any real skeleton; keeps a hostile file from asking for much.
constexpr std::size_t kMaxItems = 4096;

// Parse failures carry their message up through the readers below.
struct Fault {
  std::string message;
};

// Being noreturn, this lets the readers below treat what follows a failed check as unreachable.
// The thrown Fault is caught in parseJson, so helpers that call this belong inside its try block.
[[noreturn]] void fail(const std::string& message) {
  throw Fault{message};
}

// Returns a reference into `object`, so the parsed document must outlive the result.
const json& member(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) fail(where + ": missing \"" + key + "\"");
  return *it;
}

// A missing key gives `fallback` unchecked, while a present value must be numeric, finite and
// within plus or minus 1e7. The limit applies to the number as written, before the caller
// multiplies it by the load scale.
float number(const json& object, const char* key, float fallback, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) fail(where + ": \"" + key + "\" is not a number");
  const double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e7) fail(where + ": \"" + key + "\" is out of range");
  return static_cast<float>(v);
}

// A key that is present with another type fails even when it is optional; `fallback` stands in for
// absence only.
std::string text(const json& object, const char* key, const std::string& where, bool required,
                 const std::string& fallback = {}) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) fail(where + ": missing \"" + key + "\"");
    return fallback;
  }
  if (!it->is_string()) fail(where + ": \"" + key + "\" is not a text");
  return it->get<std::string>();
}

// Returns 0 to 15, or -1 for any other character, which the caller must test before combining
// digits.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "rrggbb" or "rrggbbaa".
SkeletonColor color(const json& object, const char* key, const std::string& where) {
  // With no key the default-constructed colour is returned, so a caller that needs the key must
  // check for it first.
  SkeletonColor c;
  auto it = object.find(key);
  if (it == object.end()) return c;
  if (!it->is_string()) fail(where + ": \"" + key + "\" is not a colour text");
  const std::string s = it->get<std::string>();
  if (s.size() != 6 && s.size() != 8) fail(where + ": colour \"" + s + "\" is not rrggbb or rrggbbaa");
  // Starting at 1 leaves alpha opaque when only six digits are given. For example "ff8000" gives
  // 255/255 = 1, 128/255 = about 0.5, 0, and the untouched alpha 1.
  float ch[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < s.size() / 2; ++i) {
    const int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) fail(where + ": colour \"" + s + "\" has a non-hex digit");
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

// A key without a curve counts as linear; a name outside the table is an error rather than a
// silent fallback.
SkeletonCurve curve(const json& key, const std::string& where) {
  const std::string name = text(key, "curve", where, false, "linear");
  static const std::map<std::string, SkeletonCurve> kCurves = {
      {"linear", SkeletonCurve::Linear},       {"stepped", SkeletonCurve::Stepped},
      {"sineIn", SkeletonCurve::SineIn},       {"sineOut", SkeletonCurve::SineOut},
      {"sineInOut", SkeletonCurve::SineInOut}, {"backOut", SkeletonCurve::BackOut},
      {"backInOut", SkeletonCurve::BackInOut}};
  auto it = kCurves.find(name);
  if (it == kCurves.end()) fail(where + ": unknown curve \"" + name + "\"");
  return it->second;
}

// Hands back its argument after the checks so it can stand directly in a range-for. The list is
// not copied, and exactly kMaxItems entries still pass.
const json& array(const json& v, const std::string& where) {
  if (!v.is_array()) fail(where + ": not a list");
  if (v.size() > kMaxItems) fail(where + ": too many entries");
  return v;
}

// Key times must rise; returns the key's time.
float keyTime(const json& key, float previous, bool first, const std::string& where) {
  if (!key.is_object()) fail(where + ": a key is not an object");
  // The fallback of -1 sends a missing time into the same error as a negative one.
  const float t = number(key, "time", -1, where);
  if (t < 0) fail(where + ": a key has no time, or a negative one");
  // Equal times are refused too, so neighbouring keys always have a span above zero between them.
  // The first key is exempt from the comparison, which lets it sit at time 0 although `previous`
  // also starts at 0.
  if (!first && t <= previous) fail(where + ": key times must rise");
  return t;
}

// Reads one timeline; `read` supplies the value of a key and may throw through fail. `lastTime` is
// only ever raised, so passing the same variable for several timelines collects the latest key
// time of the whole animation.
template <class V, class Read>
std::vector<SkeletonKey<V>> readKeys(const json& list, const std::string& where, float& lastTime, Read read) {
  std::vector<SkeletonKey<V>> keys;
  float prev = 0;
  for (const json& k : array(list, where)) {
    SkeletonKey<V> key;
    // Comes before the value and curve are read, because it also refuses a key that is not an
    // object.
    key.time = keyTime(k, prev, keys.empty(), where);
    key.value = read(k);
    key.curve = curve(k, where);
    prev = key.time;
    lastTime = std::max(lastTime, key.time);
    keys.push_back(key);
  }
  return keys;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing slash so a file name can be appended directly: "chars/hero.atlas" gives
// "chars/", and a path without a slash gives an empty string.
std::string dirName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Maps progress `t` between two keys to the blend amount. Stepped stays at 0 until `t` reaches 1,
// so the earlier key's value holds for the whole span. The final return covers an enum value
// outside the listed cases.
float skeletonCurveValue(SkeletonCurve c, float t) {
  switch (c) {
    case SkeletonCurve::Linear:
      return t;
    case SkeletonCurve::Stepped:
      return t >= 1 ? 1.0f : 0.0f;
    case SkeletonCurve::SineIn:
      return ease::sineIn(t);
    case SkeletonCurve::SineOut:
      return ease::sineOut(t);
    case SkeletonCurve::SineInOut:
      return ease::sineInOut(t);
    case SkeletonCurve::BackOut:
      return ease::backOut(t);
    case SkeletonCurve::BackInOut:
      return ease::backInOut(t);
  }
  return t;
}

// Reads both files, then leaves the parsing to createFromText. Each failure is logged here with
// the file names, which the parser's own error text does not carry in full.
SkeletonData* SkeletonData::createFromFiles(const std::string& jsonFile, const std::string& atlasFile, float scale) {
  std::optional<std::string> jsonText = FileUtils::instance().readFile(jsonFile);
  if (!jsonText) {
    logf("Skeleton: cannot read \"%s\"", jsonFile.c_str());
    return nullptr;
  }
  std::optional<std::string> atlasText = FileUtils::instance().readFile(atlasFile);
  if (!atlasText) {
    logf("Skeleton: cannot read atlas \"%s\"", atlasFile.c_str());
    return nullptr;
  }
  std::string error;
  SkeletonData* data = createFromText(*jsonText, *atlasText, atlasFile, scale, &error);
  if (!data) logf("Skeleton: \"%s\" / \"%s\": %s", jsonFile.c_str(), atlasFile.c_str(), error.c_str());
  return data;
}

// Returns null on failure and writes the reason only if `error` is given; on success `error` is
// left untouched.
SkeletonData* SkeletonData::createFromText(const std::string& jsonText, const std::string& atlasText,
                                           const std::string& atlasFile, float scale, std::string* error) {
  std::string why;
  SkeletonData* data = nullptr;
  // Refuses NaN, infinity, zero and negative scales before anything is parsed, since the scale
  // multiplies positions and sizes throughout parseJson.
  if (!std::isfinite(scale) || scale <= 0) {
    why = "scale must be positive";
  } else {
    // The parsers write through their error pointer without testing it, so they get the local
    // `why` and not the caller's pointer, which may be null.
    data = eng::createWith<SkeletonData>(&SkeletonData::initFromText, jsonText, atlasText, atlasFile, scale, &why);
  }
  if (!data && error) *error = why;
  return data;
}

// The order matters: parseJson looks up regions and page sizes that parseAtlas has stored, and a
// failed atlas skips the JSON so its error is the one reported. Nothing is rolled back on failure,
// and a second run on the same object would report its bones as defined twice, so this is for a
// fresh object only.
bool SkeletonData::initFromText(const std::string& jsonText, const std::string& atlasText, const std::string& atlasFile,
                                float scale, std::string* error) {
  return parseAtlas(atlasText, atlasFile, error) && parseJson(jsonText, scale, error);
}

// Reads line by line, splitting each entry at its first colon. A region belongs to the nearest
// page line above it, so the order of lines carries meaning.
bool SkeletonData::parseAtlas(const std::string& atlasText, const std::string& atlasFile, std::string* error) {
  std::istringstream in(atlasText);
  std::string line;
  int lineNo = 0;
  auto bad = [&](const std::string& what) {
    *error = "atlas line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so error messages match the line numbers
    // an editor shows.
    ++lineNo;
    // getline removes only the line feed; a file with Windows line ends would otherwise keep a
    // carriage return at the end of each line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return bad("expected \"page:\" or \"region:\"");
    const std::string word = line.substr(0, colon);
    std::string rest = line.substr(colon + 1);
    // When only blanks follow the colon, the search gives npos and the erase empties the whole
    // string, which the page branch then reports as a missing name.
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    if (word == "page") {
      if (rest.empty()) return bad("page without a picture name");
      if (pages_.size() >= 64) return bad("too many pages");
      // The picture by its own name on the search paths (so a texture added
      // in advance under its full path is found), else next to the atlas.
      Texture* tex = nullptr;
      TextureCache& cache = TextureCache::instance();
      // Only the page's bare file name is kept here: atlas "chars/hero.atlas" with page
      // "art/hero.png" gives "chars/hero.png".
      const std::string beside = dirName(atlasFile) + baseName(rest);
      // Either a file on the search paths or a texture already in the cache is enough, so pages
      // made in memory work without a file on disk.
      if (!FileUtils::instance().fullPathForFilename(rest).empty() || cache.getTextureForKey(rest)) {
        tex = cache.addImage(rest);
      } else if (!FileUtils::instance().fullPathForFilename(beside).empty() || cache.getTextureForKey(beside)) {
        tex = cache.addImage(beside);
      }
      if (!tex) return bad("page picture \"" + rest + "\" cannot be loaded");
      pages_.emplace_back(tex);
    } else if (word == "region") {
      if (pages_.empty()) return bad("region before any page");
      std::istringstream fields(rest);
      std::string name, extra;
      long v[4];
      // Fields are separated by blanks, so a region name cannot contain any. The extra read must
      // fail; if it finds a further field, the line is refused.
      if (!(fields >> name >> v[0] >> v[1] >> v[2] >> v[3]) || (fields >> extra))
        return bad("expected \"region: NAME X Y W H\"");
      const Texture* page = pages_.back().get();
      // A region may touch the page's edge but not cross it: on a page 256 wide, x 200 with width
      // 56 passes and width 57 fails. Positive sizes also keep the default attachment size above
      // zero.
      if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > page->width() || v[1] + v[3] > page->height())
        return bad("region \"" + name + "\" lies outside its page");
      if (regions_.count(name)) return bad("region \"" + name + "\" defined twice");
      if (regions_.size() >= kMaxItems) return bad("too many regions");
      // Stores the page as an index into `pages_`, so pages must keep their order once regions
      // refer to them.
      regions_[name] = {static_cast<int>(pages_.size() - 1), static_cast<int>(v[0]), static_cast<int>(v[1]),
                        static_cast<int>(v[2]), static_cast<int>(v[3])};
    } else {
      return bad("unknown entry \"" + word + "\"");
    }
  }
  if (pages_.empty()) {
    *error = "atlas names no page";
    return false;
  }
  return true;
}

// Sections are read in dependency order: bones, slots, skins, the check of setup attachments, then
// animations. Only bones are required.
bool SkeletonData::parseJson(const std::string& jsonText, float scale, std::string* error) {
  std::string parseError;
  // The qualification is needed: inside this member function a plain parseJson would find the
  // member itself and hide the free function.
  std::optional<json> doc = eng::parseJson(jsonText, &parseError);
  if (!doc) {
    *error = "not JSON: " + parseError;
    return false;
  }
  try {
    const json& root = *doc;
    if (!root.is_object()) fail("the document is not an object");

    // Bones: parents before children, the first one the root.
    for (const json& b : array(member(root, "bones", "skeleton"), "bones")) {
      if (!b.is_object()) fail("bones: an entry is not an object");
      SkeletonBoneData bone;
      bone.name = text(b, "name", "bones", true);
      const std::string where = "bone \"" + bone.name + "\"";
      // The bone is not in `bones_` yet, so a hit here means an earlier bone has the same name.
      if (findBone(bone.name) >= 0) fail(where + ": defined twice");
      const std::string parent = text(b, "parent", where, false);
      if (parent.empty()) {
        if (!bones_.empty()) fail(where + ": only the first bone may have no parent");
      } else {
        // Only bones already stored can be found, so a parent's index is always lower than its
        // child's, and a bone naming itself fails. A single forward pass over the bones can
        // therefore meet parents before children. It also forces the first bone to be the root.
        bone.parent = findBone(parent);
        if (bone.parent < 0) fail(where + ": parent \"" + parent + "\" is not defined before it");
      }
      bone.x = number(b, "x", 0, where) * scale;
      bone.y = number(b, "y", 0, where) * scale;
      bone.rotation = number(b, "rotation", 0, where);
      bone.scaleX = number(b, "scaleX", 1, where);
      bone.scaleY = number(b, "scaleY", 1, where);
      bones_.push_back(bone);
    }
    if (bones_.empty()) fail("the skeleton has no bones");

    auto slotsIt = root.find("slots");
    if (slotsIt != root.end()) {
      for (const json& s : array(*slotsIt, "slots")) {
        if (!s.is_object()) fail("slots: an entry is not an object");
        SkeletonSlotData slot;
        slot.name = text(s, "name", "slots", true);
        const std::string where = "slot \"" + slot.name + "\"";
        if (findSlot(slot.name) >= 0) fail(where + ": defined twice");
        const std::string bone = text(s, "bone", where, true);
        slot.bone = findBone(bone);
        if (slot.bone < 0) fail(where + ": unknown bone \"" + bone + "\"");
        // Left empty when absent, meaning the slot shows nothing in the setup pose. The name
        // cannot be checked here because the skins are not read yet.
        slot.attachment = text(s, "attachment", where, false);
        slot.color = color(s, "color", where);
        const std::string blend = text(s, "blend", where, false, "normal");
        if (blend != "normal" && blend != "additive") fail(where + ": blend must be \"normal\" or \"additive\"");
        slot.additive = blend == "additive";
        slots_.push_back(slot);
      }
    }

    auto skinsIt = root.find("skins");
    if (skinsIt != root.end()) {
      if (!skinsIt->is_object()) fail("skins: not an object");
      // Skins nest as skin, slot, attachment. The JSON library's default object type iterates by
      // sorted key, so `skins_` ends up in name order and not in file order.
      for (auto sk = skinsIt->begin(); sk != skinsIt->end(); ++sk) {
        SkeletonSkinData skin;
        skin.name = sk.key();
        const std::string where = "skin \"" + skin.name + "\"";
        if (!sk->is_object()) fail(where + ": not an object");
        for (auto sl = sk->begin(); sl != sk->end(); ++sl) {
          const int slot = findSlot(sl.key());
          if (slot < 0) fail(where + ": unknown slot \"" + sl.key() + "\"");
          if (!sl->is_object()) fail(where + ": slot \"" + sl.key() + "\" is not an object");
          for (auto at = sl->begin(); at != sl->end(); ++at) {
            const std::string aw = where + ", attachment \"" + at.key() + "\"";
            if (!at->is_object()) fail(aw + ": not an object");
            SkeletonAttachmentData a;
            a.name = at.key();
            // An attachment without a region uses the region of its own name.
            a.region = text(*at, "region", aw, false, a.name);
            auto reg = regions_.find(a.region);
            if (reg == regions_.end()) fail(aw + ": region \"" + a.region + "\" is not in the atlas");
            const Region& r = reg->second;
            const Texture* page = pages_[static_cast<std::size_t>(r.page)].get();
            const float pw = static_cast<float>(page->width()), ph = static_cast<float>(page->height());
            a.page = r.page;
            // Turns pixels into fractions of the page: region 64 32 32 32 on a 256 by 128 page
            // gives 0.25, 0.25, 0.125, 0.25. The load scale plays no part here, as it changes the
            // drawn size and not the part of the picture used.
            a.uv = Rect(static_cast<float>(r.x) / pw, static_cast<float>(r.y) / ph, static_cast<float>(r.w) / pw,
                        static_cast<float>(r.h) / ph);
            a.x = number(*at, "x", 0, aw) * scale;
            a.y = number(*at, "y", 0, aw) * scale;
            a.rotation = number(*at, "rotation", 0, aw);
            a.scaleX = number(*at, "scaleX", 1, aw);
            a.scaleY = number(*at, "scaleY", 1, aw);
            // The size defaults to the region's pixels, and the scale applies to a default and a
            // given size alike: a region 32 wide at scale 0.5 is drawn 16 wide.
            a.width = number(*at, "width", static_cast<float>(r.w), aw) * scale;
            a.height = number(*at, "height", static_cast<float>(r.h), aw) * scale;
            if (a.width <= 0 || a.height <= 0) fail(aw + ": width and height must be positive");
            a.color = color(*at, "color", aw);
            // Keyed by slot as well as name, so two slots can each have their own attachment of
            // the same name.
            skin.attachments[{slot, a.name}] = a;
          }
        }
        skins_.push_back(std::move(skin));
      }
    }

    // Every slot's setup attachment must exist in some skin.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const SkeletonSlotData& s = slots_[i];
      if (s.attachment.empty()) continue;
      bool found = false;
      for (const SkeletonSkinData& skin : skins_)
        found = found || skin.attachments.count({static_cast<int>(i), s.attachment}) > 0;
      if (!found) fail("slot \"" + s.name + "\": attachment \"" + s.attachment + "\" is in no skin");
    }

    auto animsIt = root.find("animations");
    if (animsIt != root.end()) {
      if (!animsIt->is_object()) fail("animations: not an object");
      for (auto an = animsIt->begin(); an != animsIt->end(); ++an) {
        SkeletonAnimationData anim;
        anim.name = an.key();
        const std::string where = "animation \"" + anim.name + "\"";
        if (!an->is_object()) fail(where + ": not an object");
        // Shared by all bone and slot timelines of this animation; it ends as the time of the
        // latest key among them.
        float last = 0;
        if (auto bt = an->find("bones"); bt != an->end()) {
          if (!bt->is_object()) fail(where + ": \"bones\" is not an object");
          for (auto b = bt->begin(); b != bt->end(); ++b) {
            SkeletonBoneTimeline tl;
            tl.bone = findBone(b.key());
            const std::string bw = where + ", bone \"" + b.key() + "\"";
            if (tl.bone < 0) fail(where + ": unknown bone \"" + b.key() + "\"");
            if (!b->is_object()) fail(bw + ": not an object");
            for (auto kind = b->begin(); kind != b->end(); ++kind) {
              const std::string kw = bw + " " + kind.key();
              if (kind.key() == "rotate") {
                // An angle left out of a key counts as 0, and an omitted scale below as 1, the
                // values that change nothing when added or multiplied.
                tl.rotate = readKeys<float>(*kind, kw, last, [&](const json& k) { return number(k, "angle", 0, kw); });
              } else if (kind.key() == "translate") {
                // Offsets are lengths and take the load scale; angles and scale factors have no
                // length in them and stay as written.
                tl.translate = readKeys<Vec2>(*kind, kw, last, [&](const json& k) {
                  return Vec2(number(k, "x", 0, kw) * scale, number(k, "y", 0, kw) * scale);
                });
              } else if (kind.key() == "scale") {
                tl.scale = readKeys<Vec2>(
                    *kind, kw, last, [&](const json& k) { return Vec2(number(k, "x", 1, kw), number(k, "y", 1, kw)); });
              } else {
                fail(bw + ": unknown timeline \"" + kind.key() + "\"");
              }
            }
            anim.bones.push_back(std::move(tl));
          }
        }
        if (auto st = an->find("slots"); st != an->end()) {
          if (!st->is_object()) fail(where + ": \"slots\" is not an object");
          for (auto s = st->begin(); s != st->end(); ++s) {
            SkeletonSlotTimeline tl;
            tl.slot = findSlot(s.key());
            const std::string sw = where + ", slot \"" + s.key() + "\"";
            if (tl.slot < 0) fail(where + ": unknown slot \"" + s.key() + "\"");
            if (!s->is_object()) fail(sw + ": not an object");
            for (auto kind = s->begin(); kind != s->end(); ++kind) {
              const std::string kw = sw + " " + kind.key();
              if (kind.key() == "color") {
                tl.color = readKeys<SkeletonColor>(*kind, kw, last, [&](const json& k) {
                  // Without this check, color() would quietly return its default for a key that
                  // names no colour.
                  if (!k.contains("color")) fail(kw + ": a key has no colour");
                  return color(k, "color", kw);
                });
              } else if (kind.key() == "attachment") {
                // Attachment keys carry no curve and their value may be null, so they are read
                // here instead of through readKeys, with the same rule on rising times.
                float prev = 0;
                for (const json& k : array(*kind, kw)) {
                  const float t = keyTime(k, prev, tl.attachment.empty(), kw);
                  prev = t;
                  last = std::max(last, t);
                  auto nameIt = k.find("name");
                  if (nameIt == k.end()) fail(kw + ": a key has no \"name\" (null hides the slot)");
                  // Stays without a value for null, which hides the slot. A missing "name" is an
                  // error, so hiding is always explicit.
                  std::optional<std::string> name;
                  if (nameIt->is_string()) {
                    name = nameIt->get<std::string>();
                    bool found = false;
                    for (const SkeletonSkinData& skin : skins_)
                      found = found || skin.attachments.count({tl.slot, *name}) > 0;
                    // One skin having the attachment on this slot is enough, so the skin in use
                    // may still lack it and whoever looks it up must handle that.
                    if (!found) fail(kw + ": attachment \"" + *name + "\" is in no skin");
                  } else if (!nameIt->is_null()) {
                    fail(kw + ": \"name\" must be a text or null");
                  }
                  tl.attachment.emplace_back(t, name);
                }
              } else {
                fail(sw + ": unknown timeline \"" + kind.key() + "\"");
              }
            }
            anim.slots.push_back(std::move(tl));
          }
        }
        // Defaults to the latest key's time, or 0 without keys. With a last key at 1.5, a given
        // duration of 2 is accepted and 1 is refused, so no key can lie beyond the end.
        anim.duration = number(*an, "duration", last, where);
        if (anim.duration < last) fail(where + ": duration is shorter than its last key");
        animations_.push_back(std::move(anim));
      }
    }
  } catch (const Fault& f) {
    *error = f.message;
    return false;
  } catch (const json::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

// Searches from the front and returns -1 when absent. parseJson relies on this both to find
// references and to detect duplicates, and it sees only the bones stored so far.
int SkeletonData::findBone(const std::string& name) const {
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into `skins_`, so it holds only while that vector is unchanged; null means no
// skin has the name.
const SkeletonSkinData* SkeletonData::findSkin(const std::string& name) const {
  for (const SkeletonSkinData& s : skins_)
    if (s.name == name) return &s;
  return nullptr;
}

// As with findSkin, the result points into the stored vector and must not outlive this object.
const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) const {
  for (const SkeletonAnimationData& a : animations_)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace eng
