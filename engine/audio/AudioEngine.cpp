/*
 * Carries out sound requests through SDL2_mixer, or only tracks them while no device is open. Each
 * request is handed to record first and then splits on isRecordingBackend: without a device just
 * the music flags and effect ids change, with one the name is resolved to a full path, loaded and
 * played. The music flags are kept on both paths, so pause, resume and the playing query follow
 * the same rules. Loaded effects belong to the chunks_ cache and the current track to music_, and
 * shutdown frees both before it closes the mixer.
 */
#include "audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace eng {

AudioEngine& AudioEngine::instance() {
  static AudioEngine engine;
  return engine;
}

AudioEngine::~AudioEngine() {
  shutdown();
}

// Choosing false opens nothing by itself: init must run afterwards to leave recording.
void AudioEngine::useRecordingBackend(bool recording) {
  recording_ = recording;
  if (recording_ && deviceOpen_) shutdown();
}

bool AudioEngine::init() {
  if (recording_ || deviceOpen_) return true;
  if (!subsystemStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logf("AudioEngine: no audio (%s); sounds are recorded only", SDL_GetError());
      return true;
    }
    // Tracked apart from deviceOpen_, because the subsystem can be up while the device failed to
    // open; shutdown then still has to quit it.
    subsystemStarted_ = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // The audio subsystem stays up until shutdown: taking it down here can
    // take a tenth of a second, and this runs in the start.
    logf("AudioEngine: cannot open the audio device (%s); sounds are recorded only", Mix_GetError());
    Mix_Quit();
    return true;
  }
  Mix_AllocateChannels(32);
  deviceOpen_ = true;
  return true;
}

// Each step checks its own flag or pointer, so a second call, such as the destructor's, does
// nothing.
void AudioEngine::shutdown() {
  if (deviceOpen_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  chunks_.clear();
  if (deviceOpen_) {
    Mix_CloseAudio();
    Mix_Quit();
    deviceOpen_ = false;
  }
  if (subsystemStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
  }
  musicStarted_ = false;
  musicPaused_ = false;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  record("music", path);
  if (isRecordingBackend()) {
    musicStarted_ = true;
    musicPaused_ = false;
    return;
  }
  // The old track goes before the new one is looked up, so a missing or unreadable file leaves
  // silence, not the previous music.
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  musicStarted_ = false;
  musicPaused_ = false;
  std::string full = FileUtils::instance().fullPathForFilename(path);
  if (full.empty()) {
    logf("AudioEngine: music \"%s\" not found", path.c_str());
    return;
  }
  music_ = Mix_LoadMUS(full.c_str());
  if (!music_) {
    logf("AudioEngine: cannot load music \"%s\": %s", path.c_str(), Mix_GetError());
    return;
  }
  // For music, -1 repeats without end and 1 plays the track once.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    logf("AudioEngine: cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
    return;
  }
  musicStarted_ = true;
}

void AudioEngine::pauseBackgroundMusic() {
  record("pause", "");
  // With no track started the request is still recorded, but the flags stay as they are.
  if (!musicStarted_) return;
  musicPaused_ = true;
  if (!isRecordingBackend()) Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
  record("resume", "");
  if (!musicStarted_) return;
  musicPaused_ = false;
  if (!isRecordingBackend()) Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  if (!musicStarted_ || musicPaused_) return false;
  // A track played once ends by itself.
  if (!isRecordingBackend()) return Mix_PlayingMusic() != 0;
  return true;
}

// Returns the cached chunk or loads it; the cache keeps ownership. Failures are not cached, so the
// next request for that name tries, and logs, again.
Mix_Chunk* AudioEngine::chunkFor(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  std::string full = FileUtils::instance().fullPathForFilename(path);
  if (full.empty()) {
    logf("AudioEngine: effect \"%s\" not found", path.c_str());
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
  if (!chunk) {
    logf("AudioEngine: cannot load effect \"%s\": %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_.emplace(path, chunk);
  return chunk;
}

void AudioEngine::preloadEffect(const std::string& path) {
  record("preload", path);
  if (!isRecordingBackend()) chunkFor(path);
}

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  (void)pitch;
  record("effect", path);
  if (isRecordingBackend()) return nextEffectId_++;
  Mix_Chunk* chunk = chunkFor(path);
  if (!chunk) return -1;
  // The first -1 takes any free channel. The last argument counts extra repeats, so 0 plays once.
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    // Every channel busy: an effect is dropped, as a fire-and-forget sound may be.
    return -1;
  }
  // Non-finite values are replaced before the clamp, since std::clamp would pass a NaN on to the
  // rounding below.
  if (!std::isfinite(gain)) gain = 1.0f;
  if (!std::isfinite(pan)) pan = 0.0f;
  gain = std::clamp(gain, 0.0f, 1.0f);
  pan = std::clamp(pan, -1.0f, 1.0f);
  Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
  // Equal at the centre; the far side fades out towards the other extreme.
  auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
  // For pan 0.5 the left side gets 255 * 0.5, rounded to 128, and the right stays at 255.
  auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
  Mix_SetPanning(channel, left, right);
  return nextEffectId_++;
}

// Counts nested askers: after two calls with true, one with false still keeps the record. Extra
// calls with false stop at 0. The swap with a temporary also gives back the memory, which clear()
// need not do.
void AudioEngine::keepRequests(bool on) {
  keepRequests_ = on ? keepRequests_ + 1 : std::max(0, keepRequests_ - 1);
  if (keepRequests_ == 0) std::vector<Request>().swap(requests_);
}

// At 4096 entries the oldest 1024 are dropped, leaving 3072 before the new one is added.
void AudioEngine::record(const char* kind, const std::string& path) {
  if (keepRequests_ == 0) return;
  // The oldest quarter goes at once, so a full record costs one move per
  // kMaxRequests / 4 requests, not one per request.
  if (requests_.size() >= kMaxRequests)
    requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(kMaxRequests / 4));
  requests_.push_back(Request{kind, path});
}

std::vector<AudioEngine::Request> AudioEngine::takeRequests() {
  std::vector<Request> out;
  out.swap(requests_);
  return out;
}

}  // namespace eng
