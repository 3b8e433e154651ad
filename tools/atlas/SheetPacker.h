#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Packs named pictures into one sprite-frame sheet: an RGBA picture and the
// JSON frame list the engine's SpriteFrameCache reads
// ({"texture": ..., "frames": {name: {x, y, w, h, rotated}}}).
//
// Everything here is deterministic: the same pictures in any order give the
// same sheet, byte for byte (places are decided by a fixed order of the
// pictures, the PNG encoder chooses its row filters by a fixed rule and
// writes no time stamp). Pictures are never turned or trimmed, so a frame's
// size is its picture's size.
namespace atlas {

struct Picture {
  std::string name;  // frame name, e.g. "UIWood/Money.png"
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, straight alpha
};

struct Frame {
  std::string name;
  int x = 0;  // top-left corner of the picture in the sheet, pixels
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Sheet {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::vector<Frame> frames;  // sorted by name
};

struct PackOptions {
  int maxSide = 2048;  // neither side of the sheet grows past this
  // Gap around every picture, filled by repeating the picture's edge pixels,
  // so filtered sampling at a frame's border never picks up its neighbour.
  int padding = 2;
};

// Places every picture. Fails (false, `error` says why) on an empty list, a
// repeated or empty name, a picture whose size does not match its pixels, or
// pictures that do not fit a maxSide x maxSide sheet. The sheet's width is a
// power of two (or maxSide) and its height the height used, rounded up to a
// multiple of 4; of the widths that hold everything, the one giving the
// smallest sheet is taken (then the squarer one).
bool pack(std::vector<Picture> pictures, const PackOptions& options, Sheet& out, std::string& error);

// PNG bytes of an RGBA picture (8 bits a channel, no ancillary chunks).
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// The sheet's frame list as JSON text; `texture` is the picture's file name
// relative to the list's folder.
std::string sheetJson(const Sheet& sheet, const std::string& texture);

// Decodes a picture file (PNG) to RGBA with SDL_image. False with `error` on
// a missing or undecodable file.
bool loadPicture(const std::string& path, const std::string& name, Picture& out, std::string& error);

}  // namespace atlas
