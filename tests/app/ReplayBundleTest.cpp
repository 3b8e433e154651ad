// The replay bundle's reader and writer, and the digests written as changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ReplayBundle.h"
#include "StateDigest.h"

namespace {

using nlohmann::json;
using K = eng::InputEvent::Kind;

ReplayStart sampleStart() {
  ReplayStart s;
  s.program = "tessary 2.1";
  // Above the signed 32-bit range but within the unsigned one, so a seed that went through an int
  // would not survive.
  s.seed = 4000000000u;
  s.clock = {2026, 12, 23, 10, 0, 5};
  s.frameWidth = 720;
  s.frameHeight = 1280;
  s.start = "classic";
  s.sets = {{"jiaocheng", true, 1}, {"money", false, -5}};
  s.sdk = {"consent=skip", "purchase=ask"};
  // The second number is the largest int; the damage table below checks that one more is refused.
  s.settings = {{"bgmusic", true, 0}, {"maxscore", false, 2147483647}};
  // The length of 5 is given because the text holds a zero byte, where the plain constructor would
  // stop after "a". The bytes 0xff and 0x80 are not valid UTF-8, so this content cannot travel as
  // an ordinary JSON text. The last file checks that empty content is kept.
  s.files = {{"data.txt", "[{\"id\":1000}]\n"}, {"odd.bin", std::string("a\0\xff\x80z", 5)}, {"empty", ""}};
  s.digestEvery = 30;
  return s;
}

ReplayEntry input(unsigned long frame, eng::InputEvent e) {
  ReplayEntry r;
  r.kind = ReplayEntry::Kind::Input;
  r.frame = frame;
  r.input = e;
  return r;
}

// Builds the entries that carry no input event. The defaults let a caller name just the digest or
// the report that its kind uses.
ReplayEntry other(ReplayEntry::Kind kind, unsigned long frame, json digest = json::object(), std::string report = "") {
  ReplayEntry r;
  r.kind = kind;
  r.frame = frame;
  r.digest = std::move(digest);
  r.report = std::move(report);
  return r;
}

std::string bundleText(const ReplayStart& start, const std::vector<ReplayEntry>& entries) {
  std::string text = replayStartLine(start) + "\n";
  for (const ReplayEntry& e : entries) text += replayEntryLine(e) + "\n";
  return text;
}

// A small valid bundle as its lines, for the damage table to spoil.
std::vector<std::string> validLines() {
  return {replayStartLine(sampleStart()), R"({"f":0,"digest":{"score":null,"settings":{"money":5}}})",
          R"({"f":3,"down":[10.5,20]})",  R"({"f":4,"move":[11,21]})",
          R"({"f":5,"up":[12,22]})",      R"({"f":5,"sdk":"purchase made x"})",
          R"({"f":9,"end":{"score":3}})"};
}

std::string join(const std::vector<std::string>& lines) {
  std::string s;
  // The last line gets its line break too; the case that cuts a line short counts it among the
  // characters it removes.
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Writes a bundle through the line writers, reads it back and compares it field by field. The
// entries keep the order the reader demands: frames never fall, the digest comes before the input
// of its frame, and the end is last.
TEST(ReplayBundleTest, EveryLineReadsBackAsWritten) {
  const ReplayStart start = sampleStart();
  // The coordinates reach from 1e-7 to 123456.79 and below zero, so both very short and very long
  // spellings are written. The report text has quotes and a backslash, which must be escaped and
  // restored.
  const std::vector<ReplayEntry> entries = {
      other(ReplayEntry::Kind::Digest, 0, {{"score", nullptr}, {"settings", {{"money", 5}, {"gone", nullptr}}}}),
      input(0, eng::InputEvent::touch(K::TouchBegan, {313.33334f, -0.1f})),
      input(1, eng::InputEvent::touch(K::TouchMoved, {1e-7f, 123456.79f})),
      input(2, eng::InputEvent::touch(K::TouchEnded, {-999999.f, 2436})),
      input(2, eng::InputEvent::plain(K::TouchCancelled)),
      input(3, eng::InputEvent::keyEvent(K::KeyPressed, eng::KeyCode::Back)),
      input(3, eng::InputEvent::keyEvent(K::KeyReleased, eng::KeyCode::Space)),
      input(4, eng::InputEvent::plain(K::Background)),
      input(4, eng::InputEvent::plain(K::Foreground)),
      input(4, eng::InputEvent::frameSize(1080, 1920)),
      input(4, eng::InputEvent::clockSet({2027, 1, 2, 3, 4, 5})),
      other(ReplayEntry::Kind::Report, 4, json::object(), "purchase made \"quoted\" \\ id"),
      other(ReplayEntry::Kind::End, 7, {{"scene", "00ff"}, {"files", {{"data.txt", "3:ab"}}}}),
  };
  std::string error;
  const auto read = readReplayBundle(bundleText(start, entries), &error);
  // An ASSERT, because the lines below dereference the result.
  ASSERT_TRUE(read) << error;

  const ReplayStart& s = read->start;
  EXPECT_EQ(s.program, start.program);
  EXPECT_EQ(s.seed, start.seed);
  EXPECT_EQ(replayClockText(s.clock), "2026-12-23 10:00:05");
  EXPECT_EQ(s.frameWidth, 720);
  EXPECT_EQ(s.frameHeight, 1280);
  EXPECT_EQ(s.start, "classic");
  EXPECT_EQ(s.sets, start.sets);
  EXPECT_EQ(s.sdk, start.sdk);
  EXPECT_EQ(s.settings, start.settings);
  EXPECT_EQ(s.files, start.files) << "text and binary files alike";
  EXPECT_EQ(s.digestEvery, 30);

  ASSERT_EQ(read->entries.size(), entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // Names the entry in a failure message, since the checks below are the same for all entries.
    SCOPED_TRACE(replayEntryLine(entries[k]));
    const ReplayEntry& a = entries[k];
    const ReplayEntry& b = read->entries[k];
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.frame, a.frame);
    EXPECT_EQ(b.line, static_cast<int>(k) + 2);
    EXPECT_EQ(b.report, a.report);
    // Compared just for the kinds that carry a digest; for an input or a report the field has no
    // meaning.
    if (a.kind == ReplayEntry::Kind::Digest || a.kind == ReplayEntry::Kind::End) {
      EXPECT_EQ(b.digest, a.digest);
    }
    if (a.kind != ReplayEntry::Kind::Input) continue;
    EXPECT_EQ(b.input.kind, a.input.kind);
    // Bit for bit: the game must get the very same floats.
    EXPECT_EQ(std::memcmp(&b.input.at, &a.input.at, sizeof a.input.at), 0);
    EXPECT_EQ(b.input.key, a.input.key);
    EXPECT_EQ(replayClockText(b.input.clock), replayClockText(a.input.clock));
  }
  // The frame of the end entry above, not the count of entries.
  EXPECT_EQ(read->endFrame(), 7u);

  // No seed is a seed too: the clock seeds rand then.
  ReplayStart unseeded = start;
  unseeded.seed.reset();
  // The end entry cannot be left out even here, as a bundle without one is refused as cut short.
  const auto again = readReplayBundle(bundleText(unseeded, {other(ReplayEntry::Kind::End, 0)}), &error);
  ASSERT_TRUE(again) << error;
  EXPECT_FALSE(again->start.seed);
}

// Checks the spelling of a few numbers exactly, then checks for many more that the text leads back
// to the same float.
TEST(ReplayBundleTest, NumbersAreShortAndGiveTheSameFloatBack) {
  const std::pair<float, const char*> plain[] = {
      {300, "300"}, {-2.5f, "-2.5"}, {0, "0"}, {313.33334f, "313.33334"}, {2436, "2436"}};
  for (const auto& [value, text] : plain) EXPECT_EQ(replayNumber(value), text);
  // A fixed seed, so a failing value turns up again on the next run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> anywhere(-3000, 3000);
  // The last value is the float just above 1. Written with too few digits it would read back as 1.
  // The others try very small and very large magnitudes.
  std::vector<float> values = {1e-30f, -1e-7f, 9999999.f, 3.4e38f, std::nextafter(1.0f, 2.0f)};
  for (int k = 0; k < 20000; ++k) values.push_back(anywhere(random));
  for (const float v : values) {
    const std::string s = replayNumber(v);
    // ASSERT stops at the first bad value; EXPECT could print up to 20005 failures.
    ASSERT_EQ(static_cast<float>(std::strtod(s.c_str(), nullptr)), v) << s;
    // Repeated with the JSON parser because its number grammar is stricter than strtod's: a
    // spelling such as ".5" or "+5" would pass above and fail here.
    ASSERT_EQ(static_cast<float>(json::parse(s).get<double>()), v) << s << " through a JSON reader";
  }
}

// Each damaged bundle is refused with one line that says what is wrong.
TEST(ReplayBundleTest, DamagedBundlesAreRefusedWithOneLine) {
  // Starts from fresh valid lines on each call, so a case holds one damage and does not inherit
  // that of another.
  auto with = [](std::size_t at, const std::string& line) {
    std::vector<std::string> lines = validLines();
    lines[at] = line;
    return join(lines);
  };
  auto without = [](std::size_t at) {
    std::vector<std::string> lines = validLines();
    lines.erase(lines.begin() + static_cast<long>(at));
    return join(lines);
  };
  json start = json::parse(validLines()[0]);
  // Changes one member of the valid start line, or takes it out when the value is the discarded
  // marker. A JSON null could not mark that, since null is itself a value a member can hold.
  auto startWith = [&](const char* key, const json& value) {
    json s = start;
    if (value.is_discarded()) {
      s.erase(key);
    } else {
      s[key] = value;
    }
    return with(0, s.dump());
  };
  const json drop = json::value_t::discarded;
  // `text` is the whole bundle and `says` a piece of the expected message, which may stand
  // anywhere in it.
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"empty", "", "empty"},
      {"a script", "wait 1\ntap 1 2\n", "not a tessary replay bundle"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not a tessary replay bundle"},
      {"JSON of another kind", "{\"frames\": []}\n", "not a tessary replay bundle"},
      {"version zero", startWith("tessaryReplay", 0), "line 1: bad format version 0"},
      {"version as text", startWith("tessaryReplay", "1"), "line 1: bad format version \"1\""},
      {"cut short", without(6), "cut short: no end line after line 6 (frame 5)"},
      {"cut in a line", join(validLines()).substr(0, join(validLines()).size() - 12), "line 7: not JSON"},
      {"only the start", validLines()[0] + "\n", "cut short: no end line after the start"},
      {"a line after the end", join(validLines()) + R"({"f":9,"up":[1,2]})" + "\n", "line 8: a line after the end"},
      {"frames out of order", with(3, R"({"f":2,"move":[11,21]})"), "line 4: out of order: frame 2 after frame 3"},
      {"a digest after the input of its frame", with(4, R"({"f":4,"digest":{}})"),
       "line 5: out of order within frame 4"},
      {"the end after a report of its frame", with(6, R"({"f":5,"end":{}})"),
       "line 7: out of order: the end comes after a report"},
      {"frame as text", with(2, R"({"f":"3","down":[1,2]})"), "line 3: \"f\" must be a whole number"},
      {"negative frame", with(2, R"({"f":-1,"down":[1,2]})"), "line 3: \"f\" must be from 0"},
      {"frame past a week", with(6, R"({"f":36288001,"end":{}})"), "line 7: \"f\" must be from 0 to 36288000"},
      {"fractional frame", with(2, R"({"f":3.5,"down":[1,2]})"), "line 3: \"f\" must be a whole number"},
      {"coordinate as text", with(2, R"({"f":3,"down":["1",2]})"), "line 3: \"down\" X must be a number"},
      {"one coordinate", with(2, R"({"f":3,"down":[1]})"), "line 3: \"down\" must be [X, Y]"},
      {"coordinate far out", with(2, R"({"f":3,"down":[1e300,2]})"), "line 3: \"down\" X is out of range"},
      {"two entries on a line", with(2, R"({"f":3,"down":[1,2],"up":[1,2]})"), "line 3: a line holds \"f\" and"},
      {"no frame", with(2, R"({"down":[1,2]})"), "line 3: no \"f\""},
      {"unknown entry", with(2, R"({"f":3,"jump":[1,2]})"), "line 3: unknown entry \"jump\""},
      {"unknown key", with(2, R"({"f":3,"press":"home"})"), "line 3: unknown key \"home\""},
      {"app neither way", with(2, R"({"f":3,"app":"sideways"})"), "line 3: \"app\" must be"},
      {"window of no size", with(2, R"({"f":3,"window":[0,960]})"), "line 3: \"window\" W must be from 1"},
      {"clock that is no time", with(2, R"({"f":3,"clock":"2026-02-30 10:00:00"})"), "line 3: \"clock\" must be"},
      {"report as a number", with(5, R"({"f":5,"sdk":7})"), "line 6: \"sdk\" must be a text"},
      {"digest as a list", with(1, R"({"f":0,"digest":[1]})"), "line 2: a digest must be an object"},
      {"digest part nested twice", with(1, R"({"f":0,"digest":{"settings":{"a":{"b":1}}}})"),
       "line 2: digest part \"settings\" holds a nested value"},
      {"not JSON", with(3, "{\"f\":4,"), "line 4: not JSON"},
      {"seed as text", startWith("seed", "5"), "line 1: \"seed\" must be a whole number"},
      {"seed too large", startWith("seed", 4294967296), "line 1: \"seed\" must be from 0 to 4294967295"},
      {"no clock", startWith("clock", drop), "line 1: no \"clock\""},
      {"clock of another form", startWith("clock", "23.12.2026"), "line 1: \"clock\" must be"},
      {"setting of a text value", startWith("settings", {{"money", "5"}}),
       "line 1: \"settings\" \"money\" must be a whole number"},
      {"setting beyond int", startWith("settings", {{"money", 2147483648}}), "line 1: \"settings\" \"money\" must be"},
      {"set of one member", startWith("set", json::array({json::array({"money"})})), "line 1: \"set\" must be"},
      {"file outside the directory", startWith("files", {{"../x", "a"}}), "line 1: \"files\" names something"},
      {"file in a folder", startWith("files", {{"a/b", "a"}}), "line 1: \"files\" names something"},
      {"file of bad base64", startWith("files", {{"a", {{"base64", "@@@@"}}}}), "line 1: file \"a\" is not valid"},
      {"file as a number", startWith("files", {{"a", 5}}), "line 1: file \"a\" must be a text"},
      {"file over 1 MiB", startWith("files", {{"a", std::string((1u << 20) + 1, 'x')}}),
       "line 1: file \"a\" is larger than 1 MiB"},
      {"unknown start member", startWith("cheats", true), "line 1: unknown start member \"cheats\""},
      {"too large", std::string(kMaxReplayBytes + 1, ' '), "the bundle is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(readReplayBundle(c.text, &error));
    // Matches a piece of the message, so the rest of its wording may change without touching the
    // table.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    // Holds the message short whatever the input is, so a reader that quoted a damaged line in
    // full could fail here.
    EXPECT_LE(error.size(), 300u) << error;
  }
}

// The bundle also has an unknown start member and an unknown entry behind its end, both of which
// are refused in the current format. The version has to be judged before them, or the message
// would name one of those instead.
TEST(ReplayBundleTest, ABundleOfANewerFormatIsRefusedByItsVersionAndMaker) {
  json start = json::parse(validLines()[0]);
  start["tessaryReplay"] = kReplayFormatVersion + 1;
  start["program"] = "tessary 9.0";
  start["somethingNew"] = {1, 2, 3};
  std::vector<std::string> lines = validLines();
  lines[0] = start.dump();
  lines.push_back(R"({"f":10,"hologram":true})");
  std::string error;
  EXPECT_FALSE(readReplayBundle(join(lines), &error));
  // Compares the whole message, since it must name both versions and the program that made the
  // bundle.
  EXPECT_EQ(error, "the bundle is format version " + std::to_string(kReplayFormatVersion + 1) +
                       ", made by tessary 9.0; this tessary reads format version " +
                       std::to_string(kReplayFormatVersion) + " only");
}

TEST(ReplayBundleTest, BlankLinesAreSkipped) {
  std::vector<std::string> lines = validLines();
  // Goes in before the blank line at the front, so the index still counts from the start line. The
  // file then reads: blank, start, digest, down, blank, move, and so on.
  lines.insert(lines.begin() + 3, "   ");
  lines.insert(lines.begin(), "");
  std::string error;
  const auto read = readReplayBundle(join(lines), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->entries.size(), 6u);
  EXPECT_EQ(read->entries[2].line, 6) << "lines keep their numbers in the file";
}

// Digests are written as changes and read back whole.
TEST(ReplayBundleTest, DigestsWrittenAsChangesReadBackWhole) {
  // Between them the states change a value, drop a setting, add one, and let a file appear and go
  // again.
  const std::vector<json> states = {
      {{"score", nullptr}, {"settings", {{"a", 1}, {"b", true}}}, {"files", json::object()}},
      {{"score", 5}, {"settings", {{"a", 1}, {"b", false}}}, {"files", {{"data.txt", "3:ab"}}}},
      {{"score", 5}, {"settings", {{"a", 1}}}, {"files", {{"data.txt", "3:ab"}}}},
      {{"score", 9}, {"settings", {{"a", 2}, {"c", 0}}}, {"files", json::object()}},
  };
  // Both keep the state they saw last, so the writer and the reader must be given the same states
  // in the same order.
  DigestTrack writer, reader;
  std::vector<json> written;
  for (const json& s : states) written.push_back(writer.delta(s));
  // "a" is unchanged and therefore not written.
  EXPECT_EQ(written[1]["settings"], json({{"b", false}}));
  // Inside a part, null stands for a key that is gone. The null score of the first state is
  // different: a plain part is written as it is, so there null is the value.
  EXPECT_EQ(written[2]["settings"], json({{"b", nullptr}}));
  EXPECT_EQ(written[2]["files"], json::object()) << "nothing changed";
  EXPECT_EQ(written[3]["files"], json({{"data.txt", nullptr}}));
  EXPECT_EQ(written[2]["score"], 5) << "plain parts are written every time";
  // Rebuilds every state from the changes so far, so a mistake in one step would also show in
  // later ones.
  for (std::size_t k = 0; k < states.size(); ++k) EXPECT_EQ(reader.apply(written[k]), states[k]) << k;
}

TEST(ReplayBundleTest, DifferencesAreNamedPartByPart) {
  const json recorded = {{"score", 72},
                         {"screen", "HelloWorld/gameLayer"},
                         {"scene", "aa"},
                         {"settings", {{"money", 1000}, {"maxNumber", 9}}},
                         {"files", {{"data.txt", "3:ab"}, {"single.txt", "1:cd"}}}};
  struct Case {
    const char* what;
    json replayed;
    std::vector<std::string> says;
  };
  // merge_patch() touches just the members named and removes those patched with null. Patching
  // settings with a null maxNumber therefore drops that key and leaves money at 1000.
  auto change = [&](const json& patch) {
    json r = recorded;
    r.merge_patch(patch);
    return r;
  };
  // The expected lines are listed in order. Within a part that is the byte order of the keys,
  // which puts "NoADS" before "maxNumber". An empty list means the two digests agree.
  const std::vector<Case> cases = {
      {"the same", recorded, {}},
      {"score", change({{"score", 90}}), {"score 90, recorded 72"}},
      {"scene", change({{"scene", "bb"}}), {"the scene graph differs"}},
      {"a key", change({{"settings", {{"money", 900}}}}), {"settings money 900, recorded 1000"}},
      {"a key gone and one new",
       change({{"settings", {{"maxNumber", nullptr}, {"NoADS", true}}}}),
       {"settings NoADS true, recorded nothing", "settings maxNumber nothing, recorded 9"}},
      {"files",
       change({{"files", {{"data.txt", "4:ab"}, {"single.txt", nullptr}, {"x", "0:00"}}}}),
       {"files data.txt differs", "files single.txt is missing", "files x appeared"}},
      {"a part the replay lacks",
       [&] {
         json r = recorded;
         r.erase("screen");
         return r;
       }(),
       {"screen nothing, recorded \"HelloWorld/gameLayer\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the complete lists, so an extra, missing or misplaced line fails as well.
    EXPECT_EQ(digestDifferences(recorded, c.replayed), c.says);
  }
  json many = recorded;
  for (int k = 0; k < 10; ++k) many["settings"]["k" + std::to_string(k)] = k;
  // Ten new settings against a limit of 4 give four lines and a closing one for the remaining 10 -
  // 4 = 6, five in all.
  const auto said = digestDifferences(recorded, many, 4);
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_EQ(said.size(), 5u);
  EXPECT_EQ(said.back(), "and 6 more");
}

}  // namespace
