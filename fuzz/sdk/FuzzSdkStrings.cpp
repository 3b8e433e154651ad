// fuzz_sdk_strings: texts from the Java side fed to the SDK handlers the way
// the native methods hand them over, with no VM. Input: one flags byte, then
// up to three texts separated by 0x1f bytes. Flags: bit 0 the texts are
// UTF-16LE (a Java string, converted as the native methods do), bit 1
// success, bit 2 the purchase's extra flag, bits 3-5 the reward purpose, bit
// 6 a balance near the top.
//
// Nothing may crash. A price only ever loses digits (at most four, one run)
// by trimming; coins are added only for a known pack and never overflow;
// the UTF-16 conversions always give valid UTF-8 that converts back to
// itself.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/jni/JavaBridge.h"
#include "platform/jni/RecordingJavaBridge.h"
#include "platform/jni/Utf16.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkCallbacks.h"
#include "sdk/SdkHandlers.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "sdk strings: %s %s\n", what, detail.c_str());
  std::abort();
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// `out` is `in` with at most four digits removed from one place, after a '.'.
void checkTrim(const std::string& in) {
  const std::string out = trimPriceText(in);
  if (out.size() > in.size() || in.size() - out.size() > 4) fault("trim removed too much from", in);
  std::size_t k = 0;
  while (k < out.size() && out[k] == in[k]) ++k;
  const std::size_t removed = in.size() - out.size();
  if (in.compare(k + removed, std::string::npos, out, k, std::string::npos) != 0)
    fault("trim changed more than one place in", in);
  for (std::size_t r = k; r < k + removed; ++r)
    if (!isDigit(in[r])) fault("trim removed something other than digits from", in);
  if (removed > 0 && in.find('.') == std::string::npos) fault("trim changed a price without a point", in);
}

void checkUtf16(const std::string& text) {
  const std::string clean = eng::utf16ToUtf8(eng::utf8ToUtf16(text));
  if (!validUtf8(clean)) fault("converted text is not valid UTF-8");
  if (validUtf8(text) && clean != text) fault("valid UTF-8 changed in a round trip");
  if (eng::utf16ToUtf8(eng::utf8ToUtf16(clean)) != clean) fault("a second round trip changed the text");
}

struct Setup {
  std::string storeFile;
};

Setup& setup() {
  static Setup s = [] {
    Setup out;
    eng::setLogQuiet(true);
    const std::string dir = "/tmp/tessary-fuzz-sdk-" + std::to_string(::getpid()) + "/";
    eng::FileUtils::makeDirectories(dir);
    eng::FileUtils::instance().setWritablePath(dir);
    out.storeFile = dir + "settings.sqlite";
    std::remove(out.storeFile.c_str());
    if (!eng::SettingsStore::instance().open(out.storeFile)) fault("cannot open the settings store");
    eng::AudioEngine::instance().useRecordingBackend(true);
    eng::setJavaBridge(&eng::recordingJavaBridge());
    MySdkTool::getMySdkTool()->myInitWithPlacement(false);
    std::atexit([] { eng::SettingsStore::instance().close(); });
    return out;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  if (size == 0) return 0;
  const unsigned flags = data[0];
  const bool utf16 = flags & 1, success = flags & 2, extra = flags & 4;
  const int purpose = static_cast<int>((flags >> 3) & 7);

  std::vector<std::string> texts;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (std::size_t from = 0; texts.size() < 3;) {
    std::size_t cut = rest.find('\x1f', from);
    if (texts.size() == 2) cut = std::string_view::npos;
    const std::string_view piece =
        rest.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from);
    if (utf16) {
      std::u16string units;
      for (std::size_t k = 0; k + 1 < piece.size(); k += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(piece[k]) |
                                              static_cast<unsigned char>(piece[k + 1]) << 8));
      texts.push_back(eng::utf16ToUtf8(units));
      if (!validUtf8(texts.back())) fault("a Java string converted to invalid UTF-8");
    } else {
      texts.emplace_back(piece);
    }
    if (cut == std::string_view::npos) break;
    from = cut + 1;
  }
  texts.resize(3);
  const std::string &id = texts[0], &a = texts[1], &b = texts[2];
  for (const std::string& t : texts) {
    checkTrim(t);
    checkUtf16(t);
  }

  eng::SettingsStore& store = eng::SettingsStore::instance();
  RuntimeParam* rp = RuntimeParam::getInstance();
  rp->productPrices = {"$0.99", "$2.99", "$4.99", "$9.99", "$16.99", "$2.99", "$1.99"};
  rp->coinPackPending = {};
  rp->rewardPurpose = purpose;
  const int startMoney = flags & 64 ? INT_MAX - 1000 : 100;
  store.setInt(kKeyMoney, startMoney);

  // Prices: the slot of a known product gets b + a, trimmed; every other
  // price can only be trimmed.
  const std::array<std::string, 7> before = rp->productPrices;
  callSdkSlot(g_GetProductsPrice, id.c_str(), a.c_str(), b.c_str(), success);
  for (std::size_t k = 0; k < before.size(); ++k) {
    const std::string& now = rp->productPrices[k];
    if (now != before[k] && now != trimPriceText(before[k]) && now != trimPriceText(std::string(b.c_str()) + a.c_str()))
      fault("a price changed to something unexpected:", now);
  }

  // Purchases: coins only for a known pack and only on success.
  callSdkSlot(g_PurchaseID, id.c_str(), success, extra);
  const int money = store.getInt(kKeyMoney);
  int pack = -1;
  for (int k = 2; k < 7; ++k)
    if (MySdkTool::buyIds[static_cast<std::size_t>(k)] == id.c_str()) pack = k - 2;
  const long long expected =
      success && pack >= 0 ? std::min<long long>(INT_MAX, 0LL + startMoney + kCoinPackCoins[pack]) : startMoney;
  if (money != expected) fault("the balance is wrong after a purchase of", id);

  // Rewarded videos, consent and the other text reports.
  callSdkSlot(g_FinishRewardAd, a.c_str());
  callSdkSlot(g_NotFinishRewardAd, b.c_str());
  callSdkSlot(g_showGDPRDialog, static_cast<int>(flags >> 7), a.c_str(), b.c_str());
  for (SdkTextCallBack slot :
       {g_FacebookGetFriendsImageSuccess, g_FacebookGetFriendsSuccess, g_FireBaseGetScoresSuccess,
        g_FireBaseGetMetaDataSuccess, g_FireBaseInfoboxGetUpdateSuccess, g_SelectAlbumSuccess, g_TenjinDeepLink})
    callSdkSlot(slot, id.c_str());
  callSdkSlot(g_getGameCenterScores, static_cast<int>(flags), id.c_str());

  store.remove(kKeyNoADS);
  store.remove(kKeyTwoCoins);
  (void)eng::AudioEngine::instance().takeRequests();
  eng::recordingJavaBridge().clearCalls();
  return 0;
}
