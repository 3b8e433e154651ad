// The asset tools behind the resource folder: a bad recipe or drawing gets a
// one-line error naming the file and the fault, never a traceback, and leaves
// no output behind; good input renders to the same bytes every time.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/ScratchDir.h"
#include "common/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Runs two Python command-line tools as child processes and judges them by exit code, error text
// and output files. A test writes its input into the fixture's scratch directory, a helper for the
// tool builds the quoted arguments, and a common runner passes them to the shell and hands back
// the exit code, or -1 without a normal exit, together with the captured stderr. Tables of faulty
// inputs drive the failure tests. The remaining tests render the same input twice, compare the
// bytes and then check the size or the pixels.
struct ToolResult {
  int exitCode;
  std::string err;
};

class AssetToolsTest : public ::testing::Test {
 protected:
  static fs::path tool(const char* name) { return testing_support::sourceDir() / "tools/assets" / name; }

  fs::path write(const std::string& name, const std::string& text) const {
    scratch_.put(name, text);
    return dir_ / name;
  }

  static std::string read(const fs::path& p) { return testing_support::readWholeFile(p); }

  // The arguments reach the shell as they are, so callers must quote their own paths. Every run
  // overwrites the same stderr.txt, which is why its text is read into the result at once.
  ToolResult run(const std::string& args) const {
    const fs::path err = dir_ / "stderr.txt";
    const std::string cmd = "\"" TESSARY_PYTHON "\" " + args + " 2>\"" + err.string() + "\"";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(err)};
  }

  ToolResult synth(const fs::path& recipe, const fs::path& out) const {
    return run(std::string("\"").append(tool("synth.py").string()) + "\" \"" + recipe.string() + "\" \"" +
               out.string() + "\"");
  }

  ToolResult renderSvg(const fs::path& svg, const fs::path& out, const std::string& size) const {
    // size stays unquoted on purpose: "20 60" has to reach the tool as two arguments, width and
    // height.
    return run(std::string("\"").append(tool("render_svg.py").string()) + "\" --background 363636 \"" +
               svg.string() + "\" \"" + out.string() + "\" " + size);
  }

  testing_support::ScratchDir scratch_;
  // Must stay declared after scratch_, since members are initialised in declaration order and this
  // one reads scratch_.path().
  const fs::path dir_ = scratch_.path();
};

struct BadRecipe {
  const char* fault;
  const char* recipe;
  const char* message;  // part of the error line
};

// The bpm values matter. At 22050 Hz and four beats to a bar, 84 bpm gives 22050 * 240 / 84 =
// 63000 samples, while 83 gives about 63759.04, which is not whole. The other music rows use 84 so
// that they get past that check and reach their own fault.
const BadRecipe kBadRecipes[] = {
    {"not json", R"({"length": 0.1,)", "JSONDecodeError"},
    {"not an object", R"([1, 2])", "a recipe must be an object"},
    {"unknown note", R"({"length": 0.1, "voices": [{"notes": [[0, "H4", 0.1]]}]})", "bad note name: 'H4'"},
    {"note without duration", R"({"length": 0.1, "voices": [{"notes": [[0, "C4"]]}]})", "voice 0 note 0"},
    {"unknown wave", R"({"length": 0.1, "voices": [{"wave": "zig", "notes": [[0, "C4", 0.1]]}]})", "unknown wave"},
    {"negative decay", R"({"length": 0.1, "voices": [{"env": {"decay": -1}, "notes": [[0, "C4", 0.1]]}]})",
     "'decay' = -1"},
    {"zero cutoff", R"({"length": 0.1, "voices": [{"lowpass": 0, "notes": [[0, "C4", 0.1]]}]})", "'lowpass' = 0"},
    {"huge length", R"({"length": 1e9, "voices": []})", "'length'"},
    {"silence", R"({"length": 0.1, "voices": []})", "renders silence"},
    {"bar not whole samples", R"({"music": {"bpm": 83, "bars": 2}, "tracks": []})", "not a whole number of samples"},
    {"short bar", R"({"music": {"bpm": 84, "bars": 2}, "tracks": [{"voice": {}, "parts": [{"line": "C4:3"}]}]})",
     "3.0 beats, expected 4"},
    {"part past the loop",
     R"({"music": {"bpm": 84, "bars": 2}, "tracks": [{"voice": {}, "parts": [{"bar": 2, "line": "C4:4 | C4:4"}]}]})",
     "outside the loop"},
    {"drum bar too short",
     R"({"music": {"bpm": 84, "bars": 1}, "tracks": [{"voice": {}, "parts": [{"steps": "x.x"}]}]})",
     "does not fill one bar"},
};

TEST_F(AssetToolsTest, BadRecipesGetOneClearErrorAndNoOutput) {
  for (const BadRecipe& c : kBadRecipes) {
    SCOPED_TRACE(c.fault);
    const fs::path recipe = write("bad.json", c.recipe);
    const fs::path out = dir_ / "bad.wav";
    const ToolResult r = synth(recipe, out);
    // Python also exits with 1 on an uncaught exception, so the code alone proves little; the
    // search for "Traceback" below tells a reported error from a crash.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("synth.py: " + recipe.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Traceback"), std::string::npos) << r.err;
    // All rows share this output name, so a file left behind by one row would fail the later ones
    // too.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(AssetToolsTest, SameRecipeGivesSameBytes) {
  // Noise is seeded from the recipe, so even it repeats exactly.
  const fs::path recipe = write("tick.json", R"({"length": 0.1, "seed": 5, "voices": [
      {"wave": "noise", "bandpass": {"from": 2000, "q": 2}, "notes": [[0, "-", 0.05]]},
      {"wave": "fm", "notes": [[0, "E6", 0.05]]}]})");
  ASSERT_EQ(synth(recipe, dir_ / "a.wav").exitCode, 0);
  ASSERT_EQ(synth(recipe, dir_ / "b.wav").exitCode, 0);
  const std::string a = read(dir_ / "a.wav");
  EXPECT_EQ(a.size(), 44u + 2u * 2205u);  // header plus 0.1 s of 16-bit mono at 22050 Hz
  EXPECT_EQ(a, read(dir_ / "b.wav"));
}

// The square leaves a border of 2 units on each side where nothing is drawn, so the background
// shows through there.
const char kSquare[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
  <rect x="2" y="2" width="6" height="6" fill="#d041f9"/></svg>)";

struct BadDrawing {
  const char* fault;
  const char* svg;  // null: the file is missing
  const char* size;
  const char* message;
};

const BadDrawing kBadDrawings[] = {
    {"missing file", nullptr, "10 10", "No such file"},
    {"not xml", "<svg", "10 10", "unclosed token"},
    {"not svg", "<html/>", "10 10", "not <svg>"},
    {"no size", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", "10 10", "no viewBox"},
    {"zero picture", kSquare, "0 10", "must be positive"},
};

TEST_F(AssetToolsTest, BadDrawingsGetAnErrorAndNoPicture) {
  for (const BadDrawing& c : kBadDrawings) {
    SCOPED_TRACE(c.fault);
    // A null svg writes nothing and passes a path that no test here creates.
    const fs::path svg = c.svg ? write("bad.svg", c.svg) : dir_ / "absent.svg";
    const fs::path out = dir_ / "bad.png";
    const ToolResult r = renderSvg(svg, out, c.size);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Traceback"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
    // The temporary file beside the output must be gone as well, not just the picture itself.
    EXPECT_FALSE(fs::exists(dir_ / "bad.png.tmp"));
  }
}

TEST_F(AssetToolsTest, DrawingIsFittedCentredOnItsBackgroundAndRepeatsExactly) {
  const fs::path svg = write("square.svg", kSquare);
  ASSERT_EQ(renderSvg(svg, dir_ / "a.png", "20 60").exitCode, 0);
  ASSERT_EQ(renderSvg(svg, dir_ / "b.png", "20 60").exitCode, 0);
  const std::string a = read(dir_ / "a.png");
  // be32 below reads up to byte 23, so a shorter file has to stop the test here.
  ASSERT_GT(a.size(), 24u);
  // IHDR width and height, big-endian, right after the signature.
  auto be32 = [&](size_t at) {
    // char may be signed, so each byte goes through uint8_t first; otherwise a value above 0x7F
    // would sign-extend and spoil the higher bits.
    return (unsigned(uint8_t(a[at])) << 24) | (unsigned(uint8_t(a[at + 1])) << 16) |
           (unsigned(uint8_t(a[at + 2])) << 8) | unsigned(uint8_t(a[at + 3]));
  };
  // The 8-byte signature is followed by a 4-byte chunk length and a 4-byte chunk type, which puts
  // the width at 16 and the height at 20.
  EXPECT_EQ(be32(16), 20u);
  EXPECT_EQ(be32(20), 60u);
  EXPECT_EQ(a, read(dir_ / "b.png"));

  // The 10 x 10 drawing becomes 20 x 20 in the middle of the 20 x 60 picture:
  // its square covers rows 24..35, the rest is the background.
  SDL_Surface* loaded = IMG_Load((dir_ / "a.png").string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 fixes the byte order in memory as R, G, B, A on every platform, which pixel relies on.
  // The loaded surface is freed before the null check, so a failed conversion does not leak it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  };
  // The scale is min(20 / 10, 60 / 10) = 2 and the top margin (60 - 20) / 2 = 20, so the square
  // spans columns 4..15 and rows 24..35. Rows 22 and 37 lie inside the fitted drawing but outside
  // its square, and (0, 0) lies outside the drawing altogether. These are EXPECTs, so the surface
  // is still freed after a mismatch.
  EXPECT_EQ(pixel(10, 30), 0xd041f9u);
  EXPECT_EQ(pixel(10, 22), 0x363636u);
  EXPECT_EQ(pixel(10, 37), 0x363636u);
  EXPECT_EQ(pixel(0, 0), 0x363636u);
  SDL_FreeSurface(rgba);
}

}  // namespace
