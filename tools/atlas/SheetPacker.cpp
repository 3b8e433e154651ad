/*
 * Turns decoded RGBA pictures into one sprite sheet and encodes the result as PNG bytes and a JSON
 * frame list. loadPicture supplies the input, and pack checks and sorts it, tries several sheet
 * widths with the skyline search in placeAll, and copies the pixels of the best layout. encodePng
 * and sheetJson then each work from the finished pixels or frames and don't depend on one another.
 * No state is kept between calls. Sizes inside the placement include the padding on both sides,
 * while the frames handed out do not.
 */
#include "SheetPacker.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

namespace atlas {
namespace {

// Top-left corner of a padded rectangle; pack adds the padding to get to the picture itself.
struct Box {
  int x = 0;
  int y = 0;
};

// One piece of the skyline: the filled height over [x, x + width).
struct Segment {
  // Segments are kept in order of x without gaps and together span the whole bin width. The search
  // and the splitting in placeAll both rely on this.
  int x;
  int y;
  int width;
};

// Bottom-left skyline placement of padded rectangles into a bin of the given
// size, in the order given. Fills `places`; false when something does not fit.
bool placeAll(const std::vector<std::pair<int, int>>& sizes, int binW, int binH, std::vector<Box>& places) {
  std::vector<Segment> sky{{0, 0, binW}};
  places.assign(sizes.size(), Box{});
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const int w = sizes[k].first;
    const int h = sizes[k].second;
    int bestTop = std::numeric_limits<int>::max();
    int bestX = 0;
    // The index one past the end means that no place has been found yet.
    std::size_t bestIndex = sky.size();
    for (std::size_t i = 0; i < sky.size(); ++i) {
      const int x = sky[i].x;
      // Segments run from left to right, so once one start is too far right all later ones are as
      // well.
      if (x + w > binW) break;
      // The rectangle rests on the highest segment it spans.
      int y = 0;
      int covered = 0;
      // Since x + w is within the bin and the skyline has no gaps, the widths collected here
      // always reach w.
      for (std::size_t j = i; j < sky.size() && covered < w; ++j) {
        y = std::max(y, sky[j].y);
        covered += sky[j].width;
      }
      if (y + h > binH) continue;
      // The lowest resulting top edge wins, and the leftmost position among equals.
      if (y + h < bestTop || (y + h == bestTop && x < bestX)) {
        bestTop = y + h;
        bestX = x;
        bestIndex = i;
      }
    }
    if (bestIndex == sky.size()) return false;
    const int top = bestTop - h;
    places[k] = Box{bestX, top};
    // Raise the skyline under the new rectangle.
    Segment raised{bestX, bestTop, w};
    std::vector<Segment> next;
    next.reserve(sky.size() + 2);
    for (const Segment& s : sky) {
      const int end = s.x + s.width;
      // Ranges are half-open, so a segment that merely touches the rectangle's side is kept whole.
      if (end <= bestX || s.x >= bestX + w) {
        next.push_back(s);
        continue;
      }
      if (s.x < bestX) next.push_back({s.x, s.y, bestX - s.x});
      // The rectangle starts where some segment starts, so it is added once, at that segment;
      // others under it only lose their covered part. With heights 5 over [0, 4) and 2 over [4,
      // 10), a 7 x 3 rectangle at x = 0 rests on 5 and leaves height 8 over [0, 7) and 2 over [7,
      // 10).
      if (s.x <= bestX) next.push_back(raised);
      if (end > bestX + w) next.push_back({bestX + w, s.y, end - (bestX + w)});
    }
    // Merge neighbours of equal height so the search stays short.
    sky.clear();
    for (const Segment& s : next) {
      if (!sky.empty() && sky.back().y == s.y) {
        sky.back().width += s.width;
      } else {
        sky.push_back(s);
      }
    }
  }
  return true;
}

// PNG's Paeth predictor: of left (a), above (b) and upper left (c), the one nearest to a + b - c.
// For 10, 20 and 12 the estimate is 18, so 20 is taken. The tie order a, b, c must stay, because
// decoders repeat the same choice.
std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

// PNG stores its integers with the most significant byte first, whatever the machine's own order.
void putU32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>((v >> 24) & 0xff));
  out.push_back(static_cast<char>((v >> 16) & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
  out.push_back(static_cast<char>(v & 0xff));
}

// The length counts only the data, while the checksum covers the four type letters and the data
// but not the length.
void putChunk(std::string& out, const char* type, const std::string& data) {
  putU32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  putU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool pack(std::vector<Picture> pictures, const PackOptions& options, Sheet& out, std::string& error) {
  // Clearing the result first means that a failed call leaves an empty sheet and not an earlier
  // one.
  out = Sheet{};
  if (pictures.empty()) {
    error = "no pictures to pack";
    return false;
  }
  if (options.maxSide < 1 || options.padding < 0) {
    error = "bad packing options";
    return false;
  }
  std::set<std::string> names;
  for (const Picture& p : pictures) {
    if (p.name.empty()) {
      error = "a picture has no name";
      return false;
    }
    if (!names.insert(p.name).second) {
      error = "the name '" + p.name + "' is given twice";
      return false;
    }
    // The sides are known to be positive before they are cast, and the product is formed in size_t
    // so that it can't overflow int.
    if (p.width <= 0 || p.height <= 0 ||
        p.rgba.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4) {
      error = "'" + p.name + "' has no pixels or a size that does not match them";
      return false;
    }
    // Padding counts on both sides: with a limit of 2048 and a padding of 2, a picture may measure
    // at most 2044.
    if (p.width + 2 * options.padding > options.maxSide || p.height + 2 * options.padding > options.maxSide) {
      error = "'" + p.name + "' (" + std::to_string(p.width) + " x " + std::to_string(p.height) +
              ") is larger than a sheet of " + std::to_string(options.maxSide);
      return false;
    }
  }
  // Tall pictures first, then wide ones; the name settles ties, so the input
  // order never matters.
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
    // Height and width are compared with the sides swapped, which sorts them downwards, while the
    // name sorts upwards. Names are unique by now, so no two pictures compare equal.
    return std::tie(b.height, b.width, a.name) < std::tie(a.height, a.width, b.name);
  });
  std::vector<std::pair<int, int>> sizes;
  for (const Picture& p : pictures) sizes.emplace_back(p.width + 2 * options.padding, p.height + 2 * options.padding);

  // Every power-of-two width up to maxSide is tried with the full height;
  // the sheet is then cut to the height used (a multiple of 4). The smallest
  // sheet wins, then the squarer one, then the narrower one.
  struct Candidate {
    long long area = 0;
    long long skew = 0;
    int w = 0;
    int h = 0;
    std::vector<Box> places;
  };
  bool found = false;
  Candidate best;
  // Widths double until they meet maxSide, which is tried last even if it is no power of two: for
  // 100 the series is 16, 32, 64, 100.
  for (int w = 16;; w = std::min(w * 2, options.maxSide)) {
    std::vector<Box> places;
    if (placeAll(sizes, w, options.maxSide, places)) {
      int used = 0;
      for (std::size_t k = 0; k < places.size(); ++k) used = std::max(used, places[k].y + sizes[k].second);
      // Rounds up to a multiple of 4, so 13 used rows give 16, but the limit still caps the
      // height.
      const int h = std::min(options.maxSide, (used + 3) / 4 * 4);
      const long long area = static_cast<long long>(w) * h;
      const long long skew = std::llabs(static_cast<long long>(w) - h);
      // The tuple compares area, then difference of the sides, then width: 64 x 128 and 128 x 64
      // tie on the first two, and 64 wins.
      if (!found || std::tie(area, skew, w) < std::tie(best.area, best.skew, best.w)) {
        best = Candidate{area, skew, w, h, std::move(places)};
        found = true;
      }
    }
    if (w == options.maxSide) break;
  }
  if (!found) {
    error = "the pictures do not fit one sheet of " + std::to_string(options.maxSide) + " x " +
            std::to_string(options.maxSide);
    return false;
  }
  const Candidate* chosen = &best;
  const std::vector<Box>& places = best.places;

  out.width = chosen->w;
  out.height = chosen->h;
  // Pixels that no picture or padding covers stay fully transparent.
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  const int pad = options.padding;
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const Picture& p = pictures[k];
    const int left = places[k].x + pad;
    const int top = places[k].y + pad;
    // The picture and its padding; padding pixels repeat the nearest edge.
    for (int dy = -pad; dy < p.height + pad; ++dy) {
      // With a padding of 2, rows -2 and -1 read row 0, and the two rows below the picture read
      // its last one. Columns work the same way, so corners repeat the corner pixel.
      const int sy = std::clamp(dy, 0, p.height - 1);
      for (int dx = -pad; dx < p.width + pad; ++dx) {
        const int sx = std::clamp(dx, 0, p.width - 1);
        const std::size_t src = (static_cast<std::size_t>(sy) * p.width + sx) * 4;
        const std::size_t dst = (static_cast<std::size_t>(top + dy) * out.width + (left + dx)) * 4;
        std::copy_n(p.rgba.begin() + static_cast<std::ptrdiff_t>(src), 4,
                    out.rgba.begin() + static_cast<std::ptrdiff_t>(dst));
      }
    }
    out.frames.push_back(Frame{p.name, left, top, p.width, p.height});
  }
  // Until here the frames stand in packing order, tallest first.
  std::sort(out.frames.begin(), out.frames.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });
  return true;
}

// `rgba` must hold width * height * 4 bytes, as rows are read through plain pointers. Each row is
// stored as one filter number followed by its filtered bytes, and all rows are then compressed
// together.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::string raw;
  raw.reserve((stride + 1) * static_cast<std::size_t>(height));
  // The row above the first one counts as all zeros, as PNG defines it.
  std::vector<std::uint8_t> zero(stride, 0);
  std::vector<std::uint8_t> candidate(stride);
  std::vector<std::uint8_t> best(stride);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * stride;
    const std::uint8_t* up = y > 0 ? row - stride : zero.data();
    // Each row takes the filter whose output has the smallest sum of
    // magnitudes (the usual rule; ties go to the lower filter number).
    long long bestCost = std::numeric_limits<long long>::max();
    int bestFilter = 0;
    for (int f = 0; f < 5; ++f) {
      long long cost = 0;
      for (std::size_t i = 0; i < stride; ++i) {
        // A pixel has four bytes, so the same channel of the left neighbour is four bytes back;
        // the first pixel has none and uses 0.
        const int a = i >= 4 ? row[i - 4] : 0;
        const int b = up[i];
        const int c = i >= 4 ? up[i - 4] : 0;
        int predicted = 0;
        switch (f) {
          case 1:
            predicted = a;
            break;
          case 2:
            predicted = b;
            break;
          case 3:
            predicted = (a + b) / 2;
            break;
          case 4:
            predicted = paeth(a, b, c);
            break;
          default:
            break;
        }
        // The difference wraps modulo 256, and a decoder undoes it by adding: 5 predicted as 10 is
        // stored as 251, which the cost below counts as 5.
        const auto v = static_cast<std::uint8_t>(row[i] - predicted);
        candidate[i] = v;
        cost += v < 128 ? v : 256 - v;
      }
      if (cost < bestCost) {
        bestCost = cost;
        bestFilter = f;
        // Swapping saves a copy; the old contents now in `candidate` are fully overwritten by the
        // next filter.
        best.swap(candidate);
      }
    }
    raw.push_back(static_cast<char>(bestFilter));
    raw.append(reinterpret_cast<const char*>(best.data()), stride);
  }
  // The buffer starts at zlib's upper bound; compress2 replaces packedSize with the real length,
  // to which the string is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putU32(header, static_cast<std::uint32_t>(width));
  putU32(header, static_cast<std::uint32_t>(height));
  // The explicit length is needed because the zero bytes would otherwise end the string early.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", "");
  return png;
}

std::string sheetJson(const Sheet& sheet, const std::string& texture) {
  // Starting from an explicit object makes an empty list print as {} and not as null. The library
  // keeps object keys sorted, so the text doesn't depend on the order of insertion.
  nlohmann::json frames = nlohmann::json::object();
  for (const Frame& f : sheet.frames) {
    frames[f.name] = {{"x", f.x}, {"y", f.y}, {"w", f.width}, {"h", f.height}, {"rotated", false}};
  }
  nlohmann::json doc = {{"texture", texture}, {"frames", frames}};
  return doc.dump(1) + "\n";
}

bool loadPicture(const std::string& path, const std::string& name, Picture& out, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = "cannot read '" + path + "': " + IMG_GetError();
    return false;
  }
  // RGBA32 means the bytes lie in the order R, G, B, A in memory on any machine, which is the
  // layout pack and encodePng expect. The converted surface is a separate one, so the loaded one
  // can be freed at once.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!surface) {
    error = "cannot convert '" + path + "': " + SDL_GetError();
    return false;
  }
  out.name = name;
  out.width = surface->w;
  out.height = surface->h;
  out.rgba.resize(static_cast<std::size_t>(surface->w) * surface->h * 4);
  const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    // Copied row by row because a surface's rows may be padded, making pitch larger than width *
    // 4, while `out.rgba` has no gaps.
    std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, surface->w * 4,
                out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * surface->w * 4);
  }
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace atlas
