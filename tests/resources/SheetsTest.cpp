// Checks the sprite-frame sheets: the packer (places, padding, PNG bytes,
// refusals, same bytes every time) on small pictures made here, and the
// sheets the build wrote into the resource folder: every picture the game
// and its layouts name is a frame of exactly one sheet, each sheet decodes,
// its frames lie inside it without overlapping and have the sizes the
// manifest gives, and the engine's frame cache takes every sheet.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SheetPacker.h"
#include "base/Ref.h"
#include "common/ScratchDir.h"
#include "io/FileUtils.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

#include "common/TestPaths.h"

namespace {

namespace fs = std::filesystem;

using testing_support::resourceDir;
using testing_support::sourceDir;
std::string readFile(const fs::path& path) { return testing_support::readWholeFile(path); }

// A picture of one colour with a distinct top-left pixel, so a misplaced
// copy or a wrong row order shows.
atlas::Picture solid(const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Every pixel but the first comes out opaque, in the colour given.
  atlas::Picture p;
  p.name = name;
  p.width = w;
  p.height = h;
  // Four bytes a pixel. The cast comes first so that the whole product is worked out in
  // std::size_t rather than int.
  p.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = r;
    p.rgba[i + 1] = g;
    p.rgba[i + 2] = b;
    p.rgba[i + 3] = 255;
  }
  // Only red and alpha of the first pixel change, so it differs from its neighbours in colour and
  // in transparency; a step that drops or multiplies in the alpha would show too. The writes are
  // unchecked, so w and h must be at least 1.
  p.rgba[0] = 1;
  p.rgba[3] = 7;
  return p;
}

// Wide (100x20), tall (30x90) and square (16x16, 64x64) pictures are mixed so the packer meets
// uneven shapes. The names must stay distinct: the tests find frames by name, and a repeated name
// is refused.
std::vector<atlas::Picture> fixturePictures() {
  return {solid("UIWood/a.png", 40, 30, 200, 10, 10),      solid("UIWood/b.png", 100, 20, 10, 200, 10),
          solid("hexagonWood/c.png", 30, 90, 10, 10, 200), solid("d.png", 16, 16, 250, 250, 0),
          solid("UIWood/e.png", 64, 64, 0, 250, 250),      solid("UIWood/f.png", 33, 47, 90, 0, 90)};
}

// Rows run one after another with four bytes a pixel: in a sheet 128 wide, (3, 2) starts at byte
// (2 * 128 + 3) * 4 = 1036. Nothing checks the range, so x and y must lie inside the sheet.
std::array<std::uint8_t, 4> pixelOf(const atlas::Sheet& s, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * s.width + x) * 4;
  return {s.rgba[i], s.rgba[i + 1], s.rgba[i + 2], s.rgba[i + 3]};
}

// The same sum with the picture's own width as the row length. Both forms return an array, so a
// place in the sheet compares directly with a place in the picture although their rows differ in
// length.
std::array<std::uint8_t, 4> pixelOf(const atlas::Picture& p, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]};
}

// The comparisons are strict, so frames that only touch do not overlap: one at x = 2 with width 40
// ends at 42, and another may start at 42.
bool overlap(const atlas::Frame& a, const atlas::Frame& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// ---------------------------------------------------------------- the packer

TEST(SheetPacker, PlacesEveryPictureInsideWithoutOverlapAndCopiesItsPixels) {
  const auto pictures = fixturePictures();
  atlas::Sheet sheet;
  std::string error;
  // An assertion, because everything below reads the sheet, which only a successful pack fills.
  // The empty braces take the default options.
  ASSERT_TRUE(atlas::pack(pictures, {}, sheet, error)) << error;
  ASSERT_EQ(sheet.frames.size(), pictures.size());
  // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64. Zero
  // would pass as well, but the bounds checked below rule it out.
  EXPECT_EQ(sheet.width & (sheet.width - 1), 0) << "width is a power of two";
  EXPECT_EQ(sheet.height % 4, 0);
  for (const atlas::Picture& p : pictures) {
    // Looked up by name, since the order of the frames in the sheet need not be that of the input.
    auto it =
        std::find_if(sheet.frames.begin(), sheet.frames.end(), [&](const atlas::Frame& f) { return f.name == p.name; });
    ASSERT_NE(it, sheet.frames.end()) << p.name;
    EXPECT_EQ(it->width, p.width);
    EXPECT_EQ(it->height, p.height);
    // Two pixels of padding on every side, inside the sheet.
    EXPECT_GE(it->x, 2);
    EXPECT_GE(it->y, 2);
    EXPECT_LE(it->x + it->width + 2, sheet.width);
    EXPECT_LE(it->y + it->height + 2, sheet.height);
    // A sample of the pixels is enough to catch a shifted copy or a wrong row length. Both loops
    // start at 0, so the odd top-left pixel is always among them; for the 40x30 picture rows 0, 7,
    // 14, 21 and 28 are read.
    for (int y = 0; y < p.height; y += 7) {
      for (int x = 0; x < p.width; x += 5) {
        ASSERT_EQ(pixelOf(sheet, it->x + x, it->y + y), pixelOf(p, x, y)) << p.name << " at " << x << "," << y;
      }
    }
    // The padding repeats the edge: sampling just outside a frame gives its
    // own border colour, never a neighbour's.
    EXPECT_EQ(pixelOf(sheet, it->x - 1, it->y - 1), pixelOf(p, 0, 0)) << p.name;
    // One step beyond the first padding column and in the first padding row, so the outer ring is
    // probed as well as the inner one. Both must repeat the bottom-right pixel.
    EXPECT_EQ(pixelOf(sheet, it->x + p.width + 1, it->y + p.height), pixelOf(p, p.width - 1, p.height - 1)) << p.name;
  }
  // The inner loop starts after i, so each pair is met once: six frames make 15 pairs.
  for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
    for (std::size_t j = i + 1; j < sheet.frames.size(); ++j) {
      atlas::Frame a = sheet.frames[i];
      atlas::Frame b = sheet.frames[j];
      // Padded boxes must not overlap either.
      a.x -= 2, a.y -= 2, a.width += 4, a.height += 4;
      EXPECT_FALSE(overlap(a, b)) << a.name << " and " << b.name;
    }
  }
}

// Packs one set of pictures in two input orders and compares the finished PNG and frame list byte
// for byte, so neither the placing nor the encoding may depend on the order in which pictures
// arrive.
TEST(SheetPacker, SamePicturesInAnyOrderGiveTheSameBytes) {
  auto pictures = fixturePictures();
  atlas::Sheet first;
  std::string error;
  ASSERT_TRUE(atlas::pack(pictures, {}, first, error)) << error;
  const std::string png = atlas::encodePng(first.width, first.height, first.rgba);
  const std::string json = atlas::sheetJson(first, "sheet.png");
  std::reverse(pictures.begin(), pictures.end());
  // Reversing a b c d e f gives f e d c b a, and the rotation by two turns that into d c b a f e,
  // which is neither the first order nor its plain mirror image.
  std::rotate(pictures.begin(), pictures.begin() + 2, pictures.end());
  atlas::Sheet second;
  ASSERT_TRUE(atlas::pack(pictures, {}, second, error)) << error;
  EXPECT_EQ(atlas::encodePng(second.width, second.height, second.rgba), png);
  EXPECT_EQ(atlas::sheetJson(second, "sheet.png"), json);
}

// A round trip through a real file: pack, encode, write, load again. The corner pixels with alpha
// 7 must survive it, so encoder and loader have to keep colour and alpha apart.
TEST(SheetPacker, PngDecodesToTheSamePixels) {
  atlas::Sheet sheet;
  std::string error;
  ASSERT_TRUE(atlas::pack(fixturePictures(), {}, sheet, error)) << error;
  testing_support::ScratchDir dir;
  dir.put("s.png", atlas::encodePng(sheet.width, sheet.height, sheet.rgba));
  atlas::Picture back;
  ASSERT_TRUE(atlas::loadPicture(dir / "s.png", "s", back, error)) << error;
  EXPECT_EQ(back.width, sheet.width);
  EXPECT_EQ(back.height, sheet.height);
  // Compared inside EXPECT_TRUE so that a failure reports false instead of printing byte values
  // from two large buffers.
  EXPECT_TRUE(back.rgba == sheet.rgba);
}

// With a single picture the place is known beforehand: the padding of two pixels puts it at (2,
// 2). The numbers in the list can then be checked exactly, and they must describe the picture
// without its padding.
TEST(SheetPacker, FrameListIsTheEngineFormat) {
  atlas::Sheet sheet;
  std::string error;
  ASSERT_TRUE(atlas::pack({solid("UIWood/x.png", 10, 12, 1, 2, 3)}, {}, sheet, error)) << error;
  // The texture name passed in is not tied to any file here; it only has to come back unchanged in
  // the list.
  const auto doc = nlohmann::json::parse(atlas::sheetJson(sheet, "uiwood9.png"));
  EXPECT_EQ(doc["texture"], "uiwood9.png");
  const auto& f = doc["frames"]["UIWood/x.png"];
  EXPECT_EQ(f["x"], 2);
  EXPECT_EQ(f["y"], 2);
  EXPECT_EQ(f["w"], 10);
  EXPECT_EQ(f["h"], 12);
  EXPECT_EQ(f["rotated"], false);
}

// One row of the refusal table: the input, the size limit and a fragment of the expected message.
// Matching a fragment leaves the rest of the wording free to change.
struct RefusalCase {
  const char* what;
  std::vector<atlas::Picture> pictures;
  int maxSide;
  const char* message;  // part of the error text
};

// Each row breaks one rule and keeps to the others, so the message shows which check refused it.
TEST(SheetPacker, RefusesBadInputWithAReason) {
  atlas::Picture noPixels = solid("UIWood/n.png", 4, 4, 0, 0, 0);
  // A 4x4 picture needs 4 * 4 * 4 = 64 bytes; dropping one leaves 63, while width and height still
  // claim the full size.
  noPixels.rgba.pop_back();
  // In the last row each picture would fit alone. With padding it takes 44x44, so at most two go
  // side by side within 100 and two above each other, four in all, and the fifth has no place. The
  // area alone would not show this: 5 * 44 * 44 = 9680 is below 100 * 100.
  const RefusalCase cases[] = {
      {"nothing to pack", {}, 2048, "no pictures"},
      {"a name twice", {solid("a.png", 4, 4, 0, 0, 0), solid("a.png", 8, 8, 0, 0, 0)}, 2048, "twice"},
      {"no name", {solid("", 4, 4, 0, 0, 0)}, 2048, "no name"},
      {"pixels do not match the size", {noPixels}, 2048, "does not match"},
      {"one picture larger than a sheet", {solid("big.png", 100, 10, 0, 0, 0)}, 64, "larger than"},
      {"all together too many",
       {solid("a.png", 40, 40, 0, 0, 0), solid("b.png", 40, 40, 0, 0, 0), solid("c.png", 40, 40, 0, 0, 0),
        solid("d.png", 40, 40, 0, 0, 0), solid("e.png", 40, 40, 0, 0, 0)},
       100,
       "do not fit"},
  };
  for (const RefusalCase& c : cases) {
    // Sheet and error text are new for each row, so a message or frame from the row before cannot
    // satisfy the checks.
    atlas::Sheet sheet;
    std::string error;
    atlas::PackOptions options;
    options.maxSide = c.maxSide;
    EXPECT_FALSE(atlas::pack(c.pictures, options, sheet, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // The sheet was empty going in, so this shows that a refused pack leaves no partial result
    // behind.
    EXPECT_TRUE(sheet.frames.empty()) << c.what;
  }
}

// ---------------------------------------------------------------- the packing tool

#ifdef TESSARY_ATLAS_TOOL
int runTool(const std::string& args) {
  // The shell splits this line, so the tool's path is quoted here, and callers must quote the
  // paths inside args themselves. The output is thrown away; the tests judge a run by its exit
  // code and its files.
  const std::string cmd = std::string("'") + TESSARY_ATLAS_TOOL + "' " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // std::system gives a wait status, not the exit code: an exit with 2 usually arrives as 512. A
  // run ended by a signal becomes -1, which matches none of the expected codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A good run first writes a sheet and its list. Every bad run after it must give its exit code and
// leave both files byte for byte as they were, so a failed build step cannot replace a working
// sheet.
TEST(AtlasTool, BadRunsFailAndLeaveEarlierSheetsAlone) {
  testing_support::ScratchDir dir;
  atlas::Picture p = solid("UIWood/p.png", 20, 20, 9, 9, 9);
  dir.put("p.png", atlas::encodePng(p.width, p.height, p.rgba));
  // The eight signature bytes of a PNG followed by plain text: a check of the signature alone
  // would accept it, and only decoding finds the damage.
  dir.put("broken.png", "\x89PNG\r\n\x1a\n not really");
  // Starts with a space and ends without one, so the rows below can append further options that
  // begin with a space.
  const std::string out = " --png '" + (dir / "s.png") + "' --plist '" + (dir / "s.plist") + "'";
  ASSERT_EQ(runTool(out + " --frame UIWood/p.png '" + (dir / "p.png") + "'"), 0);
  const std::string goodPng = dir.get("s.png");
  const std::string goodList = dir.get("s.plist");
  EXPECT_NE(goodList.find("\"UIWood/p.png\""), std::string::npos);
  // The list names the picture by its file name alone, although the tool was given the full path
  // in the scratch folder.
  EXPECT_NE(goodList.find("\"texture\": \"s.png\""), std::string::npos);

  struct Case {
    const char* what;
    std::string args;
    int code;
  };
  // Code 2 stands for a command line that cannot be used, code 1 for a proper one whose pictures
  // cannot be read or packed. In the last row a 20x20 picture meets a limit of 16.
  const Case cases[] = {
      {"no frame", out, 2},
      {"no outputs", " --frame a.png '" + (dir / "p.png") + "'", 2},
      {"frame without a file", out + " --frame a.png", 2},
      {"bad side", out + " --max huge --frame a.png '" + (dir / "p.png") + "'", 2},
      {"missing picture", out + " --frame a.png '" + (dir / "none.png") + "'", 1},
      {"damaged picture", out + " --frame a.png '" + (dir / "broken.png") + "'", 1},
      {"same name twice", out + " --frame a.png '" + (dir / "p.png") + "' --frame a.png '" + (dir / "p.png") + "'", 1},
      {"too large for the sheet", out + " --max 16 --frame a.png '" + (dir / "p.png") + "'", 1},
  };
  for (const Case& c : cases) {
    // These are expectations rather than assertions, so one wrong row does not hide the rows after
    // it.
    EXPECT_EQ(runTool(c.args), c.code) << c.what;
    EXPECT_EQ(dir.get("s.png"), goodPng) << c.what;
    EXPECT_EQ(dir.get("s.plist"), goodList) << c.what;
  }
}
#endif

// ---------------------------------------------------------------- the built sheets

const char* const kSheets[] = {"UI/uiwood1", "UI/uiwood2", "UI/uiwood3", "UI/uiwood4",
                               "UI/uiwood5", "UI/uiwood6", "UI/uiwood7", "UI/hexagonWood"};

// Every picture the game's code names as a frame or an image of a widget,
// and every picture its layouts name.
const char* const kGameFrames[] = {
    // tiles, cells and tools on the board
    "UIWood/Itemwood.png", "hexagonWood/c.png", "hexagonWood/e.png", "UIWood/Boom.png", "hexagonWood/floor.png",
    "hexagonWood/floor_0.png", "hexagonWood/biankuang.png",
    // coins, check marks, dots, bars
    "UIWood/Money.png", "UIWood/correct_wood.png", "UIWood/wrong_wood.png", "UIWood/DailyGou.png", "UIWood/dot1.png",
    "UIWood/dot2.png", "UIWood/bar.png", "UIWood/Progress.png", "UIWood/ProgressBar.png",
    // switches and buttons with their states
    "UIWood/HomeMusicOn_wood.png", "UIWood/HomeMusicOff_wood.png", "UIWood/HomeSoundOn_wood.png",
    "UIWood/HomeSoundOff_wood.png", "UIWood/SetBgmOn_wood.png", "UIWood/SetBgmOn_wood-1.png",
    "UIWood/SetBgmOff_wood.png", "UIWood/SetSoundOff_wood.png", "UIWood/CoinsDouble_wood.png",
    "UIWood/NoCoinsDouble_wood.png", "UIWood/SingleMode_1_wood.png", "UIWood/SingleMode_2_wood.png",
    "UIWood/NewMode_wood.png", "UIWood/gameoverReplay_wood.png", "UIWood/jicheng_wood.png",
    // banners and labels
    "UIWood/gameoverNewBest_wood.png", "UIWood/gameoverWonderful_wood.png", "UIWood/gameoverAmazing_wood.png",
    "UIWood/Genius.png", "UIWood/Fantastic.png", "UIWood/TODAY.png", "UIWood/TODAYSHOW.png",
    // panels, the arrow, the share picture
    "UIWood/HelpTxTBgWood.png", "UIWood/bluebgwood.png", "UIWood/arrowwood.png", "UIWood/shareImg.png",
    // pictures the screen layouts use
    "UIWood/PanelBg.png", "UIWood/Close.png", "UIWood/PauseBtn.png", "UIWood/CoinBar.png", "UIWood/ToolBtn.png",
    "UIWood/ToolOff.png", "UIWood/PriceBg.png", "UIWood/HelpBadge.png", "UIWood/Hammer.png", "UIWood/Undo.png",
    "UIWood/ScoreCard.png", "UIWood/HomeStore.png", "UIWood/HomeLike.png", "UIWood/HomeIns.png",
    "UIWood/HomeGameCenter.png", "UIWood/HomeRate.png", "UIWood/HomeEmail.png", "UIWood/HomeSet.png",
    "UIWood/PlayBtn.png", "UIWood/PlayGlow.png", "UIWood/DayCard.png", "UIWood/DayCardDone.png", "UIWood/Double.png",
    "UIWood/DoubleRibbon.png", "UIWood/OverHome.png", "UIWood/OverShare.png", "UIWood/OverStore.png",
    "UIWood/OverRate.png", "UIWood/Star.png", "UIWood/StoreNoAds.png", "UIWood/StoreDouble.png", "UIWood/PriceBtn.png",
    "UIWood/Video.png", "UIWood/GiftBubble.png", "UIWood/ProgressBarBg.png", "UIWood/DayCardWide.png",
    "UIWood/DayCardWideDone.png", "UIWood/BtnGreen.png", "UIWood/BtnCream.png", "UIWood/BtnGold.png",
    "UIWood/BtnGrey.png", "UIWood/StoreItem.png"};

// One manifest row without its frame name, which is the key of the map that manifest() returns.
struct Entry {
  std::string sheet;
  int width;
  int height;
};

// The manifest: frame name -> sheet and size.
std::map<std::string, Entry> manifest() {
  // A manifest that cannot be opened gives an empty map and no error, so a caller has to notice
  // that itself; the first test below asserts that the map is not empty.
  std::map<std::string, Entry> out;
  std::ifstream in(sourceDir() / "resources/art/sheets.txt");
  std::string line;
  while (std::getline(in, line)) {
    // Only a '#' in the very first column marks a comment; an indented one is read as fields.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string sheet;
    std::string name;
    Entry e{};
    // The fields are sheet, frame name, width and height, split at white space, so none may
    // contain a blank. A row that is short or has no number where a size belongs is dropped, and
    // anything after the height is ignored.
    if (fields >> sheet >> name >> e.width >> e.height) {
      e.sheet = sheet;
      // A name listed twice keeps its last row, so the map counts distinct names and not lines.
      out[name] = e;
    }
  }
  return out;
}

// The list is JSON despite its .plist ending. Exceptions are switched off, so malformed text gives
// a discarded value, for which is_object() is false; callers must test that before they look
// inside.
nlohmann::json frameList(const std::string& sheet) {
  return nlohmann::json::parse(readFile(resourceDir() / (sheet + ".plist")), nullptr, false);
}

// Both folders are needed: the built sheets come from one, the manifest and drawing code from the
// other. A failed assertion in SetUp keeps the test body from running, so no test goes on with an
// empty path.
class BuiltSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(resourceDir().empty()) << "TESSARY_RESOURCES is not set";
    ASSERT_FALSE(sourceDir().empty()) << "TESSARY_SOURCE_DIR is not set";
  }
};

// Turns the sheets' lists round into a map from frame name to the sheets that hold it. A name with
// no entry is then missing, and one with several sheets is doubled; the same map is compared with
// the manifest.
TEST_F(BuiltSheets, EveryNamedPictureIsAFrameOfExactlyOneSheet) {
  std::map<std::string, std::vector<std::string>> where;
  for (const char* sheet : kSheets) {
    const auto doc = frameList(sheet);
    ASSERT_TRUE(doc.is_object() && doc.contains("frames")) << sheet;
    for (const auto& [name, rect] : doc["frames"].items()) where[name].push_back(sheet);
  }
  for (const char* name : kGameFrames) {
    auto it = where.find(name);
    ASSERT_NE(it, where.end()) << name << " is in no sheet";
    EXPECT_EQ(it->second.size(), 1u) << name << " is in more than one sheet";
  }
  // The manifest and the built sheets agree.
  const auto listed = manifest();
  ASSERT_FALSE(listed.empty());
  for (const auto& [name, entry] : listed) {
    auto it = where.find(name);
    ASSERT_NE(it, where.end()) << name;
    // The manifest uses the same sheet names as kSheets, folder included, such as UI/uiwood1.
    EXPECT_EQ(it->second.front(), entry.sheet) << name;
  }
  // Every listed name was found above, so equal counts mean that no sheet holds a frame the
  // manifest lacks.
  EXPECT_EQ(where.size(), listed.size());
}

// Compares three sources for each sheet: the decoded picture gives the bounds, the frame list
// gives the rectangles and the manifest gives the sizes they must have.
TEST_F(BuiltSheets, EachSheetDecodesAndHoldsItsFramesAtTheirSizes) {
  const auto listed = manifest();
  for (const char* sheet : kSheets) {
    SCOPED_TRACE(sheet);
    const auto doc = frameList(sheet);
    ASSERT_TRUE(doc.is_object());
    const fs::path png = resourceDir() / (std::string(sheet) + ".png");
    // The list must hold the bare file name: uiwood1.png for the sheet UI/uiwood1. A missing entry
    // reads as an empty string and fails.
    EXPECT_EQ(doc.value("texture", ""), png.filename().string());
    SDL_Surface* surface = IMG_Load(png.string().c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    const int w = surface->w;
    const int h = surface->h;
    // Only the two sizes are needed, and freeing the surface here means that an assertion further
    // down can leave the test without leaking it.
    SDL_FreeSurface(surface);
    EXPECT_LE(w, 2048);
    EXPECT_LE(h, 2048);
    std::vector<atlas::Frame> frames;
    for (const auto& [name, r] : doc["frames"].items()) {
      // The fallbacks are picked to fail: a missing x or y becomes -1 and breaks the lower bound,
      // and a missing "rotated" counts as true in the check below.
      atlas::Frame f{name, r.value("x", -1), r.value("y", -1), r.value("w", 0), r.value("h", 0)};
      EXPECT_FALSE(r.value("rotated", true)) << name;
      EXPECT_GE(f.x, 0) << name;
      EXPECT_GE(f.y, 0) << name;
      EXPECT_LE(f.x + f.width, w) << name;
      EXPECT_LE(f.y + f.height, h) << name;
      auto it = listed.find(name);
      ASSERT_NE(it, listed.end()) << name;
      EXPECT_EQ(f.width, it->second.width) << name;
      EXPECT_EQ(f.height, it->second.height) << name;
      // Each frame is held against those already accepted, so each pair is compared once. The
      // collection starts empty for every sheet, because frames of different sheets may share
      // coordinates.
      for (const atlas::Frame& other : frames) EXPECT_FALSE(overlap(f, other)) << name << " / " << other.name;
      frames.push_back(f);
    }
  }
}

// Loads the sheets the way the engine does, by relative path, and then asks for every frame by
// name alone, without saying which sheet it is on.
TEST_F(BuiltSheets, TheEngineTakesEverySheet) {
  eng::FileUtils& files = eng::FileUtils::instance();
  // Must come before the loading, since the sheet paths below are relative to this root.
  files.setResourceRoot(resourceDir().string());
  eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
  // Clears frames left by an earlier test in the same process, which could otherwise stand in for
  // a sheet that failed to load.
  cache.removeAll();
  for (const char* sheet : kSheets) {
    const std::string base(sheet);
    EXPECT_TRUE(cache.addSpriteFramesWithFile(base + ".plist", base + ".png")) << sheet;
  }
  for (const char* name : kGameFrames) {
    eng::SpriteFrame* frame = cache.getSpriteFrameByName(name);
    EXPECT_NE(frame, nullptr) << name;
  }
  // The caches are singletons and outlive this test, so they are emptied again, and the pool is
  // drained to let go of objects still waiting for release.
  cache.removeAll();
  eng::TextureCache::instance().removeAll();
  eng::AutoreleasePool::instance().drain();
}

// The drawings are written by draw.py; a hand edit of an SVG that draw.py
// would overwrite, or a change to draw.py not run, shows here.
TEST_F(BuiltSheets, DrawingsMatchTheirDrawingCode) {
#ifdef TESSARY_PYTHON
  const std::string cmd =
      std::string("'") + TESSARY_PYTHON + "' '" + (sourceDir() / "resources/art/draw.py").string() + "' --check";
  // Zero needs no decoding as in runTool(): the status is 0 only when the command ran and exited
  // with 0.
  EXPECT_EQ(std::system(cmd.c_str()), 0);
#else
  GTEST_SKIP() << "no Python interpreter known to this test";
#endif
}

}  // namespace
