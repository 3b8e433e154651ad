/*
 * Checks an address against a short list of schemes and then passes it on, either to a hook kept
 * in one function-local static or, when none is set, to the platform's opener.
 */
#include "platform/UrlOpener.h"

#include <cctype>
#include <string_view>

#include "base/Log.h"

namespace eng {

// Implemented by the platform's opener (desktop/UrlOpener.cpp).
bool platformOpenUrl(const std::string& url);

namespace {

UrlOpenerHook& hook() {
  static UrlOpenerHook h;
  return h;
}

// `prefix` must be lower case, since only `text` is folded.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
  constexpr size_t kMaxLength = 8192;
  if (url.empty() || url.size() > kMaxLength) return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  bool web = startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
  if (web) {
    // A host must follow the slashes.
    size_t start = url.find("//") + 2;
    return start < url.size() && url[start] != '/';
  }
  return startsWithNoCase(url, "mailto:") && url.size() > 7;
}

bool openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    logf("openUrl: refused \"%s\"", url.substr(0, 200).c_str());
    return false;
  }
  if (hook()) return hook()(url);
  return platformOpenUrl(url);
}

UrlOpenerHook setUrlOpenerHook(UrlOpenerHook h) {
  UrlOpenerHook old = std::move(hook());
  hook() = std::move(h);
  return old;
}

}  // namespace eng
