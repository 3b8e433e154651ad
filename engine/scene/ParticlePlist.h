#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// One value of a flat property list: a number (<real> or <integer>), a text
// (<string>) or a truth value (<true/>, <false/>).
using PlistValue = std::variant<double, std::string, bool>;
using PlistDict = std::map<std::string, PlistValue>;

// Reads the subset of Apple's XML property lists that particle files use: an
// optional <?xml ...?> declaration, an optional <!DOCTYPE ...>, comments, and
// <plist> holding exactly one <dict> of <key> / value pairs with the values
// above (no nested dicts, arrays, data or dates). The five XML entities and
// numeric character references are decoded in texts. Strict: anything else,
// a repeated key, a number that does not parse or is not finite, or text
// after </plist> is refused, with the line number in `error`.
std::optional<PlistDict> parsePlist(std::string_view text, std::string* error = nullptr);

}  // namespace eng
