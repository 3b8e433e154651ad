// fuzz_json: any bytes through parseJson, the typed member lookups and
// dumpJson. No exception may escape; a refused text has a reason; a parsed
// document written out (compact and indented) parses back to an equal one;
// each typed lookup agrees with the member's type.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/Json.h"

namespace {

using nlohmann::json;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "json: %s\n", what);
  std::abort();
}

// Infinity (a number literal too large for a double) is written as null.
bool allFinite(const json& j) {
  if (j.is_number_float()) return std::isfinite(j.get<double>());
  if (j.is_structured()) {
    for (const json& c : j)
      if (!allFinite(c)) return false;
  }
  return true;
}

void checkLookups(const json& object) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    // A key with a NUL byte cannot be asked for by a C string.
    if (key.find('\0') != std::string::npos) continue;
    // Keys may repeat in the text; the lookup sees the member kept.
    const auto i = eng::jsonInt(object, key.c_str());
    const auto b = eng::jsonBool(object, key.c_str());
    const auto s = eng::jsonString(object, key.c_str());
    if (b.has_value() != v.is_boolean() || (b && *b != v.get<bool>())) fault("jsonBool disagrees");
    if (s.has_value() != v.is_string() || (s && *s != v.get<std::string>())) fault("jsonString disagrees");
    const bool fits = v.is_number_integer() &&
                      !(v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX));
    if (i.has_value() != fits || (i && *i != v.get<std::int64_t>())) fault("jsonInt disagrees");
  }
  const char* absent =
      "\x01"
      "absent";
  if (!object.contains(absent) &&
      (eng::jsonInt(object, absent) || eng::jsonBool(object, absent) || eng::jsonString(object, absent)))
    fault("a missing key was found");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto doc = eng::parseJson(text, &error);
  if (!doc) {
    if (error.empty()) fault("refused without a reason");
    return 0;
  }
  if (doc->is_object()) checkLookups(*doc);
  if (doc->is_array()) {
    for (const json& e : *doc)
      if (e.is_object()) checkLookups(e);
  }
  // Lookups on what is not an object find nothing.
  if (!doc->is_object() && (eng::jsonInt(*doc, "a") || eng::jsonBool(*doc, "a") || eng::jsonString(*doc, "a")))
    fault("a lookup on a non-object found something");

  if (!allFinite(*doc)) return 0;
  for (int indent : {-1, 2}) {
    const std::string written = eng::dumpJson(*doc, indent);
    const auto again = eng::parseJson(written, &error);
    if (!again) fault(("written back, the text is refused: " + error).c_str());
    if (*again != *doc) fault("written back, the document differs");
  }
  return 0;
}
