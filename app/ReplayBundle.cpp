/*
 * Turns the text of a replay, one JSON object a line, into a ReplayBundle, and writes such lines
 * from a start or an entry. readReplayBundle splits the text, gives the first line that is not
 * blank to readStart and the others to readEntry, and keeps the entries in order up to a required
 * end. The small readers check one value each and throw a Refusal at the first fault, which
 * readReplayBundle turns into an error text and no result. The writers use the same member names
 * and value forms as the readers, so a change to one side needs the same change on the other.
 */
#include "ReplayBundle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Utf8.h"
#include "io/Json.h"

namespace {

using nlohmann::json;

// Counted for the raw line before it is parsed. The start line carries whole files, and base64
// makes them a third longer: 4 MiB of bytes take about 5.3 MiB of text, which still fits.
constexpr std::size_t kMaxLineBytes = 8u << 20;
constexpr std::size_t kMaxSdkSwitches = 64;
// Shared by setting keys and file names, and counted in bytes of UTF-8, not in characters.
constexpr std::size_t kMaxNameBytes = 255;

// ---------------------------------------------------------------- base64

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of three bytes becomes a 24-bit number read out as four 6-bit digits. A short last
// group is filled up with zero bits, and n bytes give n + 1 digits, the rest being '='. The single
// byte "M" (0x4D) makes 0x4D0000, whose first digits are 19 and 16, so the result is "TQ==".
std::string toBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = 0;
    // The cast to unsigned char matters: a byte of 0x80 or more could otherwise be negative and
    // set the bits of its neighbours.
    for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[v >> (18 - 6 * k) & 63] : '=';
  }
  return out;
}

// Strict: spaces, line breaks and missing padding give nullopt. An empty text gives an empty
// string, which is how an empty file can be read.
std::optional<std::string> fromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned v = 0;
    int pad = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      int d = -1;
      // Padding counts only as the third or fourth character of the last group. Once one has been
      // seen, d stays -1 for any other character, so "TQ=A" is refused.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        d = 0;
        ++pad;
      } else if (pad == 0) {
        // The length 64 leaves out the zero that ends the array; with it, a zero byte in the text
        // would pass as a digit.
        const char* at = std::char_traits<char>::find(kBase64, 64, c);
        if (at) d = static_cast<int>(at - kBase64);
      }
      if (d < 0) return std::nullopt;
      v = v << 6 | static_cast<unsigned>(d);
    }
    out += static_cast<char>(v >> 16 & 255);
    // One '=' means the group holds two bytes, two mean it holds one.
    if (pad < 2) out += static_cast<char>(v >> 8 & 255);
    if (pad < 1) out += static_cast<char>(v & 255);
  }
  return out;
}

// ---------------------------------------------------------------- reading

// A failure with its line, thrown only inside this file and caught by
// readReplayBundle, so each check is one line.
struct Refusal {
  std::string message;
};

[[noreturn]] void refuse(int line, const std::string& what) {
  throw Refusal{line > 0 ? "line " + std::to_string(line) + ": " + what : what};
}

// A member holding null counts as present; the caller decides whether null will do. The reference
// points into o and lasts no longer than it.
const json& member(const json& o, const char* key, int line) {
  const auto it = o.find(key);
  if (it == o.end()) refuse(line, std::string("no \"") + key + "\"");
  return *it;
}

// Takes only numbers written as integers: 3.0 is refused. The bounds are inclusive, and hi must
// not be negative or the largest long long, because of the cast and the hi + 1 below.
long long integer(const json& v, long long lo, long long hi, const std::string& what, int line) {
  if (!v.is_number_integer()) refuse(line, what + " must be a whole number");
  // An unsigned value too big for long long would turn negative when converted and could pass a
  // negative lower bound. It is replaced by hi + 1, which the range check then refuses.
  const long long n = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi)
                          ? hi + 1
                          : v.get<long long>();
  if (n < lo || n > hi) refuse(line, what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi));
  return n;
}

// Returns a reference into the JSON value, without a copy, so the value has to outlive its use.
const std::string& text(const json& v, std::size_t maxBytes, const std::string& what, int line) {
  if (!v.is_string()) refuse(line, what + " must be a text");
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() > maxBytes) refuse(line, what + " is longer than " + std::to_string(maxBytes) + " bytes");
  return s;
}

// The limit is checked on the double, before the value is narrowed to the float that is kept.
float coordinate(const json& v, const std::string& what, int line) {
  if (!v.is_number()) refuse(line, what + " must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > kMaxReplayCoordinate) refuse(line, what + " is out of range");
  return static_cast<float>(d);
}

eng::Vec2 point(const json& v, const std::string& what, int line) {
  if (!v.is_array() || v.size() != 2) refuse(line, what + " must be [X, Y]");
  return {coordinate(v[0], what + " X", line), coordinate(v[1], what + " Y", line)};
}

eng::LocalDateTime clockOf(const json& v, const std::string& what, int line) {
  const auto t = eng::Clock::parse(text(v, 64, what, line).c_str());
  if (!t) refuse(line, what + " must be \"YYYY-MM-DD HH:MM:SS\"");
  return *t;
}

// Both sides must be at least 1, so no later step meets an empty window from a bundle.
std::pair<int, int> frameSize(const json& v, const std::string& what, int line) {
  if (!v.is_array() || v.size() != 2) refuse(line, what + " must be [W, H]");
  const auto side = static_cast<long long>(eng::kMaxFrameSide);
  return {static_cast<int>(integer(v[0], 1, side, what + " W", line)),
          static_cast<int>(integer(v[1], 1, side, what + " H", line))};
}

// A settings key's name and value: a bool or an int.
ReplaySetting setting(const std::string& key, const json& v, const std::string& what, int line) {
  if (key.empty() || key.size() > kMaxNameBytes || !eng::isValidUtf8(key))
    refuse(line, what + " has a key that is empty, too long or not UTF-8");
  if (v.is_boolean()) return {key, true, v.get<bool>() ? 1 : 0};
  return {key, false, static_cast<int>(integer(v, INT32_MIN, INT32_MAX, what + " \"" + key + "\"", line))};
}

// A file of the writable directory is put there by name: a plain name,
// never a path, so a bundle cannot write anywhere else.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxNameBytes && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find('\0') == std::string::npos && eng::isValidUtf8(name);
}

// Every member read here must be present and none may be unknown. The format version is not read
// again, as the caller has checked it. A new member has to be added to kKnown, to the reading
// below and to replayStartLine.
ReplayStart readStart(const json& o, int line) {
  ReplayStart s;
  static const char* const kKnown[] = {"tessaryReplay", "program", "seed",     "clock", "window",     "start",
                                       "set",           "sdk",     "settings", "files", "digestEvery"};
  for (const auto& [key, value] : o.items()) {
    (void)value;
    bool known = false;
    for (const char* k : kKnown) known = known || key == k;
    if (!known) refuse(line, "unknown start member \"" + key.substr(0, 64) + "\"");
  }
  s.program = text(member(o, "program", line), 200, "\"program\"", line);
  const json& seed = member(o, "seed", line);
  // A null seed leaves s.seed empty, which differs from a seed of 0.
  if (!seed.is_null()) s.seed = static_cast<unsigned>(integer(seed, 0, UINT32_MAX, "\"seed\"", line));
  s.clock = clockOf(member(o, "clock", line), "\"clock\"", line);
  std::tie(s.frameWidth, s.frameHeight) = frameSize(member(o, "window", line), "\"window\"", line);
  s.start = text(member(o, "start", line), 64, "\"start\"", line);

  const json& sets = member(o, "set", line);
  if (!sets.is_array() || sets.size() > kMaxReplaySettings) refuse(line, "\"set\" must be a list of [KEY, VALUE]");
  // A list of pairs, not an object, so the order and any repeated key are kept as written.
  for (const json& kv : sets) {
    if (!kv.is_array() || kv.size() != 2 || !kv[0].is_string()) refuse(line, "\"set\" must be a list of [KEY, VALUE]");
    s.sets.push_back(setting(kv[0].get<std::string>(), kv[1], "\"set\"", line));
  }
  const json& sdk = member(o, "sdk", line);
  if (!sdk.is_array() || sdk.size() > kMaxSdkSwitches) refuse(line, "\"sdk\" must be a list of KEY=VALUE texts");
  for (const json& sw : sdk) s.sdk.push_back(text(sw, 256, "an \"sdk\" switch", line));

  const json& settings = member(o, "settings", line);
  if (!settings.is_object() || settings.size() > kMaxReplaySettings) refuse(line, "\"settings\" must be an object");
  for (const auto& [key, value] : settings.items()) s.settings.push_back(setting(key, value, "\"settings\"", line));

  const json& files = member(o, "files", line);
  if (!files.is_object() || files.size() > kMaxReplayFiles)
    refuse(line, "\"files\" must be an object of at most " + std::to_string(kMaxReplayFiles) + " files");
  std::size_t total = 0;
  for (const auto& [name, value] : files.items()) {
    if (!isPlainFileName(name)) refuse(line, "\"files\" names something that is no plain file name");
    std::string bytes;
    if (value.is_string()) {
      bytes = value.get<std::string>();
    } else if (value.is_object() && value.size() == 1 && value.contains("base64") && value["base64"].is_string()) {
      auto decoded = fromBase64(value["base64"].get_ref<const std::string&>());
      if (!decoded) refuse(line, "file \"" + name + "\" is not valid base64");
      bytes = std::move(*decoded);
    } else {
      refuse(line, "file \"" + name + "\" must be a text or {\"base64\": TEXT}");
    }
    // Measured after decoding, so the limits count the bytes of the file and not the longer base64
    // text.
    if (bytes.size() > kMaxReplayFileBytes) refuse(line, "file \"" + name + "\" is larger than 1 MiB");
    total += bytes.size();
    if (total > kMaxReplayStartBytes) refuse(line, "the starting files are larger than 4 MiB together");
    s.files[name] = std::move(bytes);
  }
  s.digestEvery =
      static_cast<int>(integer(member(o, "digestEvery", line), 1, kMaxReplayFrame, "\"digestEvery\"", line));
  return s;
}

// A digest: named parts, each a plain value or an object of plain values.
void checkDigest(const json& d, int line) {
  if (!d.is_object()) refuse(line, "a digest must be an object");
  for (const auto& [name, part] : d.items()) {
    if (part.is_object()) {
      for (const auto& [key, v] : part.items())
        if (v.is_structured()) refuse(line, "digest part \"" + name + "\" holds a nested value at \"" + key + "\"");
    } else if (part.is_array()) {
      refuse(line, "digest part \"" + name + "\" is a list");
    }
  }
}

eng::KeyCode keyOf(const json& v, int line) {
  const auto key = eng::keyCodeFromName(text(v, 32, "the key", line));
  if (!key) refuse(line, "unknown key \"" + v.get<std::string>() + "\"");
  return *key;
}

// A line is an object of two members, the frame "f" and one other whose name says what it is, in
// either order.
ReplayEntry readEntry(const json& o, int line) {
  if (!o.is_object()) refuse(line, "not an object");
  ReplayEntry e;
  e.line = line;
  e.frame = static_cast<unsigned long>(integer(member(o, "f", line), 0, kMaxReplayFrame, "\"f\"", line));
  // Together with the "f" found above, this guarantees exactly one other member, so stepping past
  // "f" below cannot reach the end.
  if (o.size() != 2) refuse(line, "a line holds \"f\" and exactly one entry");
  auto it = o.begin();
  // Members are sorted by name, not kept in file order: "down" comes before "f" and is taken at
  // once, while "up" comes after it and needs the step.
  if (it.key() == "f") ++it;
  const std::string& what = it.key();
  const json& v = it.value();
  using K = eng::InputEvent::Kind;
  // Most names below are input, so that is set first, and the report, digest and end branches
  // replace it.
  e.kind = ReplayEntry::Kind::Input;
  if (what == "down" || what == "move" || what == "up") {
    e.input = eng::InputEvent::touch(what == "down"   ? K::TouchBegan
                                     : what == "move" ? K::TouchMoved
                                                      : K::TouchEnded,
                                     point(v, "\"" + what + "\"", line));
  } else if (what == "cancel") {
    if (!v.is_null()) refuse(line, "\"cancel\" takes null");
    e.input = eng::InputEvent::plain(K::TouchCancelled);
  } else if (what == "press" || what == "release") {
    e.input = eng::InputEvent::keyEvent(what == "press" ? K::KeyPressed : K::KeyReleased, keyOf(v, line));
  } else if (what == "app") {
    const std::string& a = text(v, 32, "\"app\"", line);
    if (a != "background" && a != "foreground") refuse(line, "\"app\" must be \"background\" or \"foreground\"");
    e.input = eng::InputEvent::plain(a == "background" ? K::Background : K::Foreground);
  } else if (what == "window") {
    const auto [w, h] = frameSize(v, "\"window\"", line);
    e.input = eng::InputEvent::frameSize(static_cast<float>(w), static_cast<float>(h));
  } else if (what == "clock") {
    e.input = eng::InputEvent::clockSet(clockOf(v, "\"clock\"", line));
  } else if (what == "sdk") {
    e.kind = ReplayEntry::Kind::Report;
    e.report = text(v, 1024, "\"sdk\"", line);
  } else if (what == "digest" || what == "end") {
    e.kind = what == "digest" ? ReplayEntry::Kind::Digest : ReplayEntry::Kind::End;
    checkDigest(v, line);
    e.digest = v;
  } else {
    refuse(line, "unknown entry \"" + what.substr(0, 64) + "\"");
  }
  return e;
}

// Within one frame the lines come as they happened: the digest taken
// between frames, the input handed over before the frame, the reports given
// during it; the end comes after the input of its frame.
int rankInFrame(ReplayEntry::Kind kind) {
  switch (kind) {
    case ReplayEntry::Kind::Digest:
      return 0;
    case ReplayEntry::Kind::Input:
      return 1;
    case ReplayEntry::Kind::End:
      return 2;
    // Same rank as the end, so rank alone cannot tell the two apart. A report after the end is
    // stopped because nothing may follow it, and an end after a report by a check of its own in
    // readReplayBundle.
    case ReplayEntry::Kind::Report:
      return 2;
  }
  return 0;
}

// Nine significant digits always give a float back, through a double too.
std::string formatCheck(float value, int digits) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
  return buf;
}

}  // namespace

// Returns all or nothing: on a fault the entries read so far are dropped. The error pointer may be
// null, and on success its text is left as it was.
std::optional<ReplayBundle> readReplayBundle(std::string_view all, std::string* error) {
  try {
    if (all.size() > kMaxReplayBytes)
      refuse(0, "the bundle is larger than " + std::to_string(kMaxReplayBytes >> 20) + " MiB");
    ReplayBundle bundle;
    bool started = false, ended = false;
    int lineNo = 0, lastLine = 0;
    std::size_t pos = 0;
    while (pos < all.size()) {
      std::size_t nl = all.find('\n', pos);
      // The last line may lack its line break. The position then moves one past the size, which
      // ends the loop.
      if (nl == std::string_view::npos) nl = all.size();
      const std::string_view raw = all.substr(pos, nl - pos);
      pos = nl + 1;
      // Blank lines are counted before they are skipped, so the numbers in the messages match
      // those of a text editor.
      ++lineNo;
      if (raw.find_first_not_of(" \t\r") == std::string_view::npos) continue;
      if (raw.size() > kMaxLineBytes) refuse(lineNo, "longer than " + std::to_string(kMaxLineBytes >> 20) + " MiB");
      std::string why;
      const std::optional<json> parsed = eng::parseJson(raw, &why);
      if (!started) {
        // A first line that does not parse is reported as some other kind of file, not as a JSON
        // error, since nothing has yet shown this to be a bundle.
        if (!parsed || !parsed->is_object() || !parsed->contains("tessaryReplay"))
          refuse(0, "not a tessary replay bundle (line " + std::to_string(lineNo) + " is no start line)");
        // The version is settled before readStart, which would refuse a newer format for its first
        // unknown member and hide the real reason.
        const json& version = (*parsed)["tessaryReplay"];
        if (!version.is_number_integer() || version.get<long long>() < 1)
          refuse(lineNo, "bad format version " + eng::dumpJson(version).substr(0, 32));
        if (version.get<long long>() > kReplayFormatVersion) {
          const std::string program = eng::jsonString(*parsed, "program").value_or("a newer tessary").substr(0, 64);
          refuse(0, "the bundle is format version " + std::to_string(version.get<long long>()) + ", made by " +
                        program + "; this tessary reads format version " + std::to_string(kReplayFormatVersion) +
                        " only");
        }
        bundle.start = readStart(*parsed, lineNo);
        started = true;
        continue;
      }
      if (!parsed) refuse(lineNo, "not JSON (" + why.substr(0, 80) + ")");
      if (ended) refuse(lineNo, "a line after the end");
      ReplayEntry e = readEntry(*parsed, lineNo);
      // Comparing with the entry before is enough, as that one was itself checked. Frame numbers
      // may skip or repeat but not go back, and within a frame the rank may not fall: a touch
      // after a report of the same frame is refused.
      if (!bundle.entries.empty()) {
        const ReplayEntry& prev = bundle.entries.back();
        if (e.frame < prev.frame)
          refuse(lineNo,
                 "out of order: frame " + std::to_string(e.frame) + " after frame " + std::to_string(prev.frame));
        if (e.frame == prev.frame && rankInFrame(e.kind) < rankInFrame(prev.kind))
          refuse(lineNo, "out of order within frame " + std::to_string(e.frame));
        if (e.frame == prev.frame && e.kind == ReplayEntry::Kind::End && prev.kind == ReplayEntry::Kind::Report)
          refuse(lineNo, "out of order: the end comes after a report of its own frame");
      }
      // From here only blank lines may follow; anything else is refused above.
      ended = e.kind == ReplayEntry::Kind::End;
      bundle.entries.push_back(std::move(e));
      lastLine = lineNo;
    }
    if (!started) refuse(0, "empty: not a tessary replay bundle");
    // A recording that broke off has good lines but no end; the message names the last good one,
    // to show how far it got.
    if (!ended) {
      refuse(0, "cut short: no end line" + (bundle.entries.empty()
                                                ? std::string(" after the start")
                                                : " after line " + std::to_string(lastLine) + " (frame " +
                                                      std::to_string(bundle.entries.back().frame) + ")"));
    }
    return bundle;
  } catch (const Refusal& r) {
    if (error) *error = r.message;
  } catch (const std::exception& x) {
    // A value of an unexpected type that slipped past the checks above.
    if (error) *error = std::string("damaged: ") + x.what();
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- writing

std::string replayNumber(float value) {
  if (!std::isfinite(value)) return "0";
  // Plain decimals read best; the fewest that give the float back.
  if (std::fabs(value) < 1e7f) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
      // Goes through double to float just as coordinate does, so what matches here also matches
      // when the bundle is read.
      if (static_cast<float>(std::strtod(buf, nullptr)) == value) return buf;
    }
  }
  // Reached by values of ten million and more, and by tiny ones that nine decimals cannot hold,
  // such as 1e-12f.
  return formatCheck(value, 9);
}

std::string replayClockText(const eng::LocalDateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

// The ordered JSON type keeps the members in the order they are set here; the plain one would sort
// them by name.
std::string replayStartLine(const ReplayStart& s) {
  nlohmann::ordered_json o;
  o["tessaryReplay"] = s.formatVersion;
  o["program"] = s.program;
  o["seed"] = s.seed ? nlohmann::ordered_json(*s.seed) : nlohmann::ordered_json(nullptr);
  o["clock"] = replayClockText(s.clock);
  o["window"] = {s.frameWidth, s.frameHeight};
  o["start"] = s.start;
  auto value = [](const ReplaySetting& v) {
    return v.isBool ? nlohmann::ordered_json(v.value != 0) : nlohmann::ordered_json(v.value);
  };
  // Set up front so that an empty list is still written, as []. Without it the member would be
  // missing and readStart would refuse the line. The two objects below are set up for the same
  // reason.
  o["set"] = nlohmann::ordered_json::array();
  for (const ReplaySetting& v : s.sets) o["set"].push_back({v.key, value(v)});
  o["sdk"] = s.sdk;
  o["settings"] = nlohmann::ordered_json::object();
  for (const ReplaySetting& v : s.settings) o["settings"][v.key] = value(v);
  o["files"] = nlohmann::ordered_json::object();
  for (const auto& [name, bytes] : s.files) {
    // Text is kept readable; a zero byte or broken UTF-8 sends the whole file to base64. A file of
    // the one byte 0xFF becomes {"base64": "/w=="}.
    if (bytes.find('\0') == std::string::npos && eng::isValidUtf8(bytes)) {
      o["files"][name] = bytes;
    } else {
      // The double braces make an object with one member. Single ones would make a list of two
      // texts, which readStart does not accept.
      o["files"][name] = {{"base64", toBase64(bytes)}};
    }
  }
  o["digestEvery"] = s.digestEvery;
  // No indent, so the result stays on one line, and line breaks inside texts are escaped. Broken
  // UTF-8 in other members is replaced and does not throw.
  return o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Puts the line together by hand with the frame first, for example {"f":12,"down":[270,480.5]}.
// Texts go through dumpJson for their quotes and escapes, and coordinates through replayNumber so
// that they come back exactly.
std::string replayEntryLine(const ReplayEntry& e) {
  const std::string head = "{\"f\":" + std::to_string(e.frame) + ",";
  auto at = [&](const char* what) {
    return head + "\"" + what + "\":[" + replayNumber(e.input.at.x) + "," + replayNumber(e.input.at.y) + "]}";
  };
  auto word = [&](const char* what, std::string_view value) {
    return head + "\"" + what + "\":" + eng::dumpJson(json(std::string(value))) + "}";
  };
  using K = eng::InputEvent::Kind;
  switch (e.kind) {
    case ReplayEntry::Kind::Report:
      return word("sdk", e.report);
    case ReplayEntry::Kind::Digest:
      return head + "\"digest\":" + eng::dumpJson(e.digest) + "}";
    case ReplayEntry::Kind::End:
      return head + "\"end\":" + eng::dumpJson(e.digest) + "}";
    case ReplayEntry::Kind::Input:
      // The only kind that goes on to the second switch; the others have returned.
      break;
  }
  switch (e.input.kind) {
    case K::TouchBegan:
      return at("down");
    case K::TouchMoved:
      return at("move");
    case K::TouchEnded:
      return at("up");
    case K::TouchCancelled:
      return head + "\"cancel\":null}";
    case K::KeyPressed:
      return word("press", eng::keyCodeName(e.input.key));
    case K::KeyReleased:
      return word("release", eng::keyCodeName(e.input.key));
    case K::Background:
      return word("app", "background");
    case K::Foreground:
      return word("app", "foreground");
    case K::FrameSize:
      // The window size travels in the event's point as floats. It is rounded to whole numbers
      // because frameSize refuses anything written with a decimal point.
      return head + "\"window\":[" + std::to_string(std::lround(e.input.at.x)) + "," +
             std::to_string(std::lround(e.input.at.y)) + "]}";
    case K::ClockSet:
      return word("clock", replayClockText(e.input.clock));
  }
  return head + "\"unknown\":null}";
}
