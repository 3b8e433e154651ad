#pragma once
#include <functional>
#include <string>

namespace eng {

// Opens a web or mail address in the system's browser or mail program.
// Only http:, https: and mailto: addresses are accepted; anything else, or an
// address with control characters, is refused with a log line. The desktop
// build hands the address to `xdg-open` as one argument, never through a
// shell. Returns true when the address was handed on.
bool openUrl(const std::string& url);

// True when openUrl would accept `url` (scheme and characters).
[[nodiscard]] bool isOpenableUrl(const std::string& url);

// Tests and the headless runner: a hook that receives every accepted address
// instead of opening it; its result is openUrl's. Empty restores opening.
// Returns the previous hook.
using UrlOpenerHook = std::function<bool(const std::string& url)>;
UrlOpenerHook setUrlOpenerHook(UrlOpenerHook hook);

}  // namespace eng
