/*
 * Checks which addresses openUrl lets through and how an accepted one reaches the desktop. The
 * first test swaps in a hook that records addresses, so no browser starts, and holds isOpenableUrl
 * to the same answers. The second puts a fake xdg-open first on PATH and reads back what it was
 * given. Hook and PATH belong to the whole process, so each test puts back what it replaced.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/Log.h"
#include "common/ScratchDir.h"
#include "platform/UrlOpener.h"

namespace {

TEST(UrlOpenerTest, OnlyWebAndMailAddressesReachTheOpener) {
  std::vector<std::string> opened;
  // The hook keeps a reference to opened, so the old one must be back before this test returns.
  auto old = eng::setUrlOpenerHook([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  eng::setLogQuiet(true);
  // The explicit length 22 keeps the NUL and the x behind the 20 characters of the address;
  // without it the string would end at the NUL.
  struct Case {
    std::string url;
    bool accepted;
  } cases[] = {
      {"https://example.com/game", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:help@example.com?subject=Tessary%20feedback", true},
      {"https://example.com/?q=a b;c&d|e$(f)`g`", true},  // handed on as it is
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"--help", false},
      {"example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"mailto:", false},
      {"", false},
      {"https://example.com/\nrm -rf /", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/" + std::string(9000, 'a'), false},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(eng::openUrl(c.url), c.accepted) << c.url.substr(0, 60);
    EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u) << c.url.substr(0, 60);
    if (c.accepted && !opened.empty()) {
      EXPECT_EQ(opened[0], c.url);
    }
    EXPECT_EQ(eng::isOpenableUrl(c.url), c.accepted);
  }
  eng::setLogQuiet(false);
  eng::setUrlOpenerHook(old);
}

// The real desktop path: a stand-in xdg-open on PATH records its arguments;
// the address must arrive as one argument and no shell may interpret it.
TEST(UrlOpenerTest, DesktopOpenerPassesTheAddressAsOneArgument) {
  testing_support::ScratchDir dir;
  const std::string argsFile = dir / "args";
  const std::string sideEffect = dir / "pwned";
  dir.put("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + argsFile + "'\n");
  std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (dir / "bin:" + savedPath).c_str(), 1);

  const std::string url = "https://example.com/a b?x=1;touch " + sideEffect + "&y=$(touch " + sideEffect + ")";
  EXPECT_TRUE(eng::openUrl(url));
  ::setenv("PATH", savedPath.c_str(), 1);

  // Waits up to 200 x 20 ms = 4 s, as the script may write after openUrl has returned. Its output
  // starts with "1" and a newline, so a newline found from index 2 on ends the address and shows
  // the output is complete.
  for (int i = 0; i < 200 && dir.get("args").find('\n', 2) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(dir.get("args"), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(sideEffect));
}

}  // namespace
