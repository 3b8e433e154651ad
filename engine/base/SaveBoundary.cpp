#include "base/SaveBoundary.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace eng {
#ifdef TESSARY_FAULT_INJECTION
namespace {

unsigned long g_count = 0;
unsigned long g_killAt = 0;
bool g_read = false;

void readEnvironment() {
  g_read = true;
  const char* at = std::getenv("TESSARY_KILL_AT");
  if (at && *at) g_killAt = std::strtoul(at, nullptr, 10);
}

}  // namespace

void saveBoundary(const char* what) {
  if (!g_read) readEnvironment();
  ++g_count;
  if (g_killAt != 0 && g_count == g_killAt) {
    // Say where, so a failing crash run names the step it stopped at. Plain
    // write(2): nothing buffered may be flushed on the way out.
    const char prefix[] = "tessary: killed at save boundary: ";
    [[maybe_unused]] ssize_t n = ::write(2, prefix, sizeof prefix - 1);
    n = ::write(2, what, std::strlen(what));
    n = ::write(2, "\n", 1);
    ::kill(::getpid(), SIGKILL);
  }
}

unsigned long saveBoundaryCount() {
  return g_count;
}

bool saveBoundariesEnabled() {
  return true;
}

#else

void saveBoundary(const char*) {}
unsigned long saveBoundaryCount() {
  return 0;
}
bool saveBoundariesEnabled() {
  return false;
}

#endif
}  // namespace eng
