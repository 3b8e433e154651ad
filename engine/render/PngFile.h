#pragma once
#include <string>

struct SDL_Surface;

namespace eng {

// Encodes a surface as PNG in memory, then writes it whole with
// FileUtils::writeFileAtomic: a picture that cannot be written (a full disk,
// a missing folder) leaves no file, or the old one, never a cut-short or
// empty one. False with the reason in `why`. Main thread only.
bool savePngFile(SDL_Surface* surface, const std::string& path, std::string* why);

}  // namespace eng
