/*
 * Reduces the running game to a JSON object of named parts, so that two runs can be compared
 * moment by moment. takeStateDigest gathers the parts from the scene, its dump, the settings store
 * and the files that carriedFileNames selects. DigestTrack turns such whole states into changes
 * and back; it remembers the previous state, so the digests of one stream must pass through one
 * track in order. digestDifferences then takes two whole states, not changes, and words what
 * differs.
 */
#include "StateDigest.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "ReplayBundle.h"
#include "io/FileUtils.h"
#include "io/Json.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "shell/AppDelegate.h"
#include "testing/Driver.h"

namespace {

using nlohmann::json;

// Goes by the reported type name, because a dynamic_cast to Layer also accepts the game's own
// subclasses.
bool isEngineLayer(const char* type) {
  const std::string_view t(type);
  return t == "Layer" || t == "LayerColor" || t == "Scene";
}

// A screen is a layer of the game's own as tall as the visible area (tiles
// and cells are layers too, but small ones). The visible height is the
// design height whatever the window; the width follows the window.
bool isScreen(const eng::Node* node, const eng::Size& visible) {
  if (!dynamic_cast<const eng::Layer*>(node) || isEngineLayer(node->typeName())) return false;
  // A layer may fall short by one unit: with a visible height of 960, 959 still counts and 958
  // doesn't.
  return node->getContentSize().height >= visible.height - 1;
}

// The screens on stage and the named overlays straight on the scene (the
// stand-in's ads and dialogs), depth first, hidden ones left out.
void collectScreens(const eng::Node* node, const eng::Node* scene, const eng::Size& visible, std::string* out) {
  for (const eng::Node* child : node->getChildren()) {
    // Skips the whole subtree, so a visible screen under a hidden node isn't listed either.
    if (!child->isVisible()) continue;
    std::string name;
    if (isScreen(child, visible)) {
      name = child->typeName();
    } else if (node == scene && !child->getName().empty()) {
      name = child->getName();
    }
    if (!name.empty()) {
      // The list is flat: a slash separates nested screens and siblings alike, with a parent
      // before its children.
      if (!out->empty()) *out += '/';
      *out += name;
    }
    collectScreens(child, scene, visible, out);
  }
}

// The first "game" field of that name in the dumped scene, depth first.
const json* gameField(const json& node, const char* field) {
  // The result points into the dump and is valid only as long as the dump is. A field that is
  // absent or not a number doesn't end the search; the children are tried next.
  if (const auto g = node.find("game"); g != node.end() && g->is_object()) {
    if (const auto f = g->find(field); f != g->end() && f->is_number()) return &*f;
  }
  if (const auto kids = node.find("children"); kids != node.end() && kids->is_array())
    for (const json& k : *kids)
      if (const json* found = gameField(k, field)) return found;
  return nullptr;
}

bool isStoreFile(const std::string& name) {
  const std::string store = eng::SettingsStore::kDefaultFileName;
  // The three suffixes are those of the side files SQLite keeps next to a database.
  return name == store || name == store + "-wal" || name == store + "-shm" || name == store + "-journal";
}

// A file's temporary twin while it is written ("<name>.tmp"; older
// versions wrote "<name>.tmp-<pid>-<n>").
bool isBeingWritten(const std::string& name) {
  const std::string_view n(name);
  return (n.size() > 4 && n.substr(n.size() - 4) == ".tmp") || n.find(".tmp-") != std::string_view::npos;
}

}  // namespace

std::string digestHash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would widen to 0xFFFFFFFFFFFFFFE9 without the
    // cast, and the hash would vary by platform.
    h ^= static_cast<unsigned char>(c);
    // Overflow is intended: unsigned arithmetic wraps modulo 2^64.
    h *= 1099511628211ull;
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::vector<std::string> carriedFileNames() {
  eng::FileUtils& files = eng::FileUtils::instance();
  const std::string dir = files.writablePath();
  std::vector<std::string> out;
  for (const std::string& name : files.listDirectory(dir)) {
    if (isStoreFile(name) || name == AppDelegate::kPackageFile || isBeingWritten(name)) continue;
    std::error_code ec;
    // Joined without a separator, so writablePath must end with one.
    const std::filesystem::path path(dir + name);
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    const auto size = std::filesystem::file_size(path, ec);
    // A file that vanishes after the listing sets ec and is passed over instead of throwing. One
    // exactly at the limit is kept.
    if (ec || size > kMaxReplayFileBytes) continue;
    out.push_back(name);
  }
  return out;
}

json takeStateDigest() {
  json d = json::object();
  const eng::Scene* scene = eng::Director::instance().getRunningScene();
  std::string screens;
  if (scene) collectScreens(scene, scene, eng::Director::instance().getVisibleSize(), &screens);
  d["screen"] = screens;

  // One dump serves score, money and hash, so all three describe the same moment. It must outlive
  // the two pointers into it.
  const json graph = eng::testing::Driver::dumpSceneGraph();
  const json* score = gameField(graph, "score");
  const json* money = gameField(graph, "money");
  d["score"] = score ? *score : json(nullptr);
  d["money"] = money ? *money : json(nullptr);
  d["scene"] = digestHash(eng::dumpJson(graph));

  json settings = json::object();
  for (const auto& e : eng::SettingsStore::instance().all()) {
    // Bools stay JSON bools, so a key that turns from true into 1 counts as changed.
    settings[e.key] = e.isBool ? json(e.value != 0) : json(e.value);
  }
  d["settings"] = std::move(settings);

  eng::FileUtils& fu = eng::FileUtils::instance();
  json files = json::object();
  for (const std::string& name : carriedFileNames()) {
    const auto bytes = fu.readFile(fu.writablePath() + name);
    if (bytes) files[name] = std::to_string(bytes->size()) + ":" + digestHash(*bytes);
  }
  d["files"] = std::move(files);
  return d;
}

// After settings {a:1, b:2}, the state {a:1, c:4} is written as {b:null, c:4}. A part that
// vanishes whole leaves no trace, so each state must have the same parts, as takeStateDigest's do.
json DigestTrack::delta(const json& full) {
  json out = json::object();
  for (const auto& [name, part] : full.items()) {
    if (!part.is_object()) {
      out[name] = part;
      continue;
    }
    const auto before = state_.find(name);
    json changes = json::object();
    for (const auto& [key, value] : part.items()) {
      // contains must come before the indexing, which would insert a null member into the
      // remembered state for a missing key.
      if (before == state_.end() || !before->is_object() || !before->contains(key) || (*before)[key] != value)
        changes[key] = value;
    }
    if (before != state_.end() && before->is_object())
      for (const auto& [key, value] : before->items()) {
        (void)value;
        if (!part.contains(key)) changes[key] = nullptr;
      }
    // Written even when empty, so a reader still learns that the part exists.
    out[name] = std::move(changes);
  }
  state_ = full;
  return out;
}

// Builds on the state left by the digest before it, so skipping one loses its changes. The
// returned reference shows the new state after the next call.
const json& DigestTrack::apply(const json& written) {
  for (const auto& [name, part] : written.items()) {
    if (!part.is_object()) {
      state_[name] = part;
      continue;
    }
    // Indexing creates a missing part as null, which the next line turns into an object.
    json& into = state_[name];
    if (!into.is_object()) into = json::object();
    for (const auto& [key, value] : part.items()) {
      if (value.is_null()) {
        into.erase(key);
      } else {
        into[key] = value;
      }
    }
  }
  return state_;
}

std::vector<std::string> digestDifferences(const json& recorded, const json& replayed, std::size_t limit) {
  std::vector<std::string> out;
  std::size_t more = 0;
  // Past the limit, differences are only counted: eight of them with a limit of 6 give six phrases
  // and "and 2 more".
  auto note = [&](std::string phrase) {
    if (out.size() < limit) {
      out.push_back(std::move(phrase));
    } else {
      ++more;
    }
  };
  auto shown = [](const json* v) { return v ? eng::dumpJson(*v).substr(0, 80) : std::string("nothing"); };
  // The recorded parts in their order, then any part only the replay has.
  json names = json::array();
  for (const auto& [name, part] : recorded.items()) names.push_back(name);
  for (const auto& [name, part] : replayed.items())
    if (!recorded.contains(name)) names.push_back(name);
  for (const json& n : names) {
    const std::string name = n.get<std::string>();
    const auto r = recorded.find(name);
    const auto p = replayed.find(name);
    const json* rec = r == recorded.end() ? nullptr : &*r;
    const json* now = p == replayed.end() ? nullptr : &*p;
    if (rec && now && rec->is_object() && now->is_object()) {
      // Used as a set: a key found on both sides is visited once.
      json keys = json::object();
      for (const auto& [key, v] : rec->items()) keys[key] = true;
      for (const auto& [key, v] : now->items()) keys[key] = true;
      for (const auto& [key, v] : keys.items()) {
        const auto a = rec->find(key);
        const auto b = now->find(key);
        const json* was = a == rec->end() ? nullptr : &*a;
        const json* is = b == now->end() ? nullptr : &*b;
        if (was && is && *was == *is) continue;
        if (name == "files") {
          // Sizes and hashes would tell a reader little, so a file is only said to have appeared,
          // gone missing or changed.
          note(std::string("files ") + key + (!was ? " appeared" : !is ? " is missing" : " differs"));
        } else {
          note(name + " " + key + " " + shown(is) + ", recorded " + shown(was));
        }
      }
      continue;
    }
    // Reached by plain parts, and by a part that is missing or not an object on one side.
    if (rec && now && *rec == *now) continue;
    if (name == "scene" && rec && now) {
      note("the scene graph differs");
      continue;
    }
    note(name + " " + shown(now) + ", recorded " + shown(rec));
  }
  if (more > 0) out.push_back("and " + std::to_string(more) + " more");
  return out;
}
