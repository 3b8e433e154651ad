/*
 * Turns a loaded bundle into a script that plays the same input. The starting files and settings
 * are written first, if there are any; then the whole text is built in memory, a header of comment
 * lines followed by the steps, and written last, so a failure on the way leaves no new script.
 * Text quoted in the header goes through oneLine() or shellWord(), so that it is not taken for
 * steps or for further words of the command.
 */
#include "ReplayScript.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "testing/Script.h"

namespace {

// One word for a shell: single-quoted unless it is plainly safe.
std::string shellWord(const std::string& s) {
  // An empty word needs the quotes too: bare, it would vanish from the command.
  bool plain = !s.empty();
  for (const char c : s)
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("-_=./:,+").find(c) != std::string_view::npos);
  if (plain) return s;
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped and opens
  // them again: it's becomes 'it'\''s'.
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A comment line holds no newline of the text it quotes.
std::string oneLine(std::string s) {
  // Whatever followed a newline would otherwise be read as a step of the script.
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

bool writeStartDirectory(const ReplayStart& start, const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::exists(dir, ec)) {
    std::fprintf(stderr, "tessary: %s exists already; remove it or write the script elsewhere\n", dir.c_str());
    return false;
  }
  if (!eng::FileUtils::makeDirectories(dir + "/")) {
    std::fprintf(stderr, "tessary: cannot make %s\n", dir.c_str());
    return false;
  }
  eng::FileUtils& files = eng::FileUtils::instance();
  for (const auto& [name, bytes] : start.files) {
    if (!files.writeFileAtomic(dir + "/" + name, bytes)) {
      std::fprintf(stderr, "tessary: cannot write %s/%s\n", dir.c_str(), name.c_str());
      return false;
    }
  }
  if (start.settings.empty()) return true;
  // This is the one store the game uses as well, so the game must not have it open now; it is
  // closed again on success and when opening fails.
  eng::SettingsStore& store = eng::SettingsStore::instance();
  if (!store.open(dir + "/" + eng::SettingsStore::kDefaultFileName)) {
    store.close();
    std::fprintf(stderr, "tessary: cannot write the settings store in %s\n", dir.c_str());
    return false;
  }
  for (const ReplaySetting& s : start.settings) {
    if (s.isBool) {
      store.setBool(s.key, s.value != 0);
    } else {
      store.setInt(s.key, s.value);
    }
  }
  store.close();
  return true;
}

}  // namespace

bool writeReplayScript(const ReplayBundle& bundle, const std::string& bundleName, const std::string& out) {
  const ReplayStart& start = bundle.start;
  const bool needsDirectory = !start.files.empty() || !start.settings.empty();
  const std::string startDir = out + ".data";
  if (needsDirectory && !writeStartDirectory(start, startDir)) return false;

  std::string command = "tessary --headless --clock " + shellWord(replayClockText(start.clock));
  if (start.seed) command += " --seed " + std::to_string(*start.seed);
  command += " --window " + std::to_string(start.frameWidth) + "x" + std::to_string(start.frameHeight);
  if (!start.start.empty()) command += " --start " + shellWord(start.start);
  // The written store holds the settings from before these keys were set, so the command has to
  // carry them. A bool key k with value 1 gives k=true, an int one with value 3 gives k=3.
  for (const ReplaySetting& s : start.sets)
    command += " --set " + shellWord(s.key + "=" + (s.isBool ? (s.value ? "true" : "false") : std::to_string(s.value)));
  for (const std::string& sw : start.sdk) command += " --sdk " + shellWord(sw);
  command += " --data-dir DIR --script " + shellWord(out);

  std::string text = "# The input of the replay " + oneLine(bundleName) + ", made by " + oneLine(start.program) +
                     ", frame by frame.\n# Play it as the recording started";
  // A run may change its data directory; playing over a copy keeps the original fit for another
  // run.
  text += needsDirectory ? ", over a copy of its starting directory:\n#   cp -r " + shellWord(startDir) + " DIR\n"
                         : ", over a fresh directory DIR:\n";
  // shellWord() keeps a newline inside its quotes, so the command needs oneLine() as well to stay
  // within the comment.
  text += "#   " + oneLine(command) + "\n";

  // The frame the script has reached so far. Inputs at 0, 3 and 3 and an End at 10 give a step,
  // frames 3, two steps, frames 7 and quit.
  unsigned long at = 0;
  for (const ReplayEntry& e : bundle.entries) {
    // Digests are the replay's checks; a script has none.
    if (e.kind == ReplayEntry::Kind::Digest) continue;
    // One step runs at most an hour of frames; a longer stretch (an app left
    // in the background) takes several.
    while (e.frame > at) {
      const unsigned long run = std::min<unsigned long>(e.frame - at, eng::testing::kMaxScriptFrames);
      text += "frames " + std::to_string(run) + "\n";
      at += run;
    }
    switch (e.kind) {
      case ReplayEntry::Kind::Input: {
        eng::testing::ScriptStep step;
        step.kind = eng::testing::ScriptStep::Kind::Input;
        step.input = e.input;
        text += eng::testing::formatScriptStep(step) + "\n";
        break;
      }
      case ReplayEntry::Kind::Report:
        text += "# the stand-in reports: " + oneLine(e.report) + "\n";
        break;
      case ReplayEntry::Kind::Digest:
        break;
      case ReplayEntry::Kind::End:
        text += "quit\n";
        break;
    }
  }
  if (!eng::FileUtils::instance().writeFileAtomic(out, text)) {
    std::fprintf(stderr, "tessary: cannot write the script %s\n", out.c_str());
    return false;
  }
  return true;
}
