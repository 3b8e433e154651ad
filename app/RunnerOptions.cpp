/*
 * Turns the command line into one RunnerOptions value and holds the help text printed for it. One
 * pass over the arguments fills the fields, converting numbers through a strict range-checked
 * parser, and stops at the first bad argument with a message. Only after that pass are options
 * checked against each other, so their order on the command line does not matter for conflicts.
 * Several checks read "was it given" from a field that is no longer empty or zero, so the defaults
 * in the struct are part of the logic.
 */
#include "RunnerOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Accepts a decimal number only if it fills the whole string and lies in [lo, hi], both ends
// included. `*out` is written on success only, so callers keep their initial value on failure.
bool parseInt(const std::string& s, long lo, long hi, long* out) {
  // strtol on an empty string leaves `end` at its start, which is also its end, so without this
  // test "" would pass as 0 wherever 0 is in range.
  if (s.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success; a value left by an earlier
  // call would reject a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // For "12x", `end` stops at index 2 while the size is 3, so trailing text is refused.
  if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

const char* runnerUsage() {
  // Built on the first call, because the services' help is joined in at run time. Being static, it
  // keeps the returned pointer valid after the call.
  static const std::string usage =
      std::string(
          "usage: tessary [options]\n"
          "  --headless              no window; fixed 1/60 s frames as fast as the CPU allows\n"
          "  --data-dir DIR          writable directory (settings store, saved boards)\n"
          "  --clock \"YYYY-MM-DD HH:MM:SS\"  local time at start, then advancing with simulated time\n"
          "  --seed N                every seeding of rand uses N\n"
          "  --window WxH            window (or headless target) size in pixels, default 540x960\n"
          "  --set KEY=VALUE         write a settings key (an integer, true or false) before start; repeatable\n"
          "  --script FILE           run a script of steps (wait, tap X Y, tap NAME, drag, key back,\n"
          "                          background, foreground, shot, dump, quit), then exit; with\n"
          "                          --headless as fast as the CPU allows, else played in the window\n"
          "                          in real time to watch (the mouse and keys are ignored; closing\n"
          "                          the window stops it)\n"
          "  --start classic         open the classic game screen right after the splash (quick play)\n"
          "  --start single          open the second mode's screen right after the splash, unlocked or not\n"
          "  --gallery DIR           draw every screen layout, the board's cell and tile, every skeleton\n"
          "                          and particle file into PNGs in DIR (headless), with a contact\n"
          "                          sheet DIR/index.png, then exit\n"
          "  --sdk KEY=VALUE         how the stand-in of the phone's services behaves; repeatable:\n") +
      desktopSdkSettingsHelp() +
      "  --record FILE           write the run as a replay bundle when it ends (the window always\n"
      "                          records: F9 saves the recording so far beside the data directory)\n"
      "  --replay FILE           play a replay bundle in a fresh temporary data directory, in the\n"
      "                          window at real speed or --headless as fast as the CPU allows\n"
      "  --verify                with --replay: check every digest; exit 1 at the first that differs\n"
      "  --to-script OUT         with --replay: write the bundle's input as a script instead of playing\n"
      "  --soak GAMES            play GAMES whole classic games headless through the real screens\n"
      "                          (tray tiles onto free cells until game over, then replay) and\n"
      "                          print the resident memory after each, summed up\n"
      "  --profile               with --script: print the frame count, the p50, p99 and max of each\n"
      "                          frame's update plus draw list and of its wall time, and the time\n"
      "                          from process start to the first frame shown\n"
      "  --help                  this text\n";
  return usage.c_str();
}

std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string* error) {
  RunnerOptions o;
  // The size fields have defaults, so they cannot show whether --window was given: "--window
  // 540x960" leaves them unchanged yet must still clash with --replay.
  bool window = false;
  // The message is dropped when the caller passes a null `error`; the result is empty either way.
  auto fail = [&](const std::string& m) -> std::optional<RunnerOptions> {
    if (error) *error = m;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "--script --headless" names a file
    // "--headless". Advancing the captured `i` keeps the loop from reading the value as an option.
    auto value = [&](std::string* out) -> bool {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      // An empty name is refused because an empty string in this field means the option was not
      // given; the other file and folder options follow the same rule.
      if (!value(&v) || v.empty()) return fail("--data-dir needs a directory");
      o.dataDir = v;
    } else if (a == "--clock") {
      if (!value(&v)) return fail("--clock needs \"YYYY-MM-DD HH:MM:SS\"");
      o.clock = eng::Clock::parse(v.c_str());
      if (!o.clock) return fail("--clock: not a time of the form \"YYYY-MM-DD HH:MM:SS\": " + v);
    } else if (a == "--seed") {
      long n = 0;
      if (!value(&v) || !parseInt(v, 0, UINT_MAX, &n)) return fail("--seed needs a number from 0 to 4294967295");
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--window") {
      long w = 0, h = 0;
      std::size_t x = 0;
      // The order matters: the value is fetched, then 'x' found, then both sides parsed. "540x960"
      // gives x = 3, so the parts are "540" and "960"; "540x" leaves an empty height, which
      // parseInt refuses.
      if (!value(&v) || (x = v.find('x')) == std::string::npos || !parseInt(v.substr(0, x), 100, 8192, &w) ||
          !parseInt(v.substr(x + 1), 100, 8192, &h)) {
        return fail("--window needs WxH, each from 100 to 8192");
      }
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
      window = true;
    } else if (a == "--set") {
      if (!value(&v)) return fail("--set needs KEY=VALUE");
      const auto eq = v.find('=');
      // The split is at the first '=', so a key cannot contain one, while "=5" has no key and is
      // refused.
      if (eq == std::string::npos || eq == 0) return fail("--set needs KEY=VALUE: " + v);
      RunnerOptions::Setting s{v.substr(0, eq), false, 0};
      const std::string val = v.substr(eq + 1);
      long n = 0;
      if (val == "true" || val == "false") {
        // The type is kept apart from the number: "true" and "1" both store 1, but only the first
        // is marked as a bool.
        s.isBool = true;
        s.value = val == "true";
      } else if (parseInt(val, INT_MIN, INT_MAX, &n)) {
        s.value = static_cast<int>(n);
      } else {
        return fail("--set: value must be an integer, true or false: " + v);
      }
      o.sets.push_back(s);
    } else if (a == "--sdk") {
      if (!value(&v)) return fail("--sdk needs KEY=VALUE");
      std::string why;
      if (!applyDesktopSdkSetting(v, &o.sdk, &why)) return fail(why);
      // The text is kept only once it has been applied, and a non-empty list is also how the
      // --replay check below knows that --sdk was given.
      o.sdkSwitches.push_back(v);
    } else if (a == "--script") {
      if (!value(&v) || v.empty()) return fail("--script needs a file");
      o.script = v;
    } else if (a == "--start") {
      if (!value(&v) || (v != "classic" && v != "single")) return fail("--start needs a screen: classic or single");
      o.start = v;
    } else if (a == "--gallery") {
      if (!value(&v) || v.empty()) return fail("--gallery needs a folder");
      o.gallery = v;
      o.headless = true;
    } else if (a == "--record") {
      if (!value(&v) || v.empty()) return fail("--record needs a file");
      o.record = v;
    } else if (a == "--replay") {
      if (!value(&v) || v.empty()) return fail("--replay needs a bundle file");
      o.replay = v;
    } else if (a == "--soak") {
      long n = 0;
      // The lower bound of 1 leaves 0 free to mean that no soak was asked for.
      if (!value(&v) || !parseInt(v, 1, 1000000, &n)) return fail("--soak needs a number of games from 1 to 1000000");
      o.soak = static_cast<int>(n);
      o.headless = true;
      // playSoak waits for a running classic screen before its first move and gives up without
      // one.
      o.start = "classic";
    } else if (a == "--profile") {
      o.profile = true;
    } else if (a == "--verify") {
      o.verify = true;
    } else if (a == "--to-script") {
      if (!value(&v) || v.empty()) return fail("--to-script needs a file");
      o.toScript = v;
    } else {
      // Bare words land here too, as no positional arguments are accepted.
      return fail("unknown option " + a + " (see --help)");
    }
  }
  // These checks wait until every argument is read, so "--verify --replay FILE" is as good as the
  // reverse.
  if (o.replay.empty()) {
    if (o.verify) return fail("--verify checks a replay: it needs --replay FILE");
    if (!o.toScript.empty()) return fail("--to-script converts a replay: it needs --replay FILE");
  } else {
    // A replay starts from what the bundle holds and plays only its input.
    const std::pair<bool, const char*> fromBundle[] = {
        {!o.dataDir.empty(), "--data-dir"}, {o.clock.has_value(), "--clock"},
        {o.seed.has_value(), "--seed"},     {window, "--window"},
        {!o.sets.empty(), "--set"},         {!o.sdkSwitches.empty(), "--sdk"},
        {!o.start.empty(), "--start"},      {!o.script.empty(), "--script"},
        {!o.record.empty(), "--record"},    {!o.gallery.empty(), "--gallery"},
    };
    // The first clash in table order is named, not the first typed: with both --script and --seed
    // given, the message names --seed.
    for (const auto& [given, name] : fromBundle)
      if (given)
        return fail(std::string("--replay takes its start from the bundle and its input from nobody: drop ") + name);
    if (o.verify && !o.toScript.empty()) return fail("--to-script writes a script without playing: drop --verify");
  }
  if (o.soak > 0 && (!o.script.empty() || !o.gallery.empty() || !o.record.empty() || !o.replay.empty()))
    return fail("--soak plays by itself: drop --script, --gallery, --record and --replay");
  // This also rules out --profile with --replay or --soak: with a script those pairs have already
  // failed above, and without one they fail here.
  if (o.profile && (o.script.empty() || !o.gallery.empty()))
    return fail("--profile measures a script's run: it needs --script FILE (and no --gallery)");
  if (!o.record.empty() && !o.gallery.empty()) return fail("--gallery plays nothing to record: drop --record");
  return o;
}
