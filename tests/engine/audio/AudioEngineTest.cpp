/*
 * Drives the one shared AudioEngine through both of its backends: the recording one, which needs
 * no device, and the SDL mixer one on a silent driver. The engine outlives each test, so the
 * fixture shuts it down and empties its request record before a test and puts the backend and log
 * settings back afterwards. A test picks its backend first, then calls init, then makes requests
 * and compares the record, the music state and the log with what it expects. The sounds the mixer
 * loads are generated as WAV files in a scratch directory.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "common/ScratchDir.h"
#include "io/FileUtils.h"

namespace {

using eng::AudioEngine;
using Request = AudioEngine::Request;

// A mono 16-bit PCM WAV of silence.
std::string silentWav(int milliseconds) {
  // For 100 ms this gives 2205 samples and 4410 data bytes. The product is 32-bit, so lengths
  // above 194782 ms would wrap.
  const uint32_t rate = 22050;
  const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
  const uint32_t dataBytes = samples * 2;
  std::string w;
  // WAV numbers are little-endian, so the lowest byte goes out first whatever the host's byte
  // order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(static_cast<char>(v & 0xff));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk and
  // 8 for the data chunk's header make 36.
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(dataBytes);
  w.append(dataBytes, '\0');
  return w;
}

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::FileUtils::instance().setResourceRoot(res_.path());
    // The sink captures this fixture, so TearDown must put the old one back before the fixture is
    // destroyed. Each line is copied into a string of its own, as a view need not outlast the
    // call.
    oldSink_ = eng::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    eng::setLogQuiet(true);
    audio().shutdown();
    audio().keepRequests(true);
    // Empties the record, so a test can compare it whole from its first request.
    audio().takeRequests();
  }
  void TearDown() override {
    audio().shutdown();
    audio().keepRequests(false);
    audio().useRecordingBackend(true);
    eng::setLogSink(oldSink_);
    eng::setLogQuiet(false);
  }
  static AudioEngine& audio() { return AudioEngine::instance(); }
  // Searches every line logged since SetUp, so a match doesn't tell which call wrote it.
  bool logged(std::string_view word) const {
    for (const auto& l : log_) {
      if (l.find(word) != std::string::npos) return true;
    }
    return false;
  }

  testing_support::ScratchDir res_;
  std::vector<std::string> log_;
  eng::LogSink oldSink_;
};

TEST_F(AudioEngineTest, RecordingBackendRecordsEveryRequestAndTracksMusicState) {
  audio().useRecordingBackend(true);
  ASSERT_TRUE(audio().init());
  ASSERT_TRUE(audio().isRecordingBackend());
  // After two pauses in a row a single resume is expected to bring the music back, so pauses don't
  // nest. Effects and preloads leave the music state as it was.
  struct Step {
    std::function<void()> act;
    Request request;
    bool playingAfter;
  } steps[] = {
      {[] { audio().pauseBackgroundMusic(); }, {"pause", ""}, false},  // nothing started yet
      {[] { audio().resumeBackgroundMusic(); }, {"resume", ""}, false},
      {[] { audio().playBackgroundMusic("Ogg/bgm.ogg", true); }, {"music", "Ogg/bgm.ogg"}, true},
      {[] { audio().pauseBackgroundMusic(); }, {"pause", ""}, false},
      {[] { audio().pauseBackgroundMusic(); }, {"pause", ""}, false},
      {[] { audio().resumeBackgroundMusic(); }, {"resume", ""}, true},
      {[] { audio().preloadEffect("Ogg/pop.ogg"); }, {"preload", "Ogg/pop.ogg"}, true},
      {[] { audio().playEffect("Ogg/audio_btn.ogg"); }, {"effect", "Ogg/audio_btn.ogg"}, true},
      {[] { audio().pauseBackgroundMusic(); }, {"pause", ""}, false},
      {[] { audio().playBackgroundMusic("Ogg/bgm.ogg", true); }, {"music", "Ogg/bgm.ogg"}, true},
  };
  std::vector<Request> expected;
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].act();
    expected.push_back(steps[i].request);
    EXPECT_EQ(audio().isBackgroundMusicPlaying(), steps[i].playingAfter) << "step " << i;
  }
  // Reading the record leaves it in place, while taking it also empties it, so the order of these
  // checks matters.
  EXPECT_EQ(audio().requests(), expected);
  EXPECT_EQ(audio().takeRequests(), expected);
  EXPECT_TRUE(audio().requests().empty());
  EXPECT_TRUE(audio().takeRequests().empty());
}

// Nothing is kept unless a driver asks, and what is kept is bounded: the
// newest requests stay, in order.
TEST_F(AudioEngineTest, RequestsAreKeptOnlyWhenAskedAndBounded) {
  audio().useRecordingBackend(true);
  audio().init();
  audio().keepRequests(false);
  audio().playEffect("Ogg/a.ogg");
  EXPECT_TRUE(audio().requests().empty());

  audio().keepRequests(true);
  // Goes past the limit several times over and ends off a multiple of it, so trimming is checked
  // at more than one fill.
  const std::size_t total = AudioEngine::kMaxRequests * 3 + 7;
  for (std::size_t k = 0; k < total; ++k) audio().playEffect("Ogg/" + std::to_string(k) + ".ogg");
  const auto kept = audio().takeRequests();
  ASSERT_FALSE(kept.empty());
  EXPECT_LE(kept.size(), AudioEngine::kMaxRequests);
  EXPECT_EQ(kept.back().path, "Ogg/" + std::to_string(total - 1) + ".ogg");
  // The oldest number still kept: with 37 requests and 10 kept it would be 27, and the loop then
  // expects 27 to 36 without a gap.
  const std::size_t first = total - kept.size();
  for (std::size_t k = 0; k < kept.size(); ++k)
    ASSERT_EQ(kept[k].path, "Ogg/" + std::to_string(first + k) + ".ogg") << k;

  // Turning the record off forgets what it held.
  audio().playEffect("Ogg/last.ogg");
  audio().keepRequests(false);
  EXPECT_TRUE(audio().requests().empty());
}

TEST_F(AudioEngineTest, EffectIdsAreDistinct) {
  audio().useRecordingBackend(true);
  audio().init();
  int a = audio().playEffect("Ogg/a.ogg");
  // The same path again must still get a new, higher id.
  int b = audio().playEffect("Ogg/a.ogg", false, 1.0f, 0.0f, 1.0f);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
}

TEST_F(AudioEngineTest, UnopenableDeviceFallsBackToRecording) {
  ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
  // The driver variable has to be set before init, because SDL reads it when it opens audio.
  audio().useRecordingBackend(false);
  EXPECT_TRUE(audio().init());
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(audio().isRecordingBackend());
  EXPECT_TRUE(logged("recorded only"));
  audio().playBackgroundMusic("Ogg/bgm.ogg", true);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_EQ(audio().requests().size(), 1u);
}

// The mixer backend on SDL's silent "dummy" device: real loading, caching,
// playing and pausing, recorded just like the recording backend.
TEST_F(AudioEngineTest, MixerBackendPlaysLoadsAndRecords) {
  res_.put("Ogg/bgm.wav", silentWav(3000));
  res_.put("Ogg/pop.wav", silentWav(100));
  // Begins like a WAV but has no valid chunks, so the file is found and then fails to load.
  res_.put("Ogg/broken.wav", "RIFF not really a wave file");
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio().useRecordingBackend(false);
  ASSERT_TRUE(audio().init());
  ::unsetenv("SDL_AUDIODRIVER");
  // init also succeeds when it falls back to recording, so its result alone can't show that the
  // mixer is in use.
  if (audio().isRecordingBackend()) GTEST_SKIP() << "SDL has no dummy audio driver here";

  audio().playBackgroundMusic("Ogg/bgm.wav", true);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  audio().pauseBackgroundMusic();
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  // Asks the mixer itself, so the engine's own state can't pass for a real pause.
  EXPECT_EQ(Mix_PausedMusic(), 1);
  audio().resumeBackgroundMusic();
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_EQ(Mix_PausedMusic(), 0);

  audio().preloadEffect("Ogg/pop.wav");
  struct Case {
    const char* path;
    float pan, gain;
    bool plays;
  } cases[] = {
      {"Ogg/pop.wav", 0.0f, 1.0f, true},      {"Ogg/pop.wav", -1.0f, 0.5f, true},
      {"Ogg/pop.wav", 7.0f, -3.0f, true},  // out of range: clamped
      {"Ogg/missing.wav", 0.0f, 1.0f, false}, {"Ogg/broken.wav", 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    // A positive id means the effect started, and that is how the failing files are told apart.
    int id = audio().playEffect(c.path, false, 1.0f, c.pan, c.gain);
    EXPECT_EQ(id > 0, c.plays) << c.path;
  }
  EXPECT_TRUE(logged("not found"));
  // A missing music file leaves the music stopped, and says so.
  audio().playBackgroundMusic("Ogg/none.ogg", true);
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());

  auto requests = audio().takeRequests();
  // Music, pause and resume, one preload, five effects and the missing music make 10. Requests
  // that failed to play are counted too, and the preload sits at index 3.
  ASSERT_EQ(requests.size(), 3u + 1u + std::size(cases) + 1u);
  EXPECT_EQ(requests[3], (Request{"preload", "Ogg/pop.wav"}));
  EXPECT_EQ(requests.back(), (Request{"music", "Ogg/none.ogg"}));
}

}  // namespace
