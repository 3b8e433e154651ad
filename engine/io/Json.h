#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Thin helpers over nlohmann::json that never let an exception out: outside
// data (saved files, layouts, scripts) may be anything.

// Parses `text`; nullopt (with a message in `error`, when given) when it is
// not valid JSON.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error = nullptr);
// Reads a file through FileUtils::readFile and parses it.
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string* error = nullptr);
// Serialises; invalid UTF-8 in strings is replaced instead of throwing.
std::string dumpJson(const nlohmann::json& value, int indent = -1);

// Typed lookups of a member of an object; nullopt when `object` is not an
// object, the member is absent or has another type (an int lookup accepts
// only integers that fit).
std::optional<std::int64_t> jsonInt(const nlohmann::json& object, const char* key);
std::optional<bool> jsonBool(const nlohmann::json& object, const char* key);
std::optional<std::string> jsonString(const nlohmann::json& object, const char* key);

}  // namespace eng
