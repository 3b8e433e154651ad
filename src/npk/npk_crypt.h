#pragma once
#include <cstddef>
#include <cstdint>

// Block deciphering for resource packages: TEA and XXTEA on 8-byte blocks
// under a 128-bit key (four 32-bit words), plus the tail mixing that covers
// the bytes after the last full block. A block is two little-endian words.
// The tail tables are build settings (npk_settings.h), shared with the
// package builder.

// Deciphers one 8-byte block in place.
void tea_decode(uint8_t* block, const int32_t* key);
void xxtea_decode(uint8_t* block, const int32_t* key);

// Undoes the tail mixing of one byte at tail position 0..6. The mixing is its
// own inverse, so the builder uses the same functions to apply it.
void tea_decode_byte(uint8_t* byte, const int32_t* key, int position);
void xxtea_decode_byte(uint8_t* byte, const int32_t* key, int position);

// Deciphers every full block of buf from its start; when tail is true the
// length % 8 trailing bytes are tail-mixed too, else left as they are.
void tea_decode_buffer(uint8_t* buf, size_t length, const int32_t* key, bool tail);
void xxtea_decode_buffer(uint8_t* buf, size_t length, const int32_t* key, bool tail);

namespace npk_detail {

// Little-endian 32-bit words, as the package stores them; shared with the
// package builder.
inline uint32_t loadWord(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void storeWord(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
// The TEA and XXTEA round constant and XXTEA's mixing function.
inline constexpr uint32_t kDelta = 0x9E3779B9u;
inline uint32_t mx(uint32_t z, uint32_t y, uint32_t sum, uint32_t p, uint32_t e, const uint32_t* k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

enum class Cipher { Tea, Xxtea };

// The byte mixed into a tail byte at position 0..6 for this key and cipher.
uint8_t tailMask(Cipher cipher, const int32_t* key, int position);

// Deciphers the part [spanStart, spanStart + spanLength) of a stored run of
// totalLength bytes held in span; spanStart is a multiple of 8. Full blocks
// of the run inside the span are deciphered, and its tail bytes (when tail is
// true) with the positions they have in the whole run. This lets a partial
// read decipher only the blocks it needs.
void decodeSpan(Cipher cipher, uint8_t* span, size_t spanStart, size_t spanLength, size_t totalLength,
                const int32_t* key, bool tail);

// Ways of deciphering runs of full blocks, all giving the same bytes. Plain
// is portable code and the reference; the others keep the first and second
// words of 16 (Sse2) or 32 (Avx2) blocks in separate vector registers and
// run the cipher's rounds on all of them at once. Every vector operation
// stays inside 128-bit lanes.
enum class DecipherPath { Plain, Sse2, Avx2 };

const char* decipherPathName(DecipherPath path);
// Whether this processor (and its operating system) runs the path.
bool decipherPathAvailable(DecipherPath path);
// The widest path available here.
DecipherPath widestDecipherPath();
// The path deciphering uses; the widest available one unless set.
DecipherPath activeDecipherPath();
// Makes path the one deciphering uses, or the widest available one below it
// when this processor lacks it. Returns the path now in use.
DecipherPath setDecipherPath(DecipherPath path);

// Deciphers count consecutive full blocks in place with the given path (one
// this processor lacks gives way to the widest available one below it).
void decodeBlocks(Cipher cipher, DecipherPath path, uint8_t* blocks, size_t count, const int32_t* key);

// The vector kernels: each deciphers the largest multiple of its group of
// blocks (16 for Sse2, 32 for Avx2) not above count and returns how many
// blocks it did. Only to be called when the path is available.
size_t decodeBlocksSse2(Cipher cipher, uint8_t* blocks, size_t count, const uint32_t* key);
size_t decodeBlocksAvx2(Cipher cipher, uint8_t* blocks, size_t count, const uint32_t* key);
bool cpuHasSse2();
bool cpuHasAvx2();

}  // namespace npk_detail
