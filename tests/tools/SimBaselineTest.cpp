// The balance baseline through the real program: the checked-in baseline
// holds for the rules as they are, a rule changed in a test-only build of
// the simulator fails it with the figures that moved, an update writes what
// the check compares, and a missing baseline is reported as such.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

// Runs the simulator as a separate process and judges it by its exit code, its printed text and
// the files it leaves. The tests expect 0 for success, 1 for a baseline that differs and 2 for a
// run that could not start. run gathers both output streams into one text, which the tests search
// for fixed phrases and print when they fail.
struct Ran {
  // Stays -1 when the command could not be started or did not exit normally, which matches none of
  // the codes the tests expect.
  int exitCode = -1;
  std::string output;
};

Ran run(const std::string& command) {
  Ran r;
  // popen hands over standard output only; the redirection brings the error messages into the same
  // text.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Reads to the end before pclose, so the program can't be stopped by a full pipe. The length is
  // passed because the buffer has no terminating zero.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int status = pclose(p);
  // pclose returns a wait status, and the exit code can be taken from it only after a normal exit.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A file that can't be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The process id keeps test processes that run at the same time off each other's files.
std::string scratch(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("tessary-sim-baseline-" + std::to_string(getpid()) + name))
      .string();
}

TEST(SimBaseline, HoldsForTheRulesAsTheyAre) {
  const Ran r = run(std::string(TESSARY_SIM) + " --check-baseline " + TESSARY_SIM_BASELINE);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("holds"), std::string::npos) << r.output;
}

TEST(SimBaseline, AChangedRuleFailsItWithTheFiguresThatMoved) {
  const Ran r = run(std::string(TESSARY_SIM_ALTERED) + " --check-baseline " + TESSARY_SIM_BASELINE);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // One more point a merge step: the scores move, for every bot.
  EXPECT_NE(r.output.find("differs"), std::string::npos) << r.output;
  std::size_t kept = 0, now = 0;
  // The leading newline ties the match to the start of a line. Stepping past each hit keeps the
  // search from finding it again. Three hits on each side mean one changed score line per bot.
  for (std::size_t at = 0; (at = r.output.find("\n-   final score", at)) != std::string::npos; ++at) ++kept;
  for (std::size_t at = 0; (at = r.output.find("\n+   final score", at)) != std::string::npos; ++at) ++now;
  EXPECT_EQ(kept, 3u) << r.output;
  EXPECT_EQ(now, 3u) << r.output;
  EXPECT_NE(r.output.find("--update-baseline"), std::string::npos) << r.output;
}

TEST(SimBaseline, AMissingBaselineStopsBeforeAnyGameWithOneReason) {
  // The second path exists but is a directory, so checking for existence alone would not be
  // enough.
  for (const std::string& path : {scratch("-none.txt"), std::filesystem::temp_directory_path().string()}) {
    const Ran r = run(std::string(TESSARY_SIM) + " --check-baseline " + path);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    // Searching backwards from position 0 makes this a test of how the output begins.
    EXPECT_EQ(r.output.rfind("tessary-sim: cannot read the balance baseline", 0), 0u) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

TEST(SimBaseline, UpdateRewritesTheFileWithWhatTheCheckCompares) {
  const std::string path = scratch("-update.txt");
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the simulator runs.
  std::ofstream(path) << "an old baseline\n";
  const Ran r = run(std::string(TESSARY_SIM) + " --update-baseline " + path);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(readAll(path), readAll(TESSARY_SIM_BASELINE));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  std::filesystem::remove(path);
}

TEST(SimProgram, WritesItsSummaryAsJsonAndItsHistogramsAsAPicture) {
  const std::string json = scratch("-run.json"), png = scratch("-run.png");
  const Ran r =
      run(std::string(TESSARY_SIM) + " --bot all --games 12 --games-per-player 5 --json " + json + " --png " + png);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // With exceptions off, bad JSON gives a discarded value, and the next line can print the text
  // that failed to parse.
  const nlohmann::json summary = nlohmann::json::parse(readAll(json), nullptr, false);
  ASSERT_FALSE(summary.is_discarded()) << readAll(json);
  ASSERT_EQ(summary["runs"].size(), 3u);
  for (const auto& run : summary["runs"]) {
    EXPECT_EQ(run["games"], 12);
    EXPECT_EQ(run["gamesPerPlayer"], 5);
    EXPECT_EQ(run["figures"].size(), 9u);
  }
  // A PNG file: its signature, and more than a header.
  const std::string picture = readAll(png);
  ASSERT_GT(picture.size(), 10000u) << r.output;
  EXPECT_EQ(picture.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::filesystem::remove(json);
  std::filesystem::remove(png);
}

TEST(SimBaseline, BadOptionsStopWithOneReason) {
  // 4294967296 is 2^32, one more than 32 bits can hold, and the last case leaves out the path that
  // --json needs.
  for (const char* args :
       {"--bot best", "--games 0", "--games ten", "--threads -1", "--seed 4294967296", "--frobnicate", "--json"}) {
    const Ran r = run(std::string(TESSARY_SIM) + " " + args);
    EXPECT_EQ(r.exitCode, 2) << args << ": " << r.output;
    EXPECT_EQ(r.output.rfind("tessary-sim: ", 0), 0u) << args << ": " << r.output;
  }
}

}  // namespace
