#include "Runner.h"

#include <cstdio>
#include <filesystem>

#include "Gallery.h"
#include "RunnerOptions.h"
#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/Application.h"
#include "platform/desktop/Window.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "sdk/DesktopSdk.h"
#include "shell/AppDelegate.h"
#include "shell/RuntimeDump.h"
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

void applySettings(const RunnerOptions& o) {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  for (const auto& s : o.sets) {
    if (s.isBool) {
      store.setBool(s.key, s.value != 0);
    } else {
      store.setInt(s.key, s.value);
    }
  }
}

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

int runHeadless(const RunnerOptions& o, const std::vector<eng::testing::ScriptStep>& steps, DesktopSdk& sdk) {
  eng::HeadlessView view(o.windowWidth, o.windowHeight);
  if (!eng::Application::instance().launch()) return 1;
  eng::testing::Driver driver;
  driver.setShooter([&view](const std::string& path) { return view.shot(path); });
  addDumpSections(driver, sdk);
  if (const int code = playScript(driver, steps)) return code;
  if (o.script.empty()) {
    // No script: run until the app ends itself.
    while (!driver.quitRequested()) driver.frames(60);
  }
  return 0;
}

// The game in a window. With a script, the script plays in it in real time
// for a person to watch (each wait lasts its seconds, a drag moves as fast
// as it says, a shot saves the window's picture), the person's own input is
// ignored, and the runner exits at the script's end or when the window is
// closed. Without one, the person plays.
int runWindow(const RunnerOptions& o, const std::vector<eng::testing::ScriptStep>& steps, DesktopSdk& sdk) {
  eng::Window window;
  if (!window.open("Tessary", o.windowWidth, o.windowHeight)) return 1;
  const bool scripted = !o.script.empty();
  if (scripted) {
    window.events().setWatchOnly(true);
  } else {
    window.setBackgroundCallbacks([] { eng::Application::instance().enterBackground(); },
                                  [] { eng::Application::instance().enterForeground(); });
  }
  if (!eng::Application::instance().launch()) return 1;
  if (!scripted) {
    window.run();
    return 0;
  }
  eng::testing::Driver driver;
  driver.setShooter([&window](const std::string& path) { return window.shot(path); });
  driver.setFrameRunner([&window](float step) { window.playFrame(step); });
  addDumpSections(driver, sdk);
  return playScript(driver, steps);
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

  eng::Clock& clock = eng::Clock::instance();
  if (o.clock) clock.setFixed(*o.clock);
  clock.setSeed(o.seed);

  // A save cut short by a kill leaves its temporary file; clear them before
  // anything reads the folder.
  files.removeStaleTemporaries(files.writablePath());
  eng::SettingsStore::instance().openDefault();
  applySettings(o);

  eng::AudioEngine& audio = eng::AudioEngine::instance();
  if (o.headless) {
    audio.useRecordingBackend(true);
  } else {
    audio.init();
  }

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

  StartOptions::instance().start = o.start == "classic" ? StartOptions::Screen::Classic : StartOptions::Screen::Default;
  AppDelegate app;
  eng::Application::instance().setDelegate(&app);

  const int code = !o.gallery.empty() ? runGallery(o.gallery)
                   : o.headless       ? runHeadless(o, steps, sdk)
                                      : runWindow(o, steps, sdk);

  eng::Director::instance().reset();
  eng::setJavaBridge(nullptr);
  // Open fonts are the font library's; give them back before it goes.
  eng::Label::purgeFontCache();
  eng::Application::instance().setDelegate(nullptr);
  audio.shutdown();
  eng::SettingsStore::instance().close();
  return code;
}
