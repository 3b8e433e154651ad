#pragma once
#include <string>
#include <string_view>

namespace eng {

// Conversions between the game's UTF-8 texts and Java's UTF-16 strings.
// Both directions handle characters outside the Basic Multilingual Plane
// (surrogate pairs), which JNI's "modified UTF-8" functions get wrong. Bad
// input never fails: each malformed UTF-8 sequence and each unpaired
// surrogate becomes U+FFFD.
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);

}  // namespace eng
