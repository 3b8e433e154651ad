#pragma once
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// The game's sound: one background music track and fire-and-forget effects.
//
// Two backends: SDL2_mixer on a real audio device, and a recording backend
// that plays nothing (headless runs, tests, or a machine whose audio device
// will not open). While a driver asks for them (headless scripts, tests:
// keepRequests), both record every request, in order, so a headless run and
// a window run can report the sounds played; the record keeps the newest
// kMaxRequests and is off by default, so a game played for hours keeps
// nothing. Paths are resource names,
// resolved through FileUtils::fullPathForFilename; requests keep the name as
// given. Effects are loaded on first play unless preloaded; loaded effects
// stay cached until shutdown. Process-wide singleton; main thread only.
class AudioEngine {
 public:
  struct Request {
    std::string kind;  // "music", "pause", "resume", "preload", "effect"
    std::string path;  // empty for "pause" and "resume"
    friend bool operator==(const Request&, const Request&) = default;
  };

  static constexpr std::size_t kMaxRequests = 4096;

  static AudioEngine& instance();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;
  ~AudioEngine();

  // Chooses the recording backend (before init, or to leave SDL at once).
  void useRecordingBackend(bool recording);
  [[nodiscard]] bool isRecordingBackend() const { return recording_ || !deviceOpen_; }
  // Opens the audio device through SDL2_mixer unless recording was chosen.
  // When the device cannot open, falls back to recording with a log line.
  // Returns true when a backend is ready (always, after the fallback).
  bool init();
  // Frees every sound and closes the device; requests are kept.
  void shutdown();

  // Starts `path` from its beginning (replacing any current music).
  void playBackgroundMusic(const std::string& path, bool loop);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Started and not paused.
  [[nodiscard]] bool isBackgroundMusicPlaying() const;

  void preloadEffect(const std::string& path);
  // Fire-and-forget. Returns an id (> 0) of this play, or -1 when the device
  // backend cannot load the file. pan is -1 (left) .. 1 (right); gain 0 .. 1.
  // The mixer cannot change pitch; it is accepted and recorded only.
  int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);

  // Asks for the record (true) or gives the asking back (false): requests
  // are kept while anyone asks, and forgotten when the last one gives it
  // back (a driver and a test fixture may ask at once).
  void keepRequests(bool on);
  [[nodiscard]] bool keepsRequests() const { return keepRequests_ > 0; }
  [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }
  // Returns the requests recorded so far and clears the record.
  std::vector<Request> takeRequests();

 private:
  AudioEngine() = default;
  Mix_Chunk* chunkFor(const std::string& path);
  void record(const char* kind, const std::string& path);

  bool recording_ = false;
  int keepRequests_ = 0;
  bool deviceOpen_ = false;
  bool subsystemStarted_ = false;
  bool musicStarted_ = false;
  bool musicPaused_ = false;
  int nextEffectId_ = 1;
  Mix_Music* music_ = nullptr;
  std::map<std::string, Mix_Chunk*> chunks_;  // by resource name
  std::vector<Request> requests_;
};

}  // namespace eng
