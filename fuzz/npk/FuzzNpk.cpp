// Opens any bytes as a resource package (through in-memory file functions)
// and reads every entity fully and in parts.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "npk.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
long g_pos = 0;
constexpr int kMemFd = 1000;

int memOpen(const char*, const char*) {
  g_pos = 0;
  return kMemFd;
}
int memClose(int) {
  return 0;
}
long memRead(int fd, void* buf, size_t count) {
  if (fd != kMemFd || g_pos < 0) return -1;
  if (static_cast<size_t>(g_pos) >= g_size) return 0;
  size_t n = g_size - static_cast<size_t>(g_pos);
  if (n > count) n = count;
  std::memcpy(buf, g_data + g_pos, n);
  g_pos += static_cast<long>(n);
  return static_cast<long>(n);
}
long memSeek(int fd, long offset, int whence) {
  if (fd != kMemFd) return -1;
  long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? g_pos : static_cast<long>(g_size);
  if (offset > 0 && base > INT64_MAX - offset) return -1;
  long to = base + offset;
  if (to < 0) {
    errno = EINVAL;
    return -1;
  }
  g_pos = to;
  return to;
}
long memTell(int) {
  return g_pos;
}

// Entities claiming more than this are not given a buffer by the fuzzer; the
// library's own checks are what is under test, not the harness's memory.
constexpr size_t kMaxBuffer = 8u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = [] {
    npk_io_open_func(memOpen);
    npk_io_close_func(memClose);
    npk_io_read_func(memRead);
    npk_io_seek_func(memSeek);
    npk_io_tell_func(memTell);
    return true;
  }();
  (void)installed;
  g_data = data;
  g_size = size;
  // Inputs are small: every other one reads each compressed, enciphered
  // entity with the worker thread, the rest without it.
  npk_detail::setOverlapMinimum(size % 2 ? 0 : SIZE_MAX);

  NPK_PACKAGE package = npk_package_open("fuzz", g_npkKeyAry);
  if (!package) return 0;
  std::vector<uint8_t> buffer;
  for (NPK_ENTITY e = npk_package_get_first_entity(package); e; e = npk_entity_next(e)) {
    const char* name = npk_entity_get_name(e);
    if (name) npk_package_get_entity(package, name);
    (void)npk_entity_is_ready(e);
    size_t n = npk_entity_get_size(e);
    if (n > kMaxBuffer) continue;
    buffer.assign(n + 1, 0);
    npk_entity_read(e, buffer.data());
    if (n == 0) continue;
    // A few ranges: the whole, a middle part, the last byte, one past it.
    const size_t ranges[][2] = {{0, n}, {n / 3, n / 2 - n / 3 + 1}, {n - 1, 1}, {n, 1}};
    for (const auto& r : ranges) npk_entity_read_partial(e, buffer.data(), r[0], r[1]);
  }
  npk_package_close(package);
  return 0;
}
