// tessary-sim: plays classic games on the rules alone with bots, over a
// range of seeds and as many threads as there are cores, and reports how
// they went; holds the balance baseline.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Report.h"
#include "Simulation.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: tessary-sim [options]\n"
    "  --bot NAME            random, greedy (default), lookahead or all\n"
    "  --games N             games a bot plays (default 1000; 1 with --seed alone)\n"
    "  --seed N              the first seed (default 1); games use N, N+1, ...\n"
    "  --threads N           worker threads (default: one a core)\n"
    "  --games-per-player N  games one player plays in a row, carrying its coins (default 100)\n"
    "  --coins N             coins each player starts with (default 0)\n"
    "  --max-placements N    stop a game after N placements\n"
    "  --trace               print every move of every game (one thread)\n"
    "  --json FILE           write the summaries with histograms as JSON\n"
    "  --png FILE            draw the histograms into a PNG (python3 with matplotlib)\n"
    "  --check-baseline [FILE]   play the balance baseline's games and compare them with FILE\n"
    "  --update-baseline [FILE]  play them and rewrite FILE\n"
    "exit: 0 done, 1 the baseline differs or a file could not be written, 2 bad options\n";

// The balance baseline: a small fixed run of every bot.
constexpr long long kBaselineGames[] = {2000, 2000, 100};  // random, greedy, lookahead
// baselineText puts this at the head of the text that is kept and later compared, so its wording
// is part of the baseline file.
constexpr const char* kBaselineHeader =
    "# The classic game's balance: tessary-sim --update-baseline rewrites this file\n"
    "# (every bot from seed 1, 100 games a player from 0 coins).\n";

// games stays empty unless --games is given, which lets parse() choose a default that depends on
// --seed; run.games holds the final number.
struct Options {
  std::vector<sim::BotKind> bots{sim::BotKind::Greedy};
  std::optional<long long> games;
  bool seedGiven = false;
  sim::RunOptions run;
  bool trace = false;
  std::string json, png;
  enum class Baseline { None, Check, Update } baseline = Baseline::None;
  std::string baselineFile = TESSARY_SIM_BASELINE;
};

// Ends the program with status 2, so callers need no return path after it.
[[noreturn]] void fail(const std::string& why) {
  std::cerr << "tessary-sim: " << why << "\n" << kUsage;
  std::exit(2);
}

// The whole text must be a number: "12x" stops at the x and is refused, as are an empty text, a
// leading plus or space, and a value too large for long long.
long long number(const std::string& option, const std::string& text, long long lo, long long hi) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
    fail(option + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + text +
         "'");
  return v;
}

// Reads the arguments from left to right; when an option is repeated, the later one replaces the
// earlier.
Options parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    // Moves k on to the option's value, so the loop does not read it as an option. The reference a
    // was bound before that and still names the option in error messages.
    auto value = [&]() -> const std::string& {
      if (k + 1 >= args.size()) fail(a + " wants a value");
      return args[++k];
    };
    // An optional file after a baseline option.
    auto optionalFile = [&] {
      // A next word that starts with "--" is taken as another option: "--check-baseline --threads
      // 4" keeps the default file.
      if (k + 1 < args.size() && args[k + 1].rfind("--", 0) != 0) o.baselineFile = args[++k];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (a == "--bot") {
      const std::string& name = value();
      if (name == "all") {
        o.bots = {sim::BotKind::Random, sim::BotKind::Greedy, sim::BotKind::Lookahead};
      } else if (auto bot = sim::parseBot(name)) {
        o.bots = {*bot};
      } else {
        fail("no bot called '" + name + "'");
      }
    } else if (a == "--games") {
      o.games = number(a, value(), 1, 1'000'000'000);
    } else if (a == "--seed") {
      // The upper limit is the largest 32-bit unsigned number, so the cast keeps the seed whole.
      o.run.firstSeed = static_cast<unsigned>(number(a, value(), 0, 4294967295LL));
      o.seedGiven = true;
    } else if (a == "--threads") {
      o.run.threads = static_cast<int>(number(a, value(), 1, 4096));
    } else if (a == "--games-per-player") {
      o.run.gamesPerPlayer = static_cast<int>(number(a, value(), 1, 1'000'000'000));
    } else if (a == "--coins") {
      o.run.startCoins = number(a, value(), 0, 1'000'000'000'000LL);
    } else if (a == "--max-placements") {
      o.run.maxPlacements = static_cast<int>(number(a, value(), 0, 100000));
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--json") {
      o.json = value();
    } else if (a == "--png") {
      o.png = value();
    } else if (a == "--check-baseline") {
      o.baseline = Options::Baseline::Check;
      optionalFile();
    } else if (a == "--update-baseline") {
      o.baseline = Options::Baseline::Update;
      optionalFile();
    } else {
      fail("unknown option '" + a + "'");
    }
  }
  // Decided after the loop so that the order of options does not matter: "--seed 7" plays 1 game,
  // "--seed 7 --games 50" plays 50, and neither option gives 1000.
  o.run.games = o.games ? *o.games : o.seedGiven ? 1 : 1000;
  return o;
}

// A tool tile gets a "t" after its number: 4 is a plain tile, 4t a tool.
std::string value(board::TileValue v) {
  return std::to_string(v.number) + (v.isTool ? "t" : "");
}

// Each tile brings its own leading space, as in " (0,1)=3 (2,0)=4t", so an empty board adds
// nothing after the word "board".
std::string boardText(const board::Board& b) {
  std::string out;
  for (const board::Tile& t : b.tiles) {
    out += " (" + std::to_string(t.i) + "," + std::to_string(t.j) + ")=" + value(t.value());
  }
  return out;
}

// Slot 0 comes first, the same slot that a placement line calls left.
std::string trayText(const board::ClassicGame& g) {
  return value(g.tray(0)) + " " + value(g.tray(1));
}

// Prints one move a line (the format is in the README).
void traceMove(const sim::MoveEvent& e, const board::ClassicGame& g, sim::BotKind bot, unsigned seed) {
  // The cases leave out the last newline, which is added once below; the start and end events put
  // one inside and so take two lines.
  std::ostringstream out;
  switch (e.kind) {
    case sim::MoveEvent::Start:
      out << "game seed " << seed << " bot " << sim::botName(bot) << " coins " << e.coins << "\n"
          << "start score " << g.score() << " tray " << trayText(g) << " board" << boardText(g.board());
      break;
    case sim::MoveEvent::Place:
      out << "place " << (e.placement.slot == 0 ? "left " : "right ") << e.i << " " << e.j << " tile " << value(e.tile)
          << " points " << e.points << " steps " << e.steps << (e.fizzled ? " fizzled" : "") << " score " << g.score()
          << " tray " << trayText(g);
      break;
    case sim::MoveEvent::Hammer:
      out << "hammer " << e.i << " " << e.j << " tile " << value(e.tile) << " price " << e.price << " coins "
          << e.coins;
      break;
    case sim::MoveEvent::Undo:
      out << "undo price " << e.price << " coins " << e.coins << " score " << g.score() << " tray " << trayText(g);
      break;
    case sim::MoveEvent::End: {
      // Only the end event carries a record; in the other kinds this pointer is null.
      const sim::GameRecord& r = *e.record;
      out << "end " << sim::endName(r.end) << " score " << r.score << " placements " << r.placements << " highest "
          << r.highestTile << " reward " << r.reward << " coins " << r.coins << "\n"
          << "board" << boardText(g.board());
      break;
    }
  }
  std::cout << out.str() << "\n";
}

// Plays a run with its table; one thread and every move printed with --trace.
sim::Summary play(const Options& o, sim::BotKind bot, bool progressBar, double& seconds) {
  // A copy, because the bot and the progress callback differ from run to run while the options
  // stay as parsed.
  sim::RunOptions run = o.run;
  run.bot = bot;
  const auto started = std::chrono::steady_clock::now();
  std::vector<sim::GameRecord> records;
  if (o.trace) {
    records.reserve(static_cast<std::size_t>(run.games));
    long long coins = run.startCoins;
    for (long long g = 0; g < run.games; ++g) {
      const unsigned seed = run.firstSeed + static_cast<unsigned>(g);
      // Gives each player a fresh purse as runGames() does: with 100 games a player, games 0, 100
      // and 200 start from startCoins. In between, playGame() updates coins in place, so a traced
      // game matches the same game in a threaded run.
      if (g % run.gamesPerPlayer == 0) coins = run.startCoins;
      const sim::MoveListener listener = [&](const sim::MoveEvent& e, const board::ClassicGame& game) {
        traceMove(e, game, bot, seed);
      };
      sim::PlayOptions p;
      p.maxPlacements = run.maxPlacements;
      // Only the pointer is stored, so the listener must live until playGame() returns; both
      // belong to the same turn of the loop.
      p.listener = &listener;
      records.push_back(sim::playGame(seed, bot, coins, p));
    }
  } else {
    if (progressBar) {
      run.progress = [&, games = run.games](long long done) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Runs shorter than a second never show a bar.
        if (elapsed < 1.0) return;
        const int width = 30;
        // Whole-number division rounds down: 250 of 1000 games fill 30 * 250 / 1000 = 7 of the 30
        // places. The max keeps the divisor above zero.
        const int filled = static_cast<int>(width * done / std::max(1LL, games));
        // The carriage return draws each bar over the one before, and stderr keeps it out of the
        // tables on stdout.
        std::fprintf(stderr, "\r  %-9s [%s%s] %3lld%%  %lld/%lld games  %.0f s", sim::botName(bot),
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), '.').c_str(),
                     100 * done / std::max(1LL, games), done, games, elapsed);
        std::fflush(stderr);
      };
    }
    records = sim::runGames(run);
    // Blanks the bar's line with 80 spaces so the table starts on a clean line; the one-second
    // test mirrors the one in the callback.
    if (progressBar && std::chrono::steady_clock::now() - started >= std::chrono::seconds(1))
      std::fprintf(stderr, "\r%80s\r", "");
  }
  // Taken before summarize(), so the speed printed by main() counts the games alone.
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return sim::summarize(run, records);
}

int threadsOf(const sim::RunOptions& run, bool trace) {
  if (trace) return 1;
  // hardware_concurrency() may return 0 when the count is unknown; at least 1 keeps main() from
  // dividing by zero.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return run.threads > 0 ? run.threads : cores;
}

// Plays the fixed run of each bot and joins the tables under the header. Only the thread count is
// taken from the command line, since the records do not depend on it; "--coins 500
// --update-baseline" still plays from 0 coins.
std::string baselineText(const Options& o, bool progressBar) {
  std::string text = kBaselineHeader;
  const sim::BotKind bots[] = {sim::BotKind::Random, sim::BotKind::Greedy, sim::BotKind::Lookahead};
  for (int b = 0; b < 3; ++b) {
    Options fixed;
    fixed.run.threads = o.run.threads;
    // The two arrays are matched by position, so a change of order in one needs the same in the
    // other.
    fixed.run.games = kBaselineGames[b];
    // The time is dropped here: it varies between runs and would make every comparison differ.
    double seconds = 0;
    text += sim::tableText(play(fixed, bots[b], progressBar, seconds));
  }
  return text;
}

// Returns false after printing the reason itself, so callers only have to set their exit status.
bool writeFile(const std::string& path, const std::string& text) {
  // Written beside and moved into place, so a failed write leaves the old file whole.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the test so that an error in writing the buffered text, such as a full disk,
    // is seen here and not lost when the stream closes.
    out.flush();
    if (!out) {
      std::cerr << "tessary-sim: cannot write " << temporary << ": " << std::strerror(errno) << "\n";
      std::error_code ec;
      fs::remove(temporary, ec);
      return false;
    }
  }
  std::error_code ec;
  // The stream was closed at the end of the block above, so the file is complete before it takes
  // the final name. Being in the same directory, it can be renamed without a copy.
  fs::rename(temporary, path, ec);
  if (ec) {
    std::cerr << "tessary-sim: cannot write " << path << ": " << ec.message() << "\n";
    // This call overwrites ec, which is why the message is printed first.
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// An empty result means the file could not be used; an empty regular file still gives an empty
// string.
std::optional<std::string> readFile(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  // A baseline is a few kilobytes; anything far larger is not one.
  if (fs::file_size(path, ec) > (1u << 20) || ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  if (!in && !in.eof()) return std::nullopt;
  return ss.str();
}

// The plotting script: beside the program, else in the source tree.
std::string plotScript() {
  std::error_code ec;
  // This link is a Linux feature; where it cannot be read, the path set at build time is used.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = self.parent_path() / "tessary-sim-plot.py";
    if (fs::exists(beside, ec)) return beside.string();
  }
  return TESSARY_SIM_PLOT;
}

// The interpreter with the system's packages (where the bootstrap installs
// matplotlib), unless TESSARY_PYTHON names another.
std::string python() {
  // A variable that is set but empty counts as not set.
  if (const char* named = std::getenv("TESSARY_PYTHON"); named && *named) return named;
  std::error_code ec;
  // The full path wins over whichever python3 comes first on PATH; the bare name leaves the search
  // to the shell.
  return fs::exists("/usr/bin/python3", ec) ? "/usr/bin/python3" : "python3";
}

// Makes one shell word of any text. Nothing is expanded inside single quotes, and a quote in the
// text closes them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string shellWord(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// Picks one of three jobs: rewrite the baseline, check it, or play the chosen bots and report. The
// baseline jobs return early, so --bot, --games, --json and --png have no effect on them.
int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const bool progressBar = isatty(STDERR_FILENO) != 0;

  if (o.baseline == Options::Baseline::Update) {
    if (!writeFile(o.baselineFile, baselineText(o, progressBar))) return 1;
    std::cout << "balance baseline written to " << o.baselineFile << "\n";
    return 0;
  }
  if (o.baseline == Options::Baseline::Check) {
    // Read first: a missing baseline is known before any game is played.
    const std::optional<std::string> kept = readFile(o.baselineFile);
    if (!kept) {
      std::cerr << "tessary-sim: cannot read the balance baseline " << o.baselineFile
                << " (missing, not a file, or over 1 MiB); tessary-sim --update-baseline writes it\n";
      return 2;
    }
    const std::string fresh = baselineText(o, progressBar);
    const std::string diff = sim::lineDiff(*kept, fresh);
    // An empty difference is the only result that gives status 0 here.
    if (diff.empty()) {
      std::cout << "balance baseline holds (" << o.baselineFile << ")\n";
      return 0;
    }
    std::cout << "balance baseline differs from " << o.baselineFile << " (- kept, + now):\n"
              << diff << "if the change is meant, tessary-sim --update-baseline rewrites it\n";
    return 1;
  }

  nlohmann::json runs = nlohmann::json::array();
  for (sim::BotKind bot : o.bots) {
    double seconds = 0;
    // The bar is off in a trace, whose lines would mix with it on a terminal.
    const sim::Summary summary = play(o, bot, progressBar && !o.trace, seconds);
    std::cout << sim::tableText(summary);
    const int threads = threadsOf(o.run, o.trace);
    const double perSecond = seconds > 0 ? static_cast<double>(o.run.games) / seconds : 0.0;
    std::printf("  %lld games in %.2f s on %d thread%s: %.0f games/s, %.0f a thread\n", o.run.games, seconds, threads,
                threads == 1 ? "" : "s", perSecond, perSecond / threads);
    // Pushes the figures out now, so they can be read while the next bot is still playing.
    std::fflush(stdout);
    runs.push_back(sim::summaryJson(summary));
  }

  int status = 0;
  std::string jsonPath = o.json;
  std::string scratch;
  // The plot script reads its data from a JSON file, so --png without --json needs a temporary
  // one.
  if (jsonPath.empty() && !o.png.empty()) {
    char name[] = "/tmp/tessary-sim-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
      std::cerr << "tessary-sim: cannot make a scratch file for the plot: " << std::strerror(errno) << "\n";
      return 1;
    }
    // mkstemp() has filled in the name and created the file; only the name is needed, as
    // writeFile() opens its own stream.
    close(fd);
    // A non-empty scratch marks the file for removal at the end; a file named with --json is kept.
    jsonPath = scratch = name;
  }
  if (!jsonPath.empty()) {
    // The braces build an object with the single key "runs", holding one summary for each bot in
    // the order played.
    const nlohmann::json all = {{"runs", runs}};
    if (!writeFile(jsonPath, all.dump(1) + "\n")) status = 1;
  }
  // Without the JSON there is nothing to draw, so a failed write skips the plot.
  if (!o.png.empty() && status == 0) {
    const std::string command =
        shellWord(python()) + " " + shellWord(plotScript()) + " " + shellWord(jsonPath) + " " + shellWord(o.png);
    // Any result but 0 counts as failure, whether the shell could not be started or the script
    // ended with an error.
    const int rc = std::system(command.c_str());
    if (rc != 0) {
      std::cerr << "tessary-sim: the plot was not drawn (" << command
                << " failed; it needs python3 with matplotlib, which scripts/bootstrap.sh installs)\n";
      status = 1;
    } else {
      std::cout << "histograms drawn in " << o.png << "\n";
    }
  }
  // Removed only after the script has read it, and also when the plot failed.
  if (!scratch.empty()) std::remove(scratch.c_str());
  return status;
}
