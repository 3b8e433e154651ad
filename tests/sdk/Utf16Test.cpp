/*
 * Table-driven checks of the two conversions between UTF-8 and UTF-16. Well-formed rows run both
 * ways, while malformed rows run only in the direction that has to repair them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/jni/Utf16.h"

namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf16Test, WellFormedTextConvertsBothWays) {
  // The embedded-zero row passes explicit lengths, because building either string from a bare
  // literal would stop at the zero.
  const Utf8Case cases[] = {
      {"empty", "", u""},
      {"ascii", "Tessary 2.1", u"Tessary 2.1"},
      {"two-byte", "caf\xC3\xA9", u"caf\u00e9"},
      {"three-byte", "\xE2\x82\xAC 1,99", u"\u20ac 1,99"},
      {"outside the basic plane", "\xF0\x9F\x8E\x89", u"\xD83C\xDF89"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(eng::utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(eng::utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(Utf16Test, MalformedUtf8BecomesReplacementCharacters) {
  // A broken sequence gives one U+FFFD for the lead and the continuation bytes behind it, so E0 80
  // AF gives one. C0 is no valid lead, so C0 and AF give one each.
  const Utf8Case cases[] = {
      {"stray continuation", "a\x80z", u"a\uFFFDz"},
      {"invalid lead", "\xFF", u"\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
      {"above the last code point", "\xF4\x90\x80\x80", u"\uFFFD"},
      {"truncated at end", "ok\xE2\x82", u"ok\uFFFD"},
      {"truncated before ascii",
       "\xF0\x9F"
       "A",
       u"\uFFFDA"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(eng::utf8ToUtf16(c.utf8), c.utf16);
  }
}

TEST(Utf16Test, UnpairedSurrogatesBecomeReplacementCharacters) {
  // Here utf16 is the input and utf8 the expected result; EF BF BD is U+FFFD in UTF-8.
  const Utf8Case cases[] = {
      {"lone high at end", "a\xEF\xBF\xBD", u"a\xD83C"},
      {"lone low", "\xEF\xBF\xBDz", u"\xDF89z"},
      {"high then ascii", "\xEF\xBF\xBDx", u"\xD83Cx"},
      {"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDF89\xD83C"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(eng::utf16ToUtf8(c.utf16), c.utf8);
  }
}

}  // namespace
