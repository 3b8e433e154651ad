// Block deciphering: known answers, round trips against the builder's
// enciphering, and the tail rule.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "NpkTestUtil.h"
#include "npk_crypt.h"
#include "npk_settings.h"

namespace {

using npktest::Bytes;

void putWords(uint8_t* block, uint32_t a, uint32_t b) {
  npktest::Bytes tmp(8);
  npktest::set32(tmp, 0, a);
  npktest::set32(tmp, 4, b);
  std::memcpy(block, tmp.data(), 8);
}

std::pair<uint32_t, uint32_t> words(const uint8_t* block) {
  Bytes tmp(block, block + 8);
  return {npktest::get32(tmp, 0), npktest::get32(tmp, 4)};
}

struct KnownAnswer {
  const char* name;
  bool xxtea;
  std::array<int32_t, 4> key;
  uint32_t plain[2];
  uint32_t cipher[2];
};

// Published vectors: TEA with the all-zero key and block, and two-word XXTEA
// (Corrected Block TEA) with the all-zero key and block.
const KnownAnswer kKnownAnswers[] = {
    {"tea zero", false, {0, 0, 0, 0}, {0, 0}, {0x41EA3A0Au, 0x94BAA940u}},
    {"xxtea zero", true, {0, 0, 0, 0}, {0, 0}, {0x053704ABu, 0x575D8C80u}},
};

TEST(NpkCrypt, KnownAnswersDecipherAndEncipher) {
  for (const KnownAnswer& k : kKnownAnswers) {
    SCOPED_TRACE(k.name);
    uint8_t block[8];
    putWords(block, k.cipher[0], k.cipher[1]);
    if (k.xxtea)
      xxtea_decode(block, k.key.data());
    else
      tea_decode(block, k.key.data());
    EXPECT_EQ(words(block), std::make_pair(k.plain[0], k.plain[1]));

    if (k.xxtea)
      npkpack::xxteaEncode(block, k.key.data());
    else
      npkpack::teaEncode(block, k.key.data());
    EXPECT_EQ(words(block), std::make_pair(k.cipher[0], k.cipher[1]));
  }
}

// Keys with and without the top bit, so the signed remainders differ.
const std::array<int32_t, 4> kKeys[] = {
    {0, 0, 0, 0},
    {1, 2, 3, 4},
    {-1, -1, -1, -1},
    {static_cast<int32_t>(0x80000000u), 0x7FFFFFFF, -255, 255},
    {static_cast<int32_t>(0xDEADBEEFu), 0x01234567, static_cast<int32_t>(0x89ABCDEFu), -2},
};

TEST(NpkCrypt, BlocksRoundTripAndActuallyChange) {
  for (const auto& key : kKeys) {
    for (bool xxtea : {false, true}) {
      Bytes plain = npktest::sampleData(8, static_cast<uint32_t>(key[0]) ^ 77u, false);
      Bytes block = plain;
      if (xxtea) {
        npkpack::xxteaEncode(block.data(), key.data());
        EXPECT_NE(block, plain);
        xxtea_decode(block.data(), key.data());
      } else {
        npkpack::teaEncode(block.data(), key.data());
        EXPECT_NE(block, plain);
        tea_decode(block.data(), key.data());
      }
      EXPECT_EQ(block, plain) << "xxtea=" << xxtea;
    }
  }
}

TEST(NpkCrypt, TeaAndXxteaDiffer) {
  uint8_t a[8] = {}, b[8] = {};
  const int32_t key[4] = {1, 2, 3, 4};
  tea_decode(a, key);
  xxtea_decode(b, key);
  EXPECT_NE(std::memcmp(a, b, 8), 0);
}

// The byte mixed into a tail byte, computed from the rule itself: the tail
// table entry and the low 8 bits of the truncated remainder of the key word.
uint8_t expectedMask(bool xxtea, const int32_t* key, int q) {
  static const uint8_t tea[7] = {NPK_SETTINGS_TEA_TAIL};
  static const uint8_t xx[7] = {NPK_SETTINGS_XXTEA_TAIL};
  int64_t word = key[q % 4];
  int64_t remainder = word - (word / 255) * 255;  // sign of the dividend
  return static_cast<uint8_t>((xxtea ? xx : tea)[q] ^ static_cast<uint8_t>(remainder & 0xFF));
}

TEST(NpkCrypt, TailTablesArePrintableSettings) {
  const uint8_t tables[2][7] = {{NPK_SETTINGS_TEA_TAIL}, {NPK_SETTINGS_XXTEA_TAIL}};
  for (const auto& table : tables)
    for (uint8_t c : table) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
}

// Every length up to 15, and longer runs that the buffer functions decipher
// several blocks at a time (with a remainder of single blocks and a tail).
std::vector<size_t> bufferLengths() {
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 15; ++n) lengths.push_back(n);
  for (size_t n : {63, 64, 65, 72, 127, 200, 1003}) lengths.push_back(n);
  return lengths;
}

TEST(NpkCrypt, BufferTailRuleForEveryShortLength) {
  const int32_t key[4] = {static_cast<int32_t>(0x9ABCDEF0u), 1000, -7, 0x12345678};
  for (bool xxtea : {false, true}) {
    for (size_t length : bufferLengths()) {
      for (bool tail : {false, true}) {
        SCOPED_TRACE(testing::Message() << "xxtea=" << xxtea << " length=" << length << " tail=" << tail);
        const Bytes stored = npktest::sampleData(length, static_cast<uint32_t>(length), false);
        Bytes buf = stored;
        if (xxtea)
          xxtea_decode_buffer(buf.data(), buf.size(), key, tail);
        else
          tea_decode_buffer(buf.data(), buf.size(), key, tail);

        Bytes expected = stored;
        const size_t full = length / 8 * 8;
        for (size_t i = 0; i < full; i += 8) {
          if (xxtea)
            xxtea_decode(expected.data() + i, key);
          else
            tea_decode(expected.data() + i, key);
        }
        const size_t t = length - full;
        // The first tail byte has position t - 1, the last position 0.
        if (tail)
          for (size_t i = 0; i < t; ++i) expected[full + i] ^= expectedMask(xxtea, key, static_cast<int>(t - 1 - i));
        EXPECT_EQ(buf, expected);

        // The builder's enciphering undoes it exactly.
        if (xxtea)
          npkpack::xxteaEncodeBuffer(buf.data(), buf.size(), key, tail);
        else
          npkpack::teaEncodeBuffer(buf.data(), buf.size(), key, tail);
        EXPECT_EQ(buf, stored);
      }
    }
  }
}

TEST(NpkCrypt, NegativeKeyWordsMixInTheirSignedRemainder) {
  struct Case {
    int32_t word;
    uint8_t low8;
  } const cases[] = {
      {-1, 0xFF},    // remainder -1
      {-255, 0x00},  // remainder 0
      {-256, 0xFF},  // remainder -1
      {-300, 0xD3},  // remainder -45
      {254, 0xFE},   // remainder 254
      // -2147483648 = -8421504 * 255 - 128: remainder -128.
      {static_cast<int32_t>(0x80000000u), 0x80},
  };
  static const uint8_t tea[7] = {NPK_SETTINGS_TEA_TAIL};
  static const uint8_t xx[7] = {NPK_SETTINGS_XXTEA_TAIL};
  for (const Case& c : cases) {
    for (int q = 0; q < 7; ++q) {
      const int32_t key[4] = {c.word, c.word, c.word, c.word};
      uint8_t b = 0;
      tea_decode_byte(&b, key, q);
      EXPECT_EQ(b, tea[q] ^ c.low8) << c.word << " q=" << q;
      b = 0;
      xxtea_decode_byte(&b, key, q);
      EXPECT_EQ(b, xx[q] ^ c.low8) << c.word << " q=" << q;
      // Its own inverse.
      xxtea_decode_byte(&b, key, q);
      EXPECT_EQ(b, 0);
    }
  }
}

TEST(NpkCrypt, PositionPicksTheKeyWord) {
  const int32_t key[4] = {1, 2, 3, 4};
  static const uint8_t tea[7] = {NPK_SETTINGS_TEA_TAIL};
  for (int q = 0; q < 7; ++q) {
    uint8_t b = 0;
    tea_decode_byte(&b, key, q);
    EXPECT_EQ(b, tea[q] ^ uint8_t(key[q % 4])) << q;
  }
}

}  // namespace

namespace {

TEST(NpkCrypt, SpanDeciphersLikeTheWholeRun) {
  // Any block-aligned part of a run deciphers as the same bytes of the
  // whole run, tail included.
  const int32_t key[4] = {5, -6, 7, static_cast<int32_t>(0xFFFF0000u)};
  const Bytes stored = npktest::sampleData(205, 3, false);
  for (auto cipher : {npk_detail::Cipher::Tea, npk_detail::Cipher::Xxtea}) {
    Bytes whole = stored;
    npk_detail::decodeSpan(cipher, whole.data(), 0, whole.size(), whole.size(), key, true);
    for (size_t start : {0, 8, 64, 136, 200}) {
      for (size_t end : {start + 8, start + 72, size_t(205)}) {
        if (end > 205 || end <= start) continue;
        if (end != 205 && end > 200) continue;  // a span ends on a block or the run's end
        Bytes span(stored.begin() + long(start), stored.begin() + long(end));
        npk_detail::decodeSpan(cipher, span.data(), start, span.size(), stored.size(), key, true);
        EXPECT_EQ(span, Bytes(whole.begin() + long(start), whole.begin() + long(end)))
            << "[" << start << ", " << end << ")";
      }
    }
  }
}

}  // namespace
