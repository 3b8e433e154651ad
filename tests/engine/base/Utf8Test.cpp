/*
 * Checks UTF-8 encoding and validation together: code points of one to four bytes are encoded,
 * compared with known bytes and passed to the validator, which must also refuse malformed
 * sequences.
 */
#include <gtest/gtest.h>

#include "base/Utf8.h"

namespace {

TEST(Utf8Test, EncodesEachLength) {
  struct Case {
    char32_t cp;
    const char* bytes;
  };
  // U+00E9 shows the split: its top bits 00011 go into C3 and its low six bits 101001 into A9. The
  // last entry is the highest code point Unicode allows.
  const Case cases[] = {{U'A', "A"},
                        {0xE9, "\xC3\xA9"},
                        {0x20AC, "\xE2\x82\xAC"},
                        {0x1F389, "\xF0\x9F\x8E\x89"},
                        {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const Case& c : cases) {
    std::string out;
    eng::appendUtf8(out, c.cp);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_TRUE(eng::isValidUtf8(out));
  }
}

TEST(Utf8Test, RejectsMalformedText) {
  const char* bad[] = {
      "\x80",              // lone continuation
      "\xC3",              // cut short
      "\xE2\x82",          // cut short
      "\xC0\xAF",          // overlong slash
      "\xE0\x80\xAF",      // overlong
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xFF",
      "ok\xC3(",
  };
  for (const char* s : bad) EXPECT_FALSE(eng::isValidUtf8(s)) << s;
  EXPECT_TRUE(eng::isValidUtf8(""));
  EXPECT_TRUE(eng::isValidUtf8("caf\xC3\xA9 [{\"id\":1000}]"));
}

}  // namespace
