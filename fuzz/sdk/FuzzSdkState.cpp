// fuzz_sdk_state: any bytes as the desktop stand-in's own record (the
// consent answer in the writable folder), read when the stand-in starts.
// Nothing may crash or hang; the answer counts only when the record is a
// small JSON object whose "consent" is the integer 1.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Log.h"
#include "common/FuzzScratch.h"
#include "io/FileUtils.h"
#include "io/Json.h"
#include "platform/jni/JavaBridge.h"
#include "sdk/DesktopSdk.h"
#include "sdk/QZSDK.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "sdk state: %s\n", what);
  std::abort();
}

const std::string& folder() {
  static const std::string dir = [] {
    eng::setLogQuiet(true);
    std::string d = fuzzscratch::folder("fuzz-sdk-state");
    eng::FileUtils::instance().setWritablePath(d);
    return d;
  }();
  return dir;
}

bool grantsConsent(const std::string& bytes) {
  if (bytes.size() > DesktopSdk::kMaxStateFileBytes) return false;
  const auto j = eng::parseJson(bytes);
  const auto consent = j ? eng::jsonInt(*j, "consent") : std::nullopt;
  return consent && *consent == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = folder();
  fuzzscratch::clear(dir);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(dir + DesktopSdk::kStateFile, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  DesktopSdkOptions options;
  options.recordUrlsOnly = true;
  DesktopSdk sdk(options);
  eng::setJavaBridge(&sdk);
  // The first call the game makes at start; it starts the stand-in, which
  // reads its record.
  initRewardVideoGroup(nullptr, 0);
  eng::setJavaBridge(nullptr);
  if (sdk.hasConsent() != grantsConsent(bytes)) fault("the consent answer disagrees with the record");
  return 0;
}
