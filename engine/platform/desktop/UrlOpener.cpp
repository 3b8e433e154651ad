// Desktop opener: hands the address to xdg-open.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "base/Log.h"

extern char** environ;

namespace eng {

bool platformOpenUrl(const std::string& url) {
  // The address is one argv entry: no shell ever sees it, so no character in
  // it can start another command.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    logf("openUrl: cannot start xdg-open: %s", std::strerror(rc));
    return false;
  }
  // Reap the opener when it ends, without making the game wait for it.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace eng
