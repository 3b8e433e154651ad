// Block deciphering: known answers, round trips against the builder's
// enciphering, and the tail rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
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

// Known answers with non-zero keys, made by an independent reference written
// from the published algorithms (fixtures/cipher/reference.py). Swapping two
// key words, or the halves of a block, in both the reader and the builder
// passes a round trip but not these.
namespace {

struct Vector {
  int line = 0;
  bool buffer = false;
  bool xxtea = false;
  int32_t key[4] = {};
  bool tail = false;
  std::string table;
  Bytes plain;
  Bytes cipher;
};

Bytes fromHex(const std::string& hex) {
  Bytes out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<Vector> loadVectors() {
  std::ifstream in(std::string(NPK_FIXTURE_DIR) + "/cipher/vectors.txt");
  std::vector<Vector> out;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    Vector v;
    v.line = line;
    std::string kind, cipher, k[4], tail, plain, ciphered;
    words >> kind >> cipher >> k[0] >> k[1] >> k[2] >> k[3];
    v.buffer = kind == "buffer";
    if (v.buffer) words >> tail >> v.table;
    words >> plain >> ciphered;
    v.xxtea = cipher == "xxtea";
    for (int i = 0; i < 4; ++i) v.key[i] = static_cast<int32_t>(std::stoul(k[i], nullptr, 16));
    v.tail = tail == "1";
    v.plain = fromHex(plain);
    v.cipher = fromHex(ciphered);
    out.push_back(std::move(v));
  }
  return out;
}

std::string buildTable(bool xxtea) {
  const uint8_t tea[7] = {NPK_SETTINGS_TEA_TAIL};
  const uint8_t xx[7] = {NPK_SETTINGS_XXTEA_TAIL};
  const uint8_t* t = xxtea ? xx : tea;
  return std::string(t, t + 7);
}

TEST(NpkCrypt, IndependentKnownAnswersWithNonZeroKeys) {
  const std::vector<Vector> vectors = loadVectors();
  ASSERT_FALSE(vectors.empty()) << "cannot read fixtures/cipher/vectors.txt";
  bool anyBuffer = false;
  for (const Vector& v : vectors) {
    SCOPED_TRACE(testing::Message() << "vectors.txt line " << v.line);
    if (!v.buffer) {
      ASSERT_EQ(v.plain.size(), 8u);
      Bytes block = v.cipher;
      v.xxtea ? xxtea_decode(block.data(), v.key) : tea_decode(block.data(), v.key);
      EXPECT_EQ(block, v.plain);
      v.xxtea ? npkpack::xxteaEncode(block.data(), v.key) : npkpack::teaEncode(block.data(), v.key);
      EXPECT_EQ(block, v.cipher);
      continue;
    }
    // Tail bytes depend on the tail tables, which a build may change.
    if (v.table != buildTable(v.xxtea)) continue;
    anyBuffer = true;
    Bytes buf = v.cipher;
    (v.xxtea ? xxtea_decode_buffer : tea_decode_buffer)(buf.data(), buf.size(), v.key, v.tail);
    EXPECT_EQ(buf, v.plain);
    (v.xxtea ? npkpack::xxteaEncodeBuffer : npkpack::teaEncodeBuffer)(buf.data(), buf.size(), v.key, v.tail);
    EXPECT_EQ(buf, v.cipher);
  }
  if (!anyBuffer) GTEST_SKIP() << "this build's tail tables differ from the ones the buffer vectors were made with";
}

// A third reading of the ciphers, straight from the published encryption
// rounds, for random keys.
void referenceEncrypt(bool xxtea, uint8_t* block, const int32_t* key) {
  uint32_t k[4];
  for (int i = 0; i < 4; ++i) k[i] = static_cast<uint32_t>(key[i]);
  uint32_t v0 = npk_detail::loadWord(block), v1 = npk_detail::loadWord(block + 4), sum = 0;
  for (int round = 0; round < 32; ++round) {
    sum += npk_detail::kDelta;
    if (!xxtea) {
      v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
      v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    } else {
      const uint32_t e = (sum >> 2) & 3;
      uint32_t z = v1, y = v1;
      v0 += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[0 ^ e] ^ z));
      z = v0;
      y = v0;
      v1 += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[1 ^ e] ^ z));
    }
  }
  npk_detail::storeWord(block, v0);
  npk_detail::storeWord(block + 4, v1);
}

// Every deciphering path (one block, eight blocks side by side, the tail
// bytes, a part of a run) against the reference, for random keys and
// lengths.
TEST(NpkCrypt, RandomKeysAgreeWithTheReferenceOnEveryPath) {
  std::mt19937 rng(20240611u);
  for (int trial = 0; trial < 200; ++trial) {
    int32_t key[4];
    for (int32_t& w : key) w = static_cast<int32_t>(rng());
    const bool xxtea = trial % 2 == 1;
    const auto cipher = xxtea ? npk_detail::Cipher::Xxtea : npk_detail::Cipher::Tea;
    const size_t length = rng() % 300;
    const bool tail = rng() % 4 != 0;
    SCOPED_TRACE(testing::Message() << "trial " << trial << " length " << length << " tail " << tail);
    const Bytes plain = npktest::sampleData(length, rng(), false);

    Bytes stored = plain;
    const size_t full = length / 8 * 8;
    for (size_t i = 0; i < full; i += 8) referenceEncrypt(xxtea, stored.data() + i, key);
    if (tail) {
      for (size_t i = full; i < length; ++i) {
        const int q = static_cast<int>(length - 1 - i);
        stored[i] ^= static_cast<uint8_t>(expectedMask(xxtea, key, q));
      }
    }

    Bytes whole = stored;
    (xxtea ? xxtea_decode_buffer : tea_decode_buffer)(whole.data(), whole.size(), key, tail);
    EXPECT_EQ(whole, plain);
    Bytes byBlock = stored;
    for (size_t i = 0; i < full; i += 8) (xxtea ? xxtea_decode : tea_decode)(byBlock.data() + i, key);
    for (size_t i = full; tail && i < length; ++i)
      (xxtea ? xxtea_decode_byte : tea_decode_byte)(&byBlock[i], key, static_cast<int>(length - 1 - i));
    EXPECT_EQ(byBlock, plain);
    if (length > 0) {
      const size_t start = (rng() % (length / 8 + 1)) * 8;
      const size_t end = start + rng() % (length - start + 1);
      Bytes span(stored.begin() + long(start), stored.begin() + long(end));
      npk_detail::decodeSpan(cipher, span.data(), start, span.size(), length, key, tail);
      // Bytes of a block cut by the span's end stay as stored.
      const size_t blockEnd = std::min(end, full) / 8 * 8;
      for (size_t i = start; i < end; ++i) {
        if (i < full && i >= std::max(start, blockEnd)) continue;
        EXPECT_EQ(span[i - start], plain[i]) << "byte " << i << " of [" << start << ", " << end << ")";
      }
    }
    Bytes again = plain;
    (xxtea ? npkpack::xxteaEncodeBuffer : npkpack::teaEncodeBuffer)(again.data(), again.size(), key, tail);
    EXPECT_EQ(again, stored);
  }
}

}  // namespace
