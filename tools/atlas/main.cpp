// tessary_atlas: packs pictures into one sprite-frame sheet.
//
//   tessary_atlas --png OUT.png --plist OUT.plist [--max SIDE] [--padding N]
//                 --frame NAME PICTURE.png [--frame NAME PICTURE.png ...]
//
// NAME is the frame name the game asks for ("UIWood/Money.png"). The sheet's
// frame list names OUT.png by its file name. Both files are written whole
// (to a temporary name, then renamed), so a failed run leaves the old ones.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SheetPacker.h"

namespace {

// Returns 2, which main passes on as the exit status for a bad command line; failures in loading,
// packing or writing give 1.
int usage(const char* why) {
  std::fprintf(stderr,
               "tessary_atlas: %s\nusage: tessary_atlas --png OUT.png --plist OUT.plist [--max SIDE] "
               "[--padding N] --frame NAME PICTURE.png ...\n",
               why);
  return 2;
}

bool writeWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  // The result is not tested here: without the directory the stream below cannot open, and its
  // failed state makes the function return false.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename below gives the file its final name.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

bool parseInt(const std::string& text, int& value) {
  char* end = nullptr;
  // The text must be a whole decimal number from 0 to 16384. "12x" stops at the x and fails; empty
  // text needs its own test because strtol then leaves end on the terminator, just as after a
  // complete number. value is set only on success.
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0 || v > 16384) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pngPath;
  std::string plistPath;
  atlas::PackOptions options;
  std::vector<std::pair<std::string, std::string>> frames;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option standing last without its value matches no branch and is reported as an unexpected
    // argument.
    const bool hasValue = i + 1 < argc;
    if (arg == "--png" && hasValue) {
      pngPath = argv[++i];
    } else if (arg == "--plist" && hasValue) {
      plistPath = argv[++i];
    } else if (arg == "--max" && hasValue) {
      // The lower limit is tested after parseInt has stored the number, so "--max 8" parses and is
      // then refused.
      if (!parseInt(argv[++i], options.maxSide) || options.maxSide < 16)
        return usage("--max needs a side of 16 to 16384");
    } else if (arg == "--padding" && hasValue) {
      if (!parseInt(argv[++i], options.padding) || options.padding > 64) return usage("--padding needs 0 to 64");
    } else if (arg == "--frame" && i + 2 < argc) {
      frames.emplace_back(argv[i + 1], argv[i + 2]);
      // Skips the name and the picture; the loop's own step then moves to the next option.
      i += 2;
    } else {
      return usage(("unexpected argument '" + arg + "'").c_str());
    }
  }
  if (pngPath.empty() || plistPath.empty()) return usage("--png and --plist are required");
  if (frames.empty()) return usage("no --frame given");

  std::vector<atlas::Picture> pictures;
  for (const auto& [name, path] : frames) {
    atlas::Picture picture;
    std::string error;
    if (!atlas::loadPicture(path, name, picture, error)) {
      std::fprintf(stderr, "tessary_atlas: %s: %s\n", plistPath.c_str(), error.c_str());
      return 1;
    }
    pictures.push_back(std::move(picture));
  }
  atlas::Sheet sheet;
  std::string error;
  // pack takes over the pictures, which are not used again; both outputs come from the sheet.
  if (!atlas::pack(std::move(pictures), options, sheet, error)) {
    std::fprintf(stderr, "tessary_atlas: %s: %s\n", plistPath.c_str(), error.c_str());
    return 1;
  }
  const std::string texture = std::filesystem::path(pngPath).filename().string();
  // The PNG goes first, and the list that names it is written once the PNG is in place.
  if (!writeWhole(pngPath, atlas::encodePng(sheet.width, sheet.height, sheet.rgba)) ||
      !writeWhole(plistPath, atlas::sheetJson(sheet, texture))) {
    std::fprintf(stderr, "tessary_atlas: cannot write %s / %s\n", pngPath.c_str(), plistPath.c_str());
    return 1;
  }
  return 0;
}
