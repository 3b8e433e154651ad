#include "io/Json.h"

#include <array>

#include "io/FileUtils.h"

namespace eng {
namespace {

// Deeper documents are refused before parsing: serialising or copying one
// recurses once per level.
constexpr int kMaxDepth = 512;

// The bytes the check below cares about; every other byte is passed over
// with one table look-up, which keeps the scan of a large document cheap.
enum : unsigned char { kPlain = 0, kNul, kQuote, kBackslash, kOpen, kClose };

constexpr std::array<unsigned char, 256> makeClasses() {
  std::array<unsigned char, 256> t{};
  t[0] = kNul;
  t['"'] = kQuote;
  t['\\'] = kBackslash;
  t['['] = kOpen;
  t['{'] = kOpen;
  t[']'] = kClose;
  t['}'] = kClose;
  return t;
}
constexpr std::array<unsigned char, 256> kClasses = makeClasses();

// Why `text` is refused before parsing, or null. The parser would stop at a
// NUL byte and accept whatever came before it.
const char* precheck(std::string_view text) {
  int depth = 0;
  bool inString = false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char cls = kClasses[bytes[i]];
    if (cls == kPlain) continue;
    if (cls == kNul) return "NUL byte in JSON text";
    if (inString) {
      if (cls == kBackslash)
        ++i;
      else if (cls == kQuote)
        inString = false;
    } else if (cls == kQuote) {
      inString = true;
    } else if (cls == kOpen) {
      if (++depth > kMaxDepth) return "JSON nested too deeply";
    } else if (cls == kClose) {
      --depth;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error) {
  if (const char* why = precheck(text)) {
    if (error) *error = why;
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string* error) {
  auto text = FileUtils::instance().readFile(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return parseJson(*text, error);
}

std::string dumpJson(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::int64_t> jsonInt(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_integer()) {
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return std::nullopt;
    }
    return it->get<std::int64_t>();
  }
  return std::nullopt;
}

std::optional<bool> jsonBool(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::string> jsonString(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace eng
