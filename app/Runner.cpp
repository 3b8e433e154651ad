#include "Runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Gallery.h"
#include "ReplayBundle.h"
#include "ReplayPlayer.h"
#include "ReplayRecorder.h"
#include "ReplayScript.h"
#include "RunnerOptions.h"
#include "Soak.h"
#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/FrameProfile.h"
#include "base/Log.h"
#include "base/SaveBoundary.h"
#include "io/FileUtils.h"
#include "io/Json.h"
#include "io/SettingsStore.h"
#include "platform/Application.h"
#include "platform/InputPath.h"
#include "platform/desktop/Window.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "sdk/DesktopSdk.h"
#include "shell/AppDelegate.h"
#include "shell/Keys.h"
#include "shell/RuntimeDump.h"
#include "shell/RuntimeParam.h"
#include "shell/StartOptions.h"
#include "testing/Driver.h"
#include "testing/Script.h"

namespace {

// Paths on the command line and in scripts are the user's: relative to the
// current directory, not to the game's resource or data folders.
std::string userPath(const std::string& path) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.string();
}

// Reads and checks the script before anything starts, so a bad line costs
// nothing.
bool loadScript(const std::string& path, std::vector<eng::testing::ScriptStep>* steps) {
  auto text = eng::FileUtils::instance().readFile(userPath(path));
  if (!text) {
    std::fprintf(stderr, "tessary: cannot read script %s\n", path.c_str());
    return false;
  }
  eng::testing::ScriptError error;
  auto parsed = eng::testing::parseScript(*text, &error);
  if (!parsed) {
    std::fprintf(stderr, "tessary: %s: %s\n", path.c_str(), error.message.c_str());
    return false;
  }
  for (auto& step : *parsed)
    if (!step.path.empty()) step.path = userPath(step.path);
  *steps = std::move(*parsed);
  return true;
}

void applySettings(const std::vector<RunnerOptions::Setting>& sets) {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  for (const auto& s : sets) {
    if (s.isBool) {
      store.setBool(s.key, s.value != 0);
    } else {
      store.setInt(s.key, s.value);
    }
  }
}

std::string programName() {
  return std::string("tessary ") + TESSARY_VERSION;
}

StartOptions::Screen startScreen(const std::string& start) {
  if (start == "classic") return StartOptions::Screen::Classic;
  if (start == "single") return StartOptions::Screen::Single;
  return StartOptions::Screen::Default;
}

// Headless runs keep the sounds asked for instead of playing them; in the
// window the launch opens the device once the splash is on screen.
void startAudio(bool headless) {
  eng::AudioEngine::instance().useRecordingBackend(headless);
}

// The sound record asked for while it lives.
class KeptRecords {
 public:
  explicit KeptRecords(bool on) : on_(on) {
    if (on_) eng::AudioEngine::instance().keepRequests(true);
  }
  ~KeptRecords() {
    if (on_) eng::AudioEngine::instance().keepRequests(false);
  }
  KeptRecords(const KeptRecords&) = delete;
  KeptRecords& operator=(const KeptRecords&) = delete;

 private:
  bool on_;
};

// Everything a run set up, given back in order.
void tearDown() {
  eng::Director::instance().reset();
  eng::setJavaBridge(nullptr);
  // Open fonts are the font library's; give them back before it goes.
  eng::Label::purgeFontCache();
  eng::Application::instance().setDelegate(nullptr);
  eng::AudioEngine::instance().shutdown();
  eng::SettingsStore::instance().close();
}

// F9 in the window: the recording so far goes into a folder beside the data
// directory (never into it: the game owns that one), named by the wall time.
void saveRecordingSoFar(ReplayRecorder& recorder) {
  std::string data = eng::FileUtils::instance().writablePath();
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  const std::string dir = data + "-replays/";
  const eng::LocalDateTime t = eng::Clock::systemNow();
  char name[96];
  std::snprintf(name, sizeof name, "replay-%04d%02d%02d-%02d%02d%02d-f%lu.jsonl", t.year, t.month, t.day, t.hour,
                t.minute, t.second, recorder.frame());
  const std::string path = dir + name;
  if (!eng::FileUtils::makeDirectories(dir) || !recorder.write(path)) {
    eng::logf("replay: cannot save the recording so far as %s", path.c_str());
    return;
  }
  eng::logf("replay: the recording so far (frame %lu) is saved as %s", recorder.frame(), path.c_str());
}

// The crash test's reference: after every frame in which something was
// saved, the classic board file and the score key as they stand, with the
// number of save steps passed so far, one JSON line each, appended to the
// file TESSARY_SAVE_TRACE names. Only in builds
// with the crash test's kill switch (see base/SaveBoundary.h).
class SaveTrace {
 public:
  SaveTrace() {
    const char* path = std::getenv("TESSARY_SAVE_TRACE");
    if (!eng::saveBoundariesEnabled() || !path || !*path) return;
    out_ = std::fopen(path, "a");
    if (out_) record(0);
  }
  ~SaveTrace() {
    if (!out_) return;
    std::fprintf(out_, "{\"boundaries\":%lu}\n", eng::saveBoundaryCount());
    std::fclose(out_);
  }
  SaveTrace(const SaveTrace&) = delete;
  SaveTrace& operator=(const SaveTrace&) = delete;

  void afterFrame() {
    if (!out_ || eng::saveBoundaryCount() == seen_) return;
    seen_ = eng::saveBoundaryCount();
    record(eng::Director::instance().getTotalFrames());
  }

 private:
  void record(unsigned long long frame) {
    eng::FileUtils& files = eng::FileUtils::instance();
    const auto board = files.readFileChecked(files.writablePath() + RuntimeParam::kClassicBoardFile, 1 << 16);
    eng::SettingsStore& store = eng::SettingsStore::instance();
    nlohmann::json line = {
        {"frame", frame},
        {"steps", eng::saveBoundaryCount()},
        {"board", board.ok() ? nlohmann::json(board.data) : nlohmann::json()},
        {"score", store.has(kKeyScore) ? nlohmann::json(store.getInt(kKeyScore)) : nlohmann::json()}};
    std::fprintf(out_, "%s\n", eng::dumpJson(line).c_str());
    std::fflush(out_);
  }

  std::FILE* out_ = nullptr;
  unsigned long seen_ = 0;
};

// The runner's own sections of a script's dumps.
void addDumpSections(eng::testing::Driver& driver, DesktopSdk& sdk) {
  driver.addDumpSection("runtime", dumpRuntimeParam);
  // The calls the game made to the platform since the last dump, and what
  // the platform's stand-in shows.
  driver.addDumpSection("platformCalls", [&sdk] { return sdk.takeCallsJson(); });
  driver.addDumpSection("platform", [&sdk] { return sdk.takeStateJson(); });
}

int playScript(eng::testing::Driver& driver, const std::vector<eng::testing::ScriptStep>& steps) {
  std::string error;
  if (!driver.run(steps, &error)) {
    std::fprintf(stderr, "tessary: %s\n", error.c_str());
    // A step that names what is not there is a bad line, like one that does
    // not parse.
    return driver.failure() == eng::testing::Driver::Failure::BadLine ? 2 : 1;
  }
  return 0;
}

// With --profile, the script's frames are measured and the figures printed
// when it ends, whichever way it ends.
class ProfileReport {
 public:
  ProfileReport(const RunnerOptions& o, eng::testing::Driver& driver) : on_(o.profile) {
    if (on_) driver.setProfile(&profile_);
  }
  ~ProfileReport() {
    if (on_) std::fputs(profile_.report(eng::secondsToFirstFrame(), eng::cpuSecondsToFirstFrame()).c_str(), stdout);
  }
  ProfileReport(const ProfileReport&) = delete;
  ProfileReport& operator=(const ProfileReport&) = delete;

 private:
  bool on_;
  eng::FrameProfile profile_;
};

int runHeadless(const RunnerOptions& o, const std::vector<eng::testing::ScriptStep>& steps, DesktopSdk& sdk,
                ReplayRecorder* recorder) {
  eng::HeadlessView view(o.windowWidth, o.windowHeight);
  if (!eng::Application::instance().launch()) return 1;
  if (recorder) recorder->begin();
  SaveTrace trace;
  eng::testing::Driver driver;
  driver.setShooter([&view](const std::string& path) { return view.shot(path); });
  driver.setFrameObserver([&trace] { trace.afterFrame(); });
  addDumpSections(driver, sdk);
  const ProfileReport profile(o, driver);
  if (o.soak > 0) return playSoak(driver, o.soak);
  if (const int code = playScript(driver, steps)) return code;
  if (o.script.empty()) {
    // No script: run until the app ends itself.
    while (!driver.quitRequested()) driver.frames(60);
  }
  return 0;
}

// The game in a window, which always records. With a script, the script
// plays in it in real time for a person to watch (each wait lasts its
// seconds, a drag moves as fast as it says, a shot saves the window's
// picture), the person's own input is ignored, and the runner exits at the
// script's end or when the window is closed. Without one, the person plays.
int runWindow(const RunnerOptions& o, const std::vector<eng::testing::ScriptStep>& steps, DesktopSdk& sdk,
              ReplayRecorder& recorder) {
  eng::Window window;
  if (!window.open("Tessary", o.windowWidth, o.windowHeight)) return 1;
  const bool scripted = !o.script.empty();
  if (scripted) {
    window.events().setWatchOnly(true);
  } else if (!o.clock) {
    // The recorded clock runs with the frames; after a stay in the
    // background it is set to the wall clock again (as an input, so a
    // replay does the same), or a night away would not count.
    window.setBackgroundCallbacks({}, [] {
      const eng::LocalDateTime wall = eng::Clock::systemNow();
      if (static_cast<double>(eng::Clock::secondsOf(wall)) > eng::Clock::instance().seconds() + 2)
        eng::InputPath::instance().deliver(eng::InputEvent::clockSet(wall));
    });
  }
  window.events().setFunctionKeyCallback([&recorder](int key) {
    if (key == 9) saveRecordingSoFar(recorder);
  });
  if (!eng::Application::instance().launch()) return 1;
  recorder.begin();
  if (!scripted) {
    window.run();
    return 0;
  }
  eng::testing::Driver driver;
  driver.setShooter([&window](const std::string& path) { return window.shot(path); });
  driver.setFrameRunner([&window](float step) { window.playFrame(step); });
  addDumpSections(driver, sdk);
  const ProfileReport profile(o, driver);
  return playScript(driver, steps);
}

// ---------------------------------------------------------------- replays

// A fresh folder under the system's temporary directory, removed with its
// content when the replay is over.
class ReplayDataDir {
 public:
  ReplayDataDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tessary-replay-XXXXXX").string();
    if (!ec && ::mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~ReplayDataDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ReplayDataDir(const ReplayDataDir&) = delete;  // owns the folder
  ReplayDataDir& operator=(const ReplayDataDir&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int playBundle(const RunnerOptions& o, const ReplayBundle& bundle, DesktopSdk& sdk) {
  const ReplayStart& start = bundle.start;
  eng::Director& director = eng::Director::instance();
  std::unique_ptr<eng::Window> window;
  if (!o.headless) {
    window = std::make_unique<eng::Window>();
    if (!window->open("Tessary replay", start.frameWidth, start.frameHeight)) return 1;
    // The game sees the recorded frame whatever the window turned out to
    // be; the picture is scaled to fit.
    director.setFrameSize({static_cast<float>(start.frameWidth), static_cast<float>(start.frameHeight)});
    eng::InputPath::instance().setLiveInputEnabled(false);
  }
  if (!eng::Application::instance().launch()) return 1;
  const auto began = std::chrono::steady_clock::now();
  int code = 0;
  {
    ReplayPlayer player(bundle, sdk, o.verify);
    player.begin();
    if (window) {
      window->run();
    } else {
      while (!player.finished() && !director.isEnding()) director.mainLoop(eng::testing::Driver::kFrame);
    }
    if (!player.finished())
      player.stoppedEarly(window ? "the run ended (the window was closed or the game ended it)"
                                 : "the game ended the run");
    eng::InputPath::instance().setLiveInputEnabled(true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const unsigned long frames = director.getLoopCount();
    if (!player.difference().empty()) {
      std::fprintf(stderr, "tessary: replay differs at %s\n", player.difference().c_str());
      code = 1;
    } else {
      std::fprintf(stderr, "tessary: replayed %lu frames in %.2f s (%.0f frames a second)%s\n", frames, seconds,
                   seconds > 0 ? static_cast<double>(frames) / seconds : 0.0,
                   o.verify ? (", " + std::to_string(player.digestsChecked()) + " digests verified").c_str() : "");
      std::printf("%s\n", eng::dumpJson(player.finalDigest()).c_str());
    }
  }
  return code;
}

int replay(const RunnerOptions& o) {
  const std::string path = userPath(o.replay);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    std::fprintf(stderr, "tessary: cannot read replay bundle %s\n", o.replay.c_str());
    return 2;
  }
  if (size > kMaxReplayBytes) {
    std::fprintf(stderr, "tessary: %s: the bundle is larger than %zu MiB\n", o.replay.c_str(), kMaxReplayBytes >> 20);
    return 2;
  }
  const auto text = eng::FileUtils::instance().readFile(path);
  std::string error;
  const std::optional<ReplayBundle> bundle = text ? readReplayBundle(*text, &error) : std::nullopt;
  if (!bundle) {
    std::fprintf(stderr, "tessary: %s: %s\n", o.replay.c_str(), text ? error.c_str() : "cannot be read");
    return 2;
  }
  const ReplayStart& start = bundle->start;
  // What only the runner knows how to read.
  DesktopSdkOptions sdkOptions;
  for (const std::string& sw : start.sdk) {
    if (!applyDesktopSdkSetting(sw, &sdkOptions, &error)) {
      std::fprintf(stderr, "tessary: %s: line 1: %s\n", o.replay.c_str(), error.c_str());
      return 2;
    }
  }
  if (!start.start.empty() && start.start != "classic" && start.start != "single") {
    std::fprintf(stderr, "tessary: %s: line 1: unknown first screen \"%s\"\n", o.replay.c_str(),
                 start.start.substr(0, 64).c_str());
    return 2;
  }
  if (!o.toScript.empty()) return writeReplayScript(*bundle, o.replay, userPath(o.toScript)) ? 0 : 2;
  if (start.program != programName()) {
    std::fprintf(stderr, "tessary: note: %s was made by %s, this is %s; its digests may differ\n", o.replay.c_str(),
                 start.program.c_str(), programName().c_str());
  }

  // A fresh writable directory with the bundle's starting content: the
  // player's own is never touched.
  ReplayDataDir dir;
  if (dir.path().empty()) {
    std::fprintf(stderr, "tessary: cannot make a temporary data directory for the replay\n");
    return 1;
  }
  eng::FileUtils& files = eng::FileUtils::instance();
  files.setWritablePath(dir.path());
  for (const auto& [name, bytes] : start.files) {
    if (!files.writeFileAtomic(dir.path() + name, bytes)) {
      std::fprintf(stderr, "tessary: cannot write %s into the replay's data directory\n", name.c_str());
      return 1;
    }
  }
  eng::Clock& clock = eng::Clock::instance();
  clock.setFixed(start.clock);
  clock.setSeed(start.seed);
  eng::SettingsStore::instance().openDefault();
  applySettings(start.settings);
  applySettings(start.sets);

  startAudio(o.headless);
  eng::Director::instance().setFrameSize({static_cast<float>(start.frameWidth), static_cast<float>(start.frameHeight)});
  // Addresses are only recorded: a replay opens no browser.
  sdkOptions.recordUrlsOnly = true;
  DesktopSdk sdk(sdkOptions);
  eng::setJavaBridge(&sdk);
  StartOptions::instance().start = startScreen(start.start);
  AppDelegate app;
  eng::Application::instance().setDelegate(&app);

  const int code = playBundle(o, *bundle, sdk);
  tearDown();
  return code;
}

}  // namespace

int runTessary(const std::vector<std::string>& args) {
  std::string error;
  auto options = parseRunnerOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "tessary: %s\n", error.c_str());
    return 2;
  }
  const RunnerOptions& o = *options;
  if (o.help) {
    std::fputs(runnerUsage(), stdout);
    return 0;
  }
  if (!o.replay.empty()) return replay(o);

  eng::FileUtils& files = eng::FileUtils::instance();
  if (!o.dataDir.empty()) {
    std::string dir = userPath(o.dataDir);
    if (dir.back() != '/') dir += '/';
    if (!eng::FileUtils::makeDirectories(dir)) {
      std::fprintf(stderr, "tessary: cannot create data directory %s\n", dir.c_str());
      return 2;
    }
    files.setWritablePath(dir);
  }
  std::vector<eng::testing::ScriptStep> steps;
  if (!o.script.empty() && !loadScript(o.script, &steps)) return 2;
  const std::string recordPath = o.record.empty() ? "" : userPath(o.record);
  if (!recordPath.empty() && !std::filesystem::is_directory(std::filesystem::path(recordPath).parent_path())) {
    std::fprintf(stderr, "tessary: --record: there is no folder for %s\n", o.record.c_str());
    return 2;
  }
  // The window always records, so a fault met there can be handed over.
  const bool recording = o.gallery.empty() && (!recordPath.empty() || !o.headless);

  eng::Clock& clock = eng::Clock::instance();
  // A recorded run's clock starts at a known time and runs with the frames.
  if (o.clock) {
    clock.setFixed(*o.clock);
  } else if (recording) {
    clock.setFixed(eng::Clock::systemNow());
  }
  clock.setSeed(o.seed);

  // A save cut short by a kill leaves its temporary file; clear them before
  // anything reads the folder.
  files.removeStaleTemporaries(files.writablePath());
  eng::SettingsStore::instance().openDefault();

  startAudio(o.headless);

  eng::Director::instance().setFrameSize({static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)});
  // The Java side of the phone is played by the desktop stand-in, in the
  // window and headless alike; headless and scripted runs only record the
  // addresses.
  DesktopSdkOptions sdkOptions = o.sdk;
  // A script never opens the person's browser or mail program, in a
  // window either.
  sdkOptions.recordUrlsOnly = o.headless || !o.script.empty() || !o.gallery.empty();
  DesktopSdk sdk(sdkOptions);
  eng::setJavaBridge(&sdk);
  // A driven run (headless, or a script in the window) keeps the sounds and
  // platform calls for its dumps from the launch on; a person's game in the
  // window keeps none.
  const bool driven = o.headless || !o.script.empty();
  sdk.keepCalls(driven);
  const KeptRecords kept(driven);

  std::unique_ptr<ReplayRecorder> recorder;
  if (recording) {
    ReplayStart start;
    start.program = programName();
    start.seed = o.seed;
    start.clock = clock.now();
    start.frameWidth = o.windowWidth;
    start.frameHeight = o.windowHeight;
    start.start = o.start;
    start.sets = o.sets;
    start.sdk = o.sdkSwitches;
    // Reads the store and the files as they are before the --set keys.
    recorder = std::make_unique<ReplayRecorder>(std::move(start), sdk);
  }
  applySettings(o.sets);

  StartOptions::instance().start = startScreen(o.start);
  AppDelegate app;
  eng::Application::instance().setDelegate(&app);

  int code = 0;
  if (!o.gallery.empty()) {
    code = runGallery(o.gallery);
  } else if (o.headless) {
    code = runHeadless(o, steps, sdk, recorder.get());
  } else {
    code = runWindow(o, steps, sdk, *recorder);
  }
  if (recorder && !recordPath.empty()) {
    if (recorder->write(recordPath)) {
      eng::logf("replay: the run is recorded in %s (%lu frames)", recordPath.c_str(), recorder->frame());
    } else {
      std::fprintf(stderr, "tessary: cannot write the recording %s\n", o.record.c_str());
      if (code == 0) code = 1;
    }
  }
  recorder.reset();
  tearDown();
  return code;
}
