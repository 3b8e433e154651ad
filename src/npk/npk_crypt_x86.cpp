// The vector paths of block deciphering on x86: SSE2 over 16 blocks and
// AVX2 over 32, chosen at run time. Each function carries the instruction
// set it uses as an attribute, so the rest of the build keeps the baseline
// and runs on any x86-64 processor.
#include "npk_crypt.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NPK_X86 1
#endif

namespace npk_detail {

#ifdef NPK_X86

namespace {

constexpr uint32_t kStartSum = 0xC6EF3720u;  // 32 * kDelta, wrapped
// Four vectors of each word per group: enough independent work to hide the
// latency of every round, few enough to stay in the 16 vector registers.
constexpr size_t kGroupVectors = 4;

}  // namespace

#define NPK_LANES_FN(name) name##Sse2
#define NPK_LANES_TARGET __attribute__((target("sse2")))
#define NPK_V __m128i
#define NPK_VBYTES 16
#define NPK_LOADU(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define NPK_STOREU(p, v) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v)
#define NPK_SET1(x) _mm_set1_epi32(static_cast<int>(x))
#define NPK_ADD(a, b) _mm_add_epi32(a, b)
#define NPK_SUB(a, b) _mm_sub_epi32(a, b)
#define NPK_XOR(a, b) _mm_xor_si128(a, b)
#define NPK_SHL(v, n) _mm_slli_epi32(v, n)
#define NPK_SHR(v, n) _mm_srli_epi32(v, n)
#define NPK_SWAP_MIDDLE(v) _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0))
#define NPK_UNPACK_LO(a, b) _mm_unpacklo_epi64(a, b)
#define NPK_UNPACK_HI(a, b) _mm_unpackhi_epi64(a, b)
#include "npk_crypt_lanes.inc"
#undef NPK_LANES_FN
#undef NPK_LANES_TARGET
#undef NPK_V
#undef NPK_VBYTES
#undef NPK_LOADU
#undef NPK_STOREU
#undef NPK_SET1
#undef NPK_ADD
#undef NPK_SUB
#undef NPK_XOR
#undef NPK_SHL
#undef NPK_SHR
#undef NPK_SWAP_MIDDLE
#undef NPK_UNPACK_LO
#undef NPK_UNPACK_HI

#define NPK_LANES_FN(name) name##Avx2
#define NPK_LANES_TARGET __attribute__((target("avx2")))
#define NPK_V __m256i
#define NPK_VBYTES 32
#define NPK_LOADU(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
#define NPK_STOREU(p, v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v)
#define NPK_SET1(x) _mm256_set1_epi32(static_cast<int>(x))
#define NPK_ADD(a, b) _mm256_add_epi32(a, b)
#define NPK_SUB(a, b) _mm256_sub_epi32(a, b)
#define NPK_XOR(a, b) _mm256_xor_si256(a, b)
#define NPK_SHL(v, n) _mm256_slli_epi32(v, n)
#define NPK_SHR(v, n) _mm256_srli_epi32(v, n)
#define NPK_SWAP_MIDDLE(v) _mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0))
#define NPK_UNPACK_LO(a, b) _mm256_unpacklo_epi64(a, b)
#define NPK_UNPACK_HI(a, b) _mm256_unpackhi_epi64(a, b)
#include "npk_crypt_lanes.inc"
#undef NPK_LANES_FN
#undef NPK_LANES_TARGET
#undef NPK_V
#undef NPK_VBYTES
#undef NPK_LOADU
#undef NPK_STOREU
#undef NPK_SET1
#undef NPK_ADD
#undef NPK_SUB
#undef NPK_XOR
#undef NPK_SHL
#undef NPK_SHR
#undef NPK_SWAP_MIDDLE
#undef NPK_UNPACK_LO
#undef NPK_UNPACK_HI

bool cpuHasSse2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
}

bool cpuHasAvx2() {
  // The compiler's check covers the operating system saving the wide
  // registers too, not only the processor's feature bit.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

size_t decodeBlocksSse2(Cipher cipher, uint8_t* blocks, size_t count, const uint32_t* key) {
  const size_t groups = count / kGroupBlocksSse2;
  return cipher == Cipher::Tea ? teaGroupsSse2(blocks, groups, key) : xxteaGroupsSse2(blocks, groups, key);
}

size_t decodeBlocksAvx2(Cipher cipher, uint8_t* blocks, size_t count, const uint32_t* key) {
  const size_t groups = count / kGroupBlocksAvx2;
  return cipher == Cipher::Tea ? teaGroupsAvx2(blocks, groups, key) : xxteaGroupsAvx2(blocks, groups, key);
}

#else  // no vector paths on this processor family yet

bool cpuHasSse2() {
  return false;
}
bool cpuHasAvx2() {
  return false;
}
size_t decodeBlocksSse2(Cipher, uint8_t*, size_t, const uint32_t*) {
  return 0;
}
size_t decodeBlocksAvx2(Cipher, uint8_t*, size_t, const uint32_t*) {
  return 0;
}

#endif

}  // namespace npk_detail
