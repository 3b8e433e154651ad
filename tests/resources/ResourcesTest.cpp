// Checks the generated resource folder: every file the game names is there
// and decodes, sounds keep their lengths, levels and a seamless music loop,
// pictures have their sizes and key colours, fonts have the glyphs we draw.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// All sounds are made at this rate, mono; the mixer is opened at exactly this
// format so decoding involves no resampling that could blur the loop seam.
constexpr int kRate = 22050;

using testing_support::resourceDir;
using testing_support::sourceDir;
std::string readFile(const fs::path& path) {
  return testing_support::readWholeFile(path);
}

// ---------------------------------------------------------------- sounds

struct SoundCase {
  const char* name;
  double minSeconds;
  double maxSeconds;
};

// Effects stay under half a second, except the two stings that mark the end
// of a game; the music loops for at least a minute.
const SoundCase kSounds[] = {
    {"Ogg/bgm.ogg", 60.0, 600.0},       {"Ogg/add_coin.ogg", 0.02, 0.5},     {"Ogg/audio_add.ogg", 0.02, 0.5},
    {"Ogg/audio_btn.ogg", 0.02, 0.5},   {"Ogg/audio_combo1.ogg", 0.02, 0.5}, {"Ogg/audio_combo2.ogg", 0.02, 0.5},
    {"Ogg/audio_drag.ogg", 0.02, 0.5},  {"Ogg/audio_failed.ogg", 0.5, 3.0},  {"Ogg/audio_newrecord.ogg", 0.5, 3.0},
    {"Ogg/audio_noput.ogg", 0.02, 0.5}, {"Ogg/audio_nowork.ogg", 0.02, 0.5}, {"Ogg/audio_put.ogg", 0.02, 0.5},
    {"Ogg/audio_share.ogg", 0.02, 0.5}, {"Ogg/audio_tap.ogg", 0.02, 0.5},    {"Ogg/back.ogg", 0.02, 0.5},
    {"Ogg/lack_coin.ogg", 0.02, 0.5},   {"Ogg/pop.ogg", 0.02, 0.5},          {"Ogg/transfer.ogg", 0.02, 0.5},
    {"Ogg/throw.ogg", 0.02, 0.5},       {"Ogg/reward.ogg", 0.02, 0.5},
};

bool isMusic(const SoundCase& c) {
  return std::string(c.name) == "Ogg/bgm.ogg";
}

// Decoded samples in [-1, 1].
using Pcm = std::vector<float>;

class SoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0), 0) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    ASSERT_EQ(freq, kRate);
    ASSERT_EQ(channels, 1);
    ASSERT_EQ(format, AUDIO_S16SYS);
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Decodes a sound of the resource folder; empty when it does not decode.
  static Pcm decode(const std::string& name) {
    const fs::path path = resourceDir() / name;
    std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)> chunk(Mix_LoadWAV(path.string().c_str()), Mix_FreeChunk);
    if (!chunk) return {};
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    Pcm pcm(chunk->alen / sizeof(int16_t));
    for (size_t k = 0; k < pcm.size(); ++k) pcm[k] = s[k] / 32768.0f;
    return pcm;
  }

  static float peak(const Pcm& pcm, size_t from, size_t to) {
    float p = 0;
    for (size_t k = from; k < to && k < pcm.size(); ++k) p = std::max(p, std::fabs(pcm[k]));
    return p;
  }

  static double rms(const Pcm& pcm, size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t k = from; k < to && k < pcm.size(); ++k, ++n) sum += double(pcm[k]) * pcm[k];
    return n ? std::sqrt(sum / n) : 0.0;
  }
};

class SoundFileTest : public SoundTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundFileTest, IsOggVorbisThatDecodesWithItsLengthAndLevel) {
  const SoundCase& c = GetParam();
  const fs::path path = resourceDir() / c.name;
  ASSERT_TRUE(fs::is_regular_file(path)) << path;

  // An Ogg page whose first packet is the Vorbis identification header.
  const std::string bytes = readFile(path);
  ASSERT_GE(bytes.size(), 36u);
  EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0);
  EXPECT_EQ(bytes.compare(28, 7, "\x01vorbis"), 0);

  const Pcm pcm = decode(c.name);
  ASSERT_FALSE(pcm.empty()) << Mix_GetError();
  const double seconds = double(pcm.size()) / kRate;
  EXPECT_GE(seconds, c.minSeconds);
  EXPECT_LE(seconds, c.maxSeconds);

  // Normalised to about -3 dBFS: clearly audible, and well clear of clipping
  // even after lossy coding.
  const float p = peak(pcm, 0, pcm.size());
  EXPECT_GT(p, 0.5f);
  EXPECT_LT(p, 0.9f);

  if (!isMusic(c)) {
    // Effects fade in and out, so they neither start nor stop with a click:
    // quiet in their first half millisecond (a fast attack is fine, a jump
    // from silence is not) and in their last 5 ms.
    EXPECT_LT(peak(pcm, 0, kRate / 2000), 0.1f) << "starts abruptly";
    EXPECT_LT(peak(pcm, pcm.size() - kRate / 200, pcm.size()), 0.05f) << "stops abruptly";
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFileTest, ::testing::ValuesIn(kSounds),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                           std::string n = fs::path(info.param.name).stem().string();
                           std::replace_if(
                               n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                           return n;
                         });

TEST_F(SoundTest, MusicLoopJoinsItsStartWithoutJumpOrGap) {
  const Pcm pcm = decode("Ogg/bgm.ogg");
  ASSERT_GT(pcm.size(), size_t(kRate));

  // Played as a loop, the first sample must continue the curve of the last
  // two about as well as neighbouring samples continue each other around the
  // seam (second differences over 20 ms on either side). A loop cut at any
  // point other than its true end fails this by a wide margin.
  const size_t n = pcm.size();
  auto at = [&](long k) { return pcm[(k % long(n) + long(n)) % long(n)]; };
  auto curveError = [&](long k) { return std::fabs(at(k) - (2 * at(k - 1) - at(k - 2))); };
  const long window = kRate / 50;
  double local = 0;
  for (long k = -window; k < window; ++k) {
    if (k != 0 && k != 1) local += curveError(k);
  }
  local /= double(2 * window - 2);
  const double seam = std::max(curveError(0), curveError(1));
  EXPECT_LE(seam, 3.0 * local) << "curve error at the seam " << seam << ", around it " << local;

  // Nor may the loop fade out and in again: the music plays through the seam.
  const size_t quarter = kRate / 4;
  const double whole = rms(pcm, 0, pcm.size());
  EXPECT_GT(rms(pcm, pcm.size() - quarter, pcm.size()), whole * 0.25) << "fades out before the loop point";
  EXPECT_GT(rms(pcm, 0, quarter), whole * 0.25) << "fades in after the loop point";
}

// Zero crossings per second of the loud part: a rough but monotonic measure of
// pitch for sounds that share one timbre.
double crossingRate(const Pcm& pcm) {
  float p = 0;
  for (float v : pcm) p = std::max(p, std::fabs(v));
  size_t crossings = 0, span = 0;
  for (size_t k = 1; k < pcm.size(); ++k) {
    if (std::fabs(pcm[k]) < p * 0.05f && std::fabs(pcm[k - 1]) < p * 0.05f) continue;
    ++span;
    if ((pcm[k - 1] < 0) != (pcm[k] < 0)) ++crossings;
  }
  return span ? double(crossings) * kRate / span : 0.0;
}

TEST_F(SoundTest, ChainCuesRiseInPitch) {
  const char* rising[] = {"Ogg/audio_add.ogg", "Ogg/audio_combo1.ogg", "Ogg/audio_combo2.ogg"};
  double previous = 0;
  for (const char* name : rising) {
    const Pcm pcm = decode(name);
    ASSERT_FALSE(pcm.empty()) << name;
    const double rate = crossingRate(pcm);
    EXPECT_GT(rate, previous * 1.1) << name << " is not clearly higher than the cue before it";
    previous = rate;
  }
}

TEST_F(SoundTest, EverySoundIsDistinct) {
  std::map<std::vector<float>, std::string> seen;
  for (const SoundCase& c : kSounds) {
    Pcm pcm = decode(c.name);
    ASSERT_FALSE(pcm.empty()) << c.name;
    auto [it, fresh] = seen.emplace(std::move(pcm), c.name);
    EXPECT_TRUE(fresh) << c.name << " sounds exactly like " << it->second;
  }
}

// ---------------------------------------------------------------- pictures

struct Rgba {
  int r, g, b, a;
};

class Picture {
 public:
  explicit Picture(const fs::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return;
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  Picture(const Picture&) = delete;  // owns the surface
  Picture& operator=(const Picture&) = delete;

  [[nodiscard]] bool ok() const { return surface_ != nullptr; }
  [[nodiscard]] int width() const { return surface_->w; }
  [[nodiscard]] int height() const { return surface_->h; }
  [[nodiscard]] Rgba at(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint8_t* p = row + 4 * x;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// The chunk types of a PNG file; empty when the file is not a PNG.
std::vector<std::string> pngChunks(const std::string& bytes) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  std::vector<std::string> chunks;
  if (bytes.compare(0, 8, kSignature, 8) != 0) return chunks;
  size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const size_t length = (size_t(b[0]) << 24) | (size_t(b[1]) << 16) | (size_t(b[2]) << 8) | b[3];
    chunks.push_back(bytes.substr(at + 4, 4));
    at += 12 + length;
  }
  return chunks;
}

void expectPictureDecodes(const fs::path& path, int width, int height) {
  ASSERT_TRUE(fs::is_regular_file(path)) << path;
  const std::vector<std::string> chunks = pngChunks(readFile(path));
  ASSERT_FALSE(chunks.empty()) << path << " is not a PNG";
  EXPECT_EQ(chunks.back(), "IEND") << path << " is truncated";
  // Time stamps and text chunks would make rebuilds differ byte for byte.
  for (const char* banned : {"tIME", "tEXt", "zTXt", "iTXt"}) {
    EXPECT_EQ(std::count(chunks.begin(), chunks.end(), banned), 0) << path << " carries " << banned;
  }
  Picture pic(path);
  ASSERT_TRUE(pic.ok()) << path << ": " << IMG_GetError();
  EXPECT_EQ(pic.width(), width) << path;
  EXPECT_EQ(pic.height(), height) << path;
}

enum class Look { Splash, Tile, Coin };

struct PictureCase {
  const char* name;
  int width, height;
  Look look;
};

const PictureCase kPictures[] = {
    {"logo/Default.png", 640, 2560, Look::Splash},
    {"logo/Default@2x.png", 750, 2080, Look::Splash},
    {"logo/Default-568h@2x.png", 1242, 2436, Look::Splash},
    {"logo/Default@2x~ipad.png", 2048, 2732, Look::Splash},
    {"logo/half/Default.png", 320, 1280, Look::Splash},
    {"logo/half/Default@2x.png", 375, 1040, Look::Splash},
    {"logo/half/Default-568h@2x.png", 621, 1218, Look::Splash},
    {"logo/half/Default@2x~ipad.png", 1024, 1366, Look::Splash},
    {"UIWood/Itemwood.png", 194, 226, Look::Tile},
    {"UIWood/Money.png", 120, 120, Look::Coin},
};

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, DecodesWithItsSizeAndLook) {
  const PictureCase& c = GetParam();
  const fs::path path = resourceDir() / c.name;
  expectPictureDecodes(path, c.width, c.height);
  if (HasFatalFailure()) return;
  Picture pic(path);
  const int w = pic.width(), h = pic.height();
  const Rgba centre = pic.at(w / 2, h / 2);
  const Rgba corners[] = {pic.at(0, 0), pic.at(w - 1, 0), pic.at(0, h - 1), pic.at(w - 1, h - 1)};
  switch (c.look) {
    case Look::Splash:
      // The whole edge is the charcoal stage the game screens use.
      for (const Rgba& px : corners) {
        EXPECT_EQ(px.r, 54);
        EXPECT_EQ(px.g, 54);
        EXPECT_EQ(px.b, 54);
        EXPECT_EQ(px.a, 255);
      }
      break;
    case Look::Tile:
      // A pure white, opaque face: tinting it gives the tile colour unchanged.
      EXPECT_EQ(centre.r, 255);
      EXPECT_EQ(centre.g, 255);
      EXPECT_EQ(centre.b, 255);
      EXPECT_EQ(centre.a, 255);
      for (const Rgba& px : corners) EXPECT_EQ(px.a, 0);
      // Grey only, so a tint never shifts the hue.
      for (int y = 0; y < h; y += 7) {
        for (int x = 0; x < w; x += 7) {
          const Rgba px = pic.at(x, y);
          if (px.a < 255) continue;
          ASSERT_TRUE(px.r == px.g && px.g == px.b) << "coloured pixel at " << x << "," << y;
        }
      }
      break;
    case Look::Coin:
      // Gold: warm and bright, on a transparent ground.
      EXPECT_EQ(centre.a, 255);
      EXPECT_GT(centre.r, 200);
      EXPECT_GT(centre.r, centre.g);
      EXPECT_GT(centre.g, centre.b);
      for (const Rgba& px : corners) EXPECT_EQ(px.a, 0);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           std::string n = info.param.name;
                           std::replace_if(
                               n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                           return n;
                         });

// Every picture the art list names is built, whoever added it.
TEST(PictureListTest, EveryListedPictureIsBuiltAtItsSize) {
  const fs::path manifest = sourceDir() / "resources/art/pictures.txt";
  std::ifstream in(manifest);
  ASSERT_TRUE(in) << manifest;
  std::string line;
  int lineNo = 0, listed = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream fields(line);
    std::string source, picture;
    int width = 0, height = 0;
    if (!(fields >> source) || source[0] == '#') continue;
    ASSERT_TRUE(fields >> picture >> width >> height) << manifest << ":" << lineNo;
    ++listed;
    SCOPED_TRACE(picture);
    expectPictureDecodes(resourceDir() / picture, width, height);
  }
  EXPECT_GT(listed, 0) << "the art list names no picture";
}

// ---------------------------------------------------------------- fonts

class FontTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  static void TearDownTestSuite() { TTF_Quit(); }
};

TEST_P(FontTest, OpensAndHasTheGlyphsTheGameDraws) {
  const fs::path path = resourceDir() / GetParam();
  ASSERT_TRUE(fs::is_regular_file(path)) << path;
  std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(TTF_OpenFont(path.string().c_str(), 100), TTF_CloseFont);
  ASSERT_TRUE(font) << TTF_GetError();
  const std::string text = "0123456789+x%,.:TessaryNEXT";
  for (char ch : text) EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), Uint32(ch))) << "missing '" << ch << "'";
  int w = 0, h = 0;
  ASSERT_EQ(TTF_SizeUTF8(font.get(), "2048", &w, &h), 0);
  EXPECT_GT(w, 100);
  EXPECT_GT(h, 80);
  const char* styleName = TTF_FontFaceStyleName(font.get());
  ASSERT_NE(styleName, nullptr);
  EXPECT_NE(std::string(styleName).find("Bold"), std::string::npos) << styleName;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, ::testing::Values("Font/ARIALNB_0.TTF", "Font/ARIALNB_1.TTF"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(5, 9);
                         });

}  // namespace
