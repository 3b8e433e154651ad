// The vector paths of deciphering and the read that deciphers on a worker
// thread while it inflates: every path this processor has gives the bytes
// of the one-block-at-a-time code, a path forced down still reads every
// package, the worker's read equals the read without it, and damage fails
// with the same code either way.
#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "NpkTestUtil.h"

namespace {

using npk_detail::Cipher;
using npk_detail::DecipherPath;
using npktest::Bytes;
using npktest::PackageImage;

constexpr uint32_t Z = NPK_ENTITY_COMPRESS_ZLIB;
constexpr uint32_t X = NPK_ENTITY_ENCRYPT_XXTEA;
constexpr uint32_t TB = NPK_ENTITY_ENCRYPT_TEA;                       // TEA before compression
constexpr uint32_t TA = NPK_ENTITY_ENCRYPT_TEA | NPK_ENTITY_REVERSE;  // TEA after compression

constexpr DecipherPath kAllPaths[] = {DecipherPath::Plain, DecipherPath::Sse2, DecipherPath::Avx2};

std::vector<DecipherPath> availablePaths() {
  std::vector<DecipherPath> out;
  for (DecipherPath p : kAllPaths)
    if (npk_detail::decipherPathAvailable(p)) out.push_back(p);
  return out;
}

// Each test starts from, and gives back, the process's own deciphering path
// and worker threshold, and no progress callback.
class NpkPaths : public testing::Test {
 protected:
  void SetUp() override {
    path_ = npk_detail::activeDecipherPath();
    minimum_ = npk_detail::setOverlapMinimum(kNpkOverlapMinimum);
  }
  void TearDown() override {
    npk_detail::setDecipherPath(path_);
    npk_detail::setOverlapMinimum(minimum_);
    npk_disable_callback();
    npk_io_read_func(nullptr);
  }
  static void useWorker(bool on) { npk_detail::setOverlapMinimum(on ? 0 : SIZE_MAX); }

  npktest::ScratchDir dir_;

 private:
  DecipherPath path_ = DecipherPath::Plain;
  size_t minimum_ = kNpkOverlapMinimum;
};

// The reference: the single-block functions and the tail rule byte by byte.
Bytes referenceDecipher(Cipher cipher, Bytes b, const int32_t* key, bool tail) {
  const size_t full = b.size() / 8 * 8;
  for (size_t i = 0; i < full; i += 8) (cipher == Cipher::Tea ? tea_decode : xxtea_decode)(b.data() + i, key);
  for (size_t i = full; tail && i < b.size(); ++i)
    (cipher == Cipher::Tea ? tea_decode_byte : xxtea_decode_byte)(&b[i], key, static_cast<int>(b.size() - 1 - i));
  return b;
}

// Lengths around the groups of the vector paths (8, 16 and 32 blocks), with
// and without a tail that is not a whole block, and some random ones.
std::vector<size_t> pathLengths(std::mt19937& rng) {
  std::vector<size_t> lengths = {0,      1,          7,          8,          9,          8 * 15 + 7,
                                 8 * 16, 8 * 17,     8 * 16 + 3, 8 * 31 + 5, 8 * 32,     8 * 32 + 7,
                                 8 * 33, 8 * 48 + 1, 8 * 64,     8 * 64 + 6, 8 * 97 + 7, 8 * 1000 + 4};
  for (int i = 0; i < 12; ++i) lengths.push_back(rng() % 4000);
  return lengths;
}

TEST_F(NpkPaths, EveryPathEqualsTheReferenceOnRandomKeysAndLengths) {
  std::mt19937 rng(0x5EED1234u);
  for (size_t length : pathLengths(rng)) {
    int32_t key[4];
    for (int32_t& w : key) w = static_cast<int32_t>(rng());
    const Bytes stored = npktest::sampleData(length, rng(), false);
    for (Cipher cipher : {Cipher::Tea, Cipher::Xxtea}) {
      for (bool tail : {false, true}) {
        const Bytes expected = referenceDecipher(cipher, stored, key, tail);
        for (DecipherPath path : availablePaths()) {
          SCOPED_TRACE(testing::Message() << npk_detail::decipherPathName(path) << " length " << length << " "
                                          << (cipher == Cipher::Tea ? "tea" : "xxtea") << " tail " << tail);
          // The block runs straight, from an address that is not aligned.
          for (size_t misalign : {0, 1, 3}) {
            Bytes buf(misalign + length + 1, 0xA5);
            std::copy(stored.begin(), stored.end(), buf.begin() + long(misalign));
            npk_detail::decodeBlocks(cipher, path, buf.data() + misalign, length / 8, key);
            const Bytes got(buf.begin() + long(misalign), buf.begin() + long(misalign + length));
            EXPECT_EQ(got, referenceDecipher(cipher, stored, key, false)) << "misaligned by " << misalign;
            EXPECT_EQ(buf.back(), 0xA5) << "wrote past the blocks";
          }
          // The buffer functions with the path in use.
          ASSERT_EQ(npk_detail::setDecipherPath(path), path);
          Bytes buf = stored;
          (cipher == Cipher::Tea ? tea_decode_buffer : xxtea_decode_buffer)(buf.data(), buf.size(), key, tail);
          EXPECT_EQ(buf, expected);
        }
      }
    }
  }
}

TEST_F(NpkPaths, APathThisProcessorLacksFallsBackToOneItHas) {
  EXPECT_TRUE(npk_detail::decipherPathAvailable(DecipherPath::Plain));
  EXPECT_TRUE(npk_detail::decipherPathAvailable(npk_detail::widestDecipherPath()));
#if defined(__x86_64__)
  EXPECT_TRUE(npk_detail::decipherPathAvailable(DecipherPath::Sse2)) << "every x86-64 processor has SSE2";
#endif
  for (DecipherPath wanted : kAllPaths) {
    SCOPED_TRACE(npk_detail::decipherPathName(wanted));
    const DecipherPath got = npk_detail::setDecipherPath(wanted);
    EXPECT_EQ(npk_detail::activeDecipherPath(), got);
    EXPECT_TRUE(npk_detail::decipherPathAvailable(got));
    if (npk_detail::decipherPathAvailable(wanted))
      EXPECT_EQ(got, wanted);
    else
      EXPECT_LT(int(got), int(wanted));
  }
  // Asking a kernel for a path the processor lacks still deciphers right.
  const int32_t key[4] = {11, -12, 13, -14};
  const Bytes stored = npktest::sampleData(8 * 70 + 5, 4, false);
  for (DecipherPath path : kAllPaths) {
    Bytes buf = stored;
    npk_detail::decodeBlocks(Cipher::Xxtea, path, buf.data(), buf.size() / 8, key);
    EXPECT_EQ(buf, referenceDecipher(Cipher::Xxtea, stored, key, false)) << npk_detail::decipherPathName(path);
  }
}

// Entities of every flag combination, small and past the worker threshold;
// what is enciphered before inflating goes through the worker, the rest
// must be untouched by it.
std::vector<npkpack::EntitySource> mixedEntities() {
  std::vector<npkpack::EntitySource> out;
  const uint32_t flags[] = {Z | X, Z | TA, Z | X | TA, Z | X | TB, Z | TB, Z, X, TA};
  const struct {
    size_t size;
    bool compressible;
  } sizes[] = {{300, true}, {8 * 1024 + 5, false}, {40001, false}, {200003, true}};
  uint32_t n = 0;
  for (uint32_t f : flags) {
    for (const auto& s : sizes) {
      out.push_back(npktest::entity("e" + std::to_string(n), npktest::sampleData(s.size, n, s.compressible), f));
      ++n;
    }
  }
  return out;
}

struct ProgressCall {
  int kind;
  size_t done, total;
  bool operator==(const ProgressCall& o) const { return kind == o.kind && done == o.done && total == o.total; }
};
std::vector<ProgressCall> g_progress;
int recordProgress(int, int kind, const char*, size_t done, size_t total) {
  g_progress.push_back({kind, done, total});
  return 1;
}

TEST_F(NpkPaths, TheWorkersReadEqualsTheReadWithoutIt) {
  const std::vector<npkpack::EntitySource> sources = mixedEntities();
  for (int version : {24, 27}) {
    const std::string path = dir_.file("mixed" + std::to_string(version));
    npktest::writeFile(path, npktest::buildBytes(sources, version));
    npktest::OpenPackage package(path);
    ASSERT_TRUE(package) << npk_error_to_str(g_npkError);
    size_t i = 0;
    for (NPK_ENTITY e = npk_package_get_first_entity(package.get()); e; e = npk_entity_next(e), ++i) {
      SCOPED_TRACE(testing::Message() << "version " << version << " flags " << sources[i].flags << " size "
                                      << sources[i].data.size());
      npk_detail::setDecipherPath(DecipherPath::Plain);
      useWorker(false);
      Bytes plain;
      ASSERT_TRUE(npktest::readEntity(e, plain)) << npk_error_to_str(g_npkError);
      EXPECT_EQ(plain, sources[i].data);
      for (DecipherPath p : availablePaths()) {
        npk_detail::setDecipherPath(p);
        useWorker(true);
        Bytes threaded;
        ASSERT_TRUE(npktest::readEntity(e, threaded)) << npk_detail::decipherPathName(p);
        EXPECT_EQ(threaded, plain) << npk_detail::decipherPathName(p);
      }
      // With a progress callback the file is read in the promised chunks
      // on this thread, and the worker only deciphers.
      for (bool worker : {false, true}) {
        useWorker(worker);
        g_progress.clear();
        npk_enable_callback(recordProgress, 64 * 1024);
        Bytes got;
        ASSERT_TRUE(npktest::readEntity(e, got));
        npk_disable_callback();
        EXPECT_EQ(got, plain);
        std::vector<ProgressCall> expected;
        const size_t stored = npk_entity_get_packed_size(e);
        for (size_t done = 0; done < stored; done += 64 * 1024)
          expected.push_back({NPK_PROCESSTYPE_ENTITY, done, stored});
        expected.push_back({NPK_PROCESSTYPE_ENTITY, stored, stored});
        EXPECT_EQ(g_progress, expected) << "worker " << worker;
      }
    }
    EXPECT_EQ(i, sources.size());
  }
}

// A read function that fails with a permission error once the file has
// given a set number of bytes.
std::atomic<long> g_bytesBeforeFailure{-1};
long readUntilRefused(int fd, void* buf, size_t count) {
  const long left = g_bytesBeforeFailure.load();
  if (left >= 0 && count > size_t(left)) {
    if (left == 0) {
      errno = EACCES;
      return -1;
    }
    count = size_t(left);
  }
  const long n = long(::read(fd, buf, count));
  if (n > 0 && left >= 0) g_bytesBeforeFailure -= n;
  return n;
}

constexpr size_t kOffset = 0, kStored = 4, kUnpacked = 8;

struct Damage {
  const char* name;
  std::function<void(PackageImage&)> apply;
  long refuseAfter;  // bytes into the entity's data at which reading is refused, or -1
  int code;          // the read's error, or 1
};

TEST_F(NpkPaths, DamageFailsTheSameWithAndWithoutTheWorker) {
  // A long entity, so that damage falls in a later slice than the first,
  // between two others.
  const Bytes big = npktest::sampleData(1u << 20, 7, true);
  const std::vector<npkpack::EntitySource> sources = {npktest::entity("a", npktest::sampleData(999, 1, true), Z | X),
                                                      npktest::entity("big", big, Z | X),
                                                      npktest::entity("c", npktest::sampleData(5000, 2, false), X)};
  const Bytes clean = npktest::buildBytes(sources, 27);
  const size_t stored = PackageImage(clean).field(1, kStored);
  ASSERT_GT(stored, 64 * 1024u) << "the entity must span several slices";

  // Deciphered over a longer run, the stream's last bytes that were a tail
  // become part of a block and turn to garbage.
  const int intoNextEntity = stored % 8 == 0 ? 1 : NPK_ERROR_FailToDecompress;
  const Damage damages[] = {
      {"none", [](PackageImage&) {}, -1, 1},
      {"flipped bytes in the middle of the run",
       [&](PackageImage& p) {
         const size_t at = p.field(1, kOffset) + stored / 2;
         for (size_t i = 0; i < 64; ++i) p.bytes()[at + i] ^= 0x3C;
       },
       -1, NPK_ERROR_FailToDecompress},
      {"flipped byte in the check value at the end",
       [&](PackageImage& p) { p.bytes()[p.field(1, kOffset) + stored - 2] ^= 0x01; }, -1, NPK_ERROR_FailToDecompress},
      {"unpacked size one byte short", [&](PackageImage& p) { p.setField(1, kUnpacked, uint32_t(big.size() - 1)); }, -1,
       NPK_ERROR_FailToDecompress},
      {"unpacked size one byte long", [&](PackageImage& p) { p.setField(1, kUnpacked, uint32_t(big.size() + 1)); }, -1,
       NPK_ERROR_FailToDecompress},
      {"stored size cut to half the stream",
       [&](PackageImage& p) { p.setField(1, kStored, uint32_t(stored / 2 / 8 * 8)); }, -1, NPK_ERROR_FailToDecompress},
      // Bytes after the stream's end are read and ignored.
      {"stored size running into the next entity",
       [&](PackageImage& p) { p.setField(1, kStored, uint32_t(stored + 4000)); }, -1, intoNextEntity},
      {"file ends inside the run", [&](PackageImage& p) { p.bytes().resize(p.field(1, kOffset) + stored / 3); }, -1,
       NPK_ERROR_FileReadError},
      {"reading refused inside the run", [](PackageImage&) {}, long(stored * 2 / 3), NPK_ERROR_PermissionDenied},
      {"reading refused and a damaged stream", [&](PackageImage& p) { p.bytes()[p.field(1, kOffset) + 100] ^= 0xFF; },
       long(stored - 8), NPK_ERROR_PermissionDenied},
  };
  for (const Damage& d : damages) {
    PackageImage image(clean);
    d.apply(image);
    const std::string path = dir_.file("damaged");
    npktest::writeFile(path, image.bytes());
    for (bool worker : {false, true}) {
      SCOPED_TRACE(testing::Message() << d.name << ", worker " << worker);
      useWorker(worker);
      npktest::OpenPackage package(path);
      ASSERT_TRUE(package) << npk_error_to_str(g_npkError);
      NPK_ENTITY e = npk_package_get_entity(package.get(), "big");
      ASSERT_NE(e, nullptr);
      if (d.refuseAfter >= 0) {
        npk_io_read_func(readUntilRefused);
        g_bytesBeforeFailure = d.refuseAfter;
      }
      g_npkError = 0;
      Bytes got;
      const bool ok = npktest::readEntity(e, got);
      npk_io_read_func(nullptr);
      g_bytesBeforeFailure = -1;
      if (d.code == 1) {
        EXPECT_TRUE(ok) << npk_error_to_str(g_npkError);
        EXPECT_EQ(got, big);
      } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(g_npkError, d.code) << npk_error_to_str(g_npkError);
      }
      // The entities around it still read.
      Bytes other;
      EXPECT_TRUE(npktest::readEntity(npk_package_get_entity(package.get(), "a"), other));
      EXPECT_EQ(other, sources[0].data);
    }
  }
}

}  // namespace
