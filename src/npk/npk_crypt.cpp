#include "npk_crypt.h"

#include <atomic>

#include "npk_settings.h"

namespace {

using npk_detail::kDelta;
using npk_detail::loadWord;
using npk_detail::mx;
using npk_detail::storeWord;

constexpr uint32_t kStartSum = 0xC6EF3720u;  // 32 * kDelta, wrapped

constexpr uint8_t kTeaTail[7] = {NPK_SETTINGS_TEA_TAIL};
constexpr uint8_t kXxteaTail[7] = {NPK_SETTINGS_XXTEA_TAIL};

// The rounds need unsigned words, whose shifts and wraparound are well defined. tailMask takes the
// signed key instead, because its remainder depends on the sign.
void unsignedKey(const int32_t* key, uint32_t* k) {
  for (int i = 0; i < 4; ++i) k[i] = static_cast<uint32_t>(key[i]);
}

// Blocks are independent and every block of a run uses the same sums and
// key words, so deciphering several side by side lets the compiler use
// vector registers. Same result as one block at a time. This is the plain
// path, for processors without one of the vector paths.
constexpr size_t kLanes = 8;

void teaDecodeLanes(uint8_t* blocks, const uint32_t* k) {
  uint32_t a[kLanes], b[kLanes];
  for (size_t i = 0; i < kLanes; ++i) {
    a[i] = loadWord(blocks + 8 * i);
    b[i] = loadWord(blocks + 8 * i + 4);
  }
  // Unsigned wraparound brings sum to exactly zero after 32 rounds, which ends the loop. Within a
  // round b must be restored first, because the step for a uses the new b.
  for (uint32_t sum = kStartSum; sum != 0; sum -= kDelta) {
    for (size_t i = 0; i < kLanes; ++i) {
      b[i] -= ((a[i] << 4) + k[2]) ^ (a[i] + sum) ^ ((a[i] >> 5) + k[3]);
      a[i] -= ((b[i] << 4) + k[0]) ^ (b[i] + sum) ^ ((b[i] >> 5) + k[1]);
    }
  }
  for (size_t i = 0; i < kLanes; ++i) {
    storeWord(blocks + 8 * i, a[i]);
    storeWord(blocks + 8 * i + 4, b[i]);
  }
}

void xxteaDecodeLanes(uint8_t* blocks, const uint32_t* k) {
  uint32_t a[kLanes], b[kLanes];
  for (size_t i = 0; i < kLanes; ++i) {
    a[i] = loadWord(blocks + 8 * i);
    b[i] = loadWord(blocks + 8 * i + 4);
  }
  for (uint32_t sum = kStartSum; sum != 0; sum -= kDelta) {
    const uint32_t e = (sum >> 2) & 3;
    const uint32_t k1 = k[1 ^ e], k0 = k[0 ^ e];
    for (size_t i = 0; i < kLanes; ++i) {
      uint32_t z = a[i];
      // This is mx written out for a two-word block, where both neighbours of a word are the same
      // other word, so z stands for y too.
      b[i] -= (((z >> 5) ^ (z << 2)) + ((z >> 3) ^ (z << 4))) ^ ((sum ^ z) + (k1 ^ z));
      z = b[i];
      a[i] -= (((z >> 5) ^ (z << 2)) + ((z >> 3) ^ (z << 4))) ^ ((sum ^ z) + (k0 ^ z));
    }
  }
  for (size_t i = 0; i < kLanes; ++i) {
    storeWord(blocks + 8 * i, a[i]);
    storeWord(blocks + 8 * i + 4, b[i]);
  }
}

}  // namespace

void tea_decode(uint8_t* block, const int32_t* key) {
  uint32_t k[4];
  unsignedKey(key, k);
  uint32_t a = loadWord(block), b = loadWord(block + 4);
  uint32_t sum = kStartSum;
  while (sum != 0) {
    b -= ((a << 4) + k[2]) ^ (a + sum) ^ ((a >> 5) + k[3]);
    a -= ((b << 4) + k[0]) ^ (b + sum) ^ ((b >> 5) + k[1]);
    sum -= kDelta;
  }
  storeWord(block, a);
  storeWord(block + 4, b);
}

void xxtea_decode(uint8_t* block, const int32_t* key) {
  uint32_t k[4];
  unsignedKey(key, k);
  uint32_t a = loadWord(block), b = loadWord(block + 4);
  uint32_t sum = kStartSum;
  while (sum != 0) {
    uint32_t e = (sum >> 2) & 3;
    b -= mx(a, a, sum, 1, e, k);
    a -= mx(b, b, sum, 0, e, k);
    sum -= kDelta;
  }
  storeWord(block, a);
  storeWord(block + 4, b);
}

namespace npk_detail {

uint8_t tailMask(Cipher cipher, const int32_t* key, int position) {
  // Positions outside 0..6 are clamped to stay inside the table, and the four key words repeat:
  // position 5 takes table entry 5 and key word 1. A key word of 300 mixes in 45, and one of -1
  // mixes in 0xFF.
  int q = position < 0 ? 0 : (position > 6 ? 6 : position);
  // Truncating division: a negative key word leaves a negative remainder,
  // whose low 8 bits are what gets mixed in.
  int32_t remainder = key[q % 4] % 255;
  uint8_t r = static_cast<uint8_t>(static_cast<uint32_t>(remainder) & 0xFFu);
  const uint8_t* table = cipher == Cipher::Tea ? kTeaTail : kXxteaTail;
  return static_cast<uint8_t>(table[q] ^ r);
}

void decodeSpan(Cipher cipher, uint8_t* span, size_t spanStart, size_t spanLength, size_t totalLength,
                const int32_t* key, bool tail) {
  const size_t fullEnd = totalLength / 8 * 8;
  const size_t tailCount = totalLength - fullEnd;
  const size_t spanEnd = spanStart + spanLength;
  const size_t blocksEnd = spanEnd < fullEnd ? spanEnd : fullEnd;
  size_t pos = spanStart;
  if (blocksEnd > spanStart) {
    const size_t count = (blocksEnd - spanStart) / 8;
    decodeBlocks(cipher, activeDecipherPath(), span, count, key);
    pos += count * 8;
  }
  if (!tail) return;
  // The first tail byte has the highest position, the last byte position 0.
  size_t from = pos > fullEnd ? pos : fullEnd;
  for (size_t i = from; i < spanEnd && i < totalLength; ++i) {
    int position = static_cast<int>(tailCount - 1 - (i - fullEnd));
    span[i - spanStart] ^= tailMask(cipher, key, position);
  }
}

namespace {

// Deciphers blocks one group of kLanes at a time, then one by one.
void decodeBlocksPlain(Cipher cipher, uint8_t* blocks, size_t count, const uint32_t* k) {
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    if (cipher == Cipher::Tea)
      teaDecodeLanes(blocks + 8 * i, k);
    else
      xxteaDecodeLanes(blocks + 8 * i, k);
  }
  const int32_t key[4] = {static_cast<int32_t>(k[0]), static_cast<int32_t>(k[1]), static_cast<int32_t>(k[2]),
                          static_cast<int32_t>(k[3])};
  for (; i < count; ++i) {
    if (cipher == Cipher::Tea)
      tea_decode(blocks + 8 * i, key);
    else
      xxtea_decode(blocks + 8 * i, key);
  }
}

// What this processor runs, found once; asking again is a load.
struct Paths {
  bool sse2 = cpuHasSse2();
  bool avx2 = sse2 && cpuHasAvx2();
};
const Paths& paths() {
  static const Paths p;
  return p;
}

DecipherPath availableAtOrBelow(DecipherPath path) {
  if (path == DecipherPath::Avx2 && !paths().avx2) path = DecipherPath::Sse2;
  if (path == DecipherPath::Sse2 && !paths().sse2) path = DecipherPath::Plain;
  return path;
}

// -1 until first use, then the DecipherPath in use.
std::atomic<int> g_activePath{-1};

}  // namespace

const char* decipherPathName(DecipherPath path) {
  switch (path) {
    case DecipherPath::Plain:
      return "plain";
    case DecipherPath::Sse2:
      return "sse2";
    case DecipherPath::Avx2:
      return "avx2";
  }
  return "unknown";
}

bool decipherPathAvailable(DecipherPath path) {
  return availableAtOrBelow(path) == path;
}

DecipherPath widestDecipherPath() {
  return availableAtOrBelow(DecipherPath::Avx2);
}

DecipherPath activeDecipherPath() {
  int path = g_activePath.load(std::memory_order_relaxed);
  if (path < 0) {
    path = static_cast<int>(widestDecipherPath());
    int unset = -1;
    // A path set meanwhile by another thread wins.
    if (!g_activePath.compare_exchange_strong(unset, path, std::memory_order_relaxed)) path = unset;
  }
  return static_cast<DecipherPath>(path);
}

DecipherPath setDecipherPath(DecipherPath path) {
  path = availableAtOrBelow(path);
  g_activePath.store(static_cast<int>(path), std::memory_order_relaxed);
  return path;
}

void decodeBlocks(Cipher cipher, DecipherPath path, uint8_t* blocks, size_t count, const int32_t* key) {
  uint32_t k[4];
  unsignedKey(key, k);
  path = availableAtOrBelow(path);
  size_t done = 0;
  // The wider kernels take whole groups; the narrower ones what is left.
  if (path == DecipherPath::Avx2) done += decodeBlocksAvx2(cipher, blocks, count, k);
  if (path != DecipherPath::Plain) done += decodeBlocksSse2(cipher, blocks + 8 * done, count - done, k);
  decodeBlocksPlain(cipher, blocks + 8 * done, count - done, k);
}

}  // namespace npk_detail

void tea_decode_byte(uint8_t* byte, const int32_t* key, int position) {
  *byte ^= npk_detail::tailMask(npk_detail::Cipher::Tea, key, position);
}

void xxtea_decode_byte(uint8_t* byte, const int32_t* key, int position) {
  *byte ^= npk_detail::tailMask(npk_detail::Cipher::Xxtea, key, position);
}

void tea_decode_buffer(uint8_t* buf, size_t length, const int32_t* key, bool tail) {
  npk_detail::decodeSpan(npk_detail::Cipher::Tea, buf, 0, length, length, key, tail);
}

void xxtea_decode_buffer(uint8_t* buf, size_t length, const int32_t* key, bool tail) {
  npk_detail::decodeSpan(npk_detail::Cipher::Xxtea, buf, 0, length, length, key, tail);
}
