/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, joining or splitting surrogate
 * pairs and putting a replacement character where the input is malformed.
 */
#include "platform/jni/Utf16.h"

#include <cstdint>

#include "base/Utf8.h"

namespace eng {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // For U+1F600 the remainder is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower
    // ten, 0x200, give 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes, and four bytes yield
  // two.
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c0 = static_cast<unsigned char>(text[i]);
    if (c0 < 0x80) {
      out += static_cast<char16_t>(c0);
      ++i;
      continue;
    }
    // Sequence length and the smallest code point it may encode (overlong
    // forms are malformed).
    std::size_t len = 0;
    char32_t cp = 0, minimum = 0;
    if (c0 >= 0xC2 && c0 <= 0xDF) {
      len = 2;
      cp = c0 & 0x1F;
      minimum = 0x80;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
      len = 3;
      cp = c0 & 0x0F;
      minimum = 0x800;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
      len = 4;
      cp = c0 & 0x07;
      minimum = 0x10000;
    }
    // Counts the bytes consumed, starting with the lead. In E2 82 41 the loop stops at 41 with
    // used at 2, so the output is one replacement followed by "A".
    std::size_t used = 1;
    bool ok = len != 0;
    while (ok && used < len) {
      if (i + used >= n || !isContinuation(static_cast<unsigned char>(text[i + used]))) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + used]) & 0x3F);
      ++used;
    }
    // Rejects sequences that are well formed in shape only: E0 80 80 decodes to 0, below its
    // minimum of 0x800, and ED A0 80 decodes to the surrogate 0xD800.
    if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      appendUtf16(out, cp);
      i += len;
    } else {
      // One replacement for the lead byte and the continuation bytes read so
      // far; the next byte starts afresh.
      out += static_cast<char16_t>(kReplacement);
      i += used;
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      // Only a high unit directly followed by a low one forms a pair. D83D DE00 gives 0x10000 +
      // 0xF400 + 0x200 = 0x1F600, and the extra increment skips the low unit.
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        const char32_t cp =
            0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
        appendUtf8(out, cp);
        ++i;
      } else {
        appendUtf8(out, kReplacement);
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace eng
