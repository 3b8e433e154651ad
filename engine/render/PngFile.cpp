/*
 * Encodes a surface through a custom SDL stream whose writes land in a local string, then passes
 * the finished bytes to the atomic file writer. Nothing reaches the disk unless encoding
 * succeeded.
 */
#include "render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "io/FileUtils.h"

namespace eng {
namespace {

// An SDL stream that appends what is written to a string.
size_t appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  return count;
}

Sint64 stringSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}

Sint64 noSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // The encoder only asks where it is.
  if (offset == 0 && whence == RW_SEEK_CUR) return stringSize(rw);
  return -1;
}

size_t readNothing(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}

int closeStream(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool savePngFile(SDL_Surface* surface, const std::string& path, std::string* why) {
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    if (why) *why = SDL_GetError();
    return false;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &png;
  rw->size = stringSize;
  rw->seek = noSeek;
  rw->read = readNothing;
  rw->write = appendToString;
  rw->close = closeStream;
  // The final 1 makes SDL_image close the stream, which frees the SDL_RWops through closeStream.
  // The string belongs to this function and stays readable.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0 || png.empty()) {
    if (why) *why = IMG_GetError();
    return false;
  }
  return FileUtils::instance().writeFileAtomic(path, png, why);
}

}  // namespace eng
