/*
 * Parses the XML text of a property list into a flat map from key to number, text or truth value.
 * A NUL byte is refused first; then a Reader makes one forward pass, going from the document
 * through the dict body to single values, with small helpers that consume tags, blanks and text.
 * They all share one cursor, which is also what the line number in an error is worked out from. A
 * step that fails stores its message and returns false, its callers pass that up unchanged, and
 * the caller gets no partial map.
 */
#include "scene/ParticlePlist.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/Utf8.h"

namespace eng {
namespace {

// Checked before an insertion: the 1024th key is still taken, the next one fails the whole parse.
constexpr std::size_t kMaxKeys = 1024;

// Good for a single run, since the cursor is not rewound. It holds only a view, so the text must
// outlive it; keys and values are copied out as strings.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<PlistDict> run(std::string* error) {
    PlistDict dict;
    if (!document(dict)) {
      if (error) *error = "line " + std::to_string(line()) + ": " + error_;
      return std::nullopt;
    }
    return dict;
  }

 private:
  // Counts newlines up to the cursor on demand, so only a failed parse pays for it.
  [[nodiscard]] int line() const {
    int n = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) n += s_[i] == '\n';
    return n;
  }
  bool bad(const std::string& what) {
    error_ = what;
    return false;
  }
  // substr throws if its start is past the end, so pos_ must never exceed s_.size(). Every advance
  // covers only characters already found. Near the end the piece is cut short and simply compares
  // unequal.
  bool startsWith(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }
  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  // Blanks and comments between elements.
  bool skipMisc() {
    for (;;) {
      skipSpace();
      if (!startsWith("<!--")) return true;
      const std::size_t end = s_.find("-->", pos_ + 4);
      if (end == std::string_view::npos) return bad("comment without its end");
      pos_ = end + 3;
    }
  }
  // Reads "<name ...>" or "<name/>"; `selfClosing` tells which. Attributes
  // are skipped (the plist element's version is not checked).
  bool openTag(std::string& name, bool& selfClosing) {
    if (!skipMisc()) return false;
    if (pos_ >= s_.size() || s_[pos_] != '<') return bad("expected an element");
    const std::size_t end = s_.find('>', pos_);
    if (end == std::string_view::npos) return bad("element without '>'");
    std::string_view inner = s_.substr(pos_ + 1, end - pos_ - 1);
    if (inner.empty() || inner[0] == '/') return bad("unexpected closing element");
    // For "<real/>" inner is "real/": the slash is noted and dropped. For "<plist version=...>"
    // the name ends at the first blank.
    selfClosing = inner.back() == '/';
    if (selfClosing) inner.remove_suffix(1);
    const std::size_t sp = inner.find_first_of(" \t\r\n");
    name = std::string(inner.substr(0, sp));
    if (name.empty()) return bad("element without a name");
    pos_ = end + 1;
    return true;
  }
  // The match is exact, so "</key >" is refused. Comments before the closing tag are skipped.
  bool closeTag(const std::string& name) {
    if (!skipMisc()) return false;
    const std::string want = "</" + name + ">";
    if (!startsWith(want)) return bad("expected " + want);
    pos_ += want.size();
    return true;
  }
  // Character data up to the next '<', entities decoded.
  bool textUntilTag(std::string& out) {
    const std::size_t end = s_.find('<', pos_);
    if (end == std::string_view::npos) return bad("text without its closing element");
    std::string_view raw = s_.substr(pos_, end - pos_);
    pos_ = end;
    out.clear();
    // One pass, and decoded characters are not scanned again: "&amp;lt;" yields the text "&lt;",
    // not "<". Blanks are kept as they stand.
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const std::size_t semi = raw.find(';', i);
      if (semi == std::string_view::npos) return bad("'&' without ';'");
      const std::string_view ent = raw.substr(i + 1, semi - i - 1);
      if (ent == "amp")
        out += '&';
      else if (ent == "lt")
        out += '<';
      else if (ent == "gt")
        out += '>';
      else if (ent == "quot")
        out += '"';
      else if (ent == "apos")
        out += '\'';
      else if (ent.size() > 1 && ent[0] == '#') {
        const bool hex = ent[1] == 'x';
        const std::string digits(ent.substr(hex ? 2 : 1));
        char* stop = nullptr;
        const unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
        // "&#65;" and "&#x41;" both give "A". Zero, values above 0x10FFFF and the surrogate range
        // are refused, as none of them may end up in the UTF-8 text.
        if (digits.empty() || *stop != '\0' || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
          return bad("bad character reference");
        appendUtf8(out, static_cast<char32_t>(cp));
      } else {
        return bad("unknown entity &" + std::string(ent) + ";");
      }
      i = semi;
    }
    return true;
  }
  bool number(const std::string& raw, bool integer, double& out) {
    std::size_t b = raw.find_first_not_of(" \t\r\n");
    std::size_t e = raw.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return bad("empty number");
    const std::string t = raw.substr(b, e - b + 1);
    char* stop = nullptr;
    // strtoll sets errno on overflow but never clears it, so a stale ERANGE would refuse a good
    // number.
    errno = 0;
    if (integer) {
      const long long v = std::strtoll(t.c_str(), &stop, 10);
      // The whole trimmed text must be consumed: "1.5" in an <integer> stops at the dot and fails.
      if (*stop != '\0' || errno == ERANGE) return bad("\"" + t + "\" is not an integer");
      out = static_cast<double>(v);
    } else {
      out = std::strtod(t.c_str(), &stop);
      if (*stop != '\0' || !std::isfinite(out)) return bad("\"" + t + "\" is not a finite real number");
    }
    return true;
  }
  bool value(PlistValue& out) {
    std::string tag;
    bool selfClosing = false;
    if (!openTag(tag, selfClosing)) return false;
    if (tag == "true" || tag == "false") {
      if (!selfClosing) {
        // <true></true> is accepted as well.
        if (!closeTag(tag)) return false;
      }
      out = tag == "true";
      return true;
    }
    if (tag != "real" && tag != "integer" && tag != "string") return bad("unsupported value <" + tag + ">");
    std::string body;
    // A self-closing element leaves body empty: <string/> is an empty text, while <real/> and
    // <integer/> fail in number() as empty.
    if (!selfClosing) {
      if (!textUntilTag(body) || !closeTag(tag)) return false;
    }
    if (tag == "string") {
      out = body;
      return true;
    }
    double v = 0;
    if (!number(body, tag == "integer", v)) return false;
    out = v;
    return true;
  }
  bool dictBody(PlistDict& dict) {
    for (;;) {
      if (!skipMisc()) return false;
      // Must be tested before openTag, which treats any closing element as an error.
      if (startsWith("</dict>")) {
        pos_ += 7;
        return true;
      }
      std::string tag;
      bool selfClosing = false;
      if (!openTag(tag, selfClosing)) return false;
      if (tag != "key" || selfClosing) return bad("expected <key> in <dict>");
      std::string key;
      if (!textUntilTag(key) || !closeTag("key")) return false;
      PlistValue v;
      if (!value(v)) return false;
      if (dict.count(key)) return bad("key \"" + key + "\" appears twice");
      if (dict.size() >= kMaxKeys) return bad("too many keys");
      dict.emplace(std::move(key), std::move(v));
    }
  }
  bool document(PlistDict& dict) {
    // Only blanks may precede the declaration. After a comment, "<?xml" would be read as an
    // element and refused as not being <plist>.
    skipSpace();
    if (startsWith("<?xml")) {
      const std::size_t end = s_.find("?>", pos_);
      if (end == std::string_view::npos) return bad("XML declaration without its end");
      pos_ = end + 2;
    }
    if (!skipMisc()) return false;
    if (startsWith("<!DOCTYPE")) {
      const std::size_t end = s_.find('>', pos_);
      if (end == std::string_view::npos) return bad("DOCTYPE without its end");
      pos_ = end + 1;
    }
    std::string tag;
    bool selfClosing = false;
    if (!openTag(tag, selfClosing)) return false;
    if (tag != "plist" || selfClosing) return bad("the document is not a <plist>");
    if (!openTag(tag, selfClosing)) return false;
    if (tag != "dict") return bad("the plist does not hold a <dict>");
    // <dict/> is a valid empty dict; dictBody must not run for it, as it would wait for a </dict>
    // that never comes.
    if (!selfClosing && !dictBody(dict)) return false;
    if (!closeTag("plist")) return false;
    if (!skipMisc()) return false;
    if (pos_ != s_.size()) return bad("text after </plist>");
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::optional<PlistDict> parsePlist(std::string_view text, std::string* error) {
  // The number checks work on C strings and take a NUL as the end of the digits. With NULs refused
  // here, reaching '\0' there means that the whole text was read.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    if (error) {
      const std::string_view before = text.substr(0, nul);
      *error = "line " + std::to_string(1 + std::count(before.begin(), before.end(), '\n')) + ": NUL byte in the text";
    }
    return std::nullopt;
  }
  return Reader(text).run(error);
}

}  // namespace eng
