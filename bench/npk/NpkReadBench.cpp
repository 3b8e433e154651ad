// Reading a whole package of about 20 MB of image-like data, compressed and
// enciphered, against the floor: zlib's uncompress of the same compressed
// bytes from memory. The difference is what the package costs on top of
// inflating (file reads, deciphering, bookkeeping).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NpkWriter.h"
#include "npk.h"

namespace {

// Nineteen images of 1,048,576 bytes make 19,922,944 bytes unpacked, so the unpacked_MB counter
// reads about 19.92.
constexpr int kImages = 19;
constexpr int kSide = 512;  // 512 x 512 RGBA: 1 MiB per image

// Noisy gradients with flat patches: compresses to roughly half, like the
// filtered rows of an atlas picture.
std::vector<uint8_t> image(int index) {
  std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
  // The seed depends only on the index, so each image differs from the others yet every run packs
  // the same bytes.
  uint32_t rnd = 0x12345u + uint32_t(index) * 7919u;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      rnd = rnd * 1664525u + 1013904223u;
      // Patches are 64 pixels square and every third one along a row or column is flat. For index
      // 0 the patch at (0, 0) is flat, the next two to its right are noisy, and the fourth is flat
      // again.
      const bool flat = ((x / 64) + (y / 64) + index) % 3 == 0;
      // The top three bits give 0 to 7, shifted to -4 to 3. High bits are used because the low
      // bits of such a generator repeat after short periods.
      const int noise = flat ? 0 : int(rnd >> 29) - 4;
      uint8_t* p = &px[(size_t(y) * kSide + x) * 4];
      // The mask wraps the sum into a byte: x = 255 with noise 3 in image 0 gives 258, stored as
      // 2.
      p[0] = uint8_t((x + index * 13 + noise) & 0xFF);
      p[1] = uint8_t((y + noise) & 0xFF);
      p[2] = uint8_t(((x + y) / 2 + noise) & 0xFF);
      p[3] = flat ? 255 : uint8_t(200 + (rnd >> 28));
    }
  }
  return px;
}

// Builds the package file and the in-memory streams from the same images, so that the benchmarks
// work on matching data. The file lives as long as the fixture.
struct Fixture {
  std::string path;
  std::vector<std::vector<uint8_t>> compressed;  // the same deflate streams, plain
  size_t unpackedTotal = 0;
  size_t storedTotal = 0;
  size_t largest = 0;

  Fixture() {
    std::vector<npkpack::EntitySource> entities;
    for (int i = 0; i < kImages; ++i) {
      npkpack::EntitySource e;
      e.name = "atlas" + std::to_string(i) + ".png";
      e.data = image(i);
      e.flags = NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA;
      unpackedTotal += e.data.size();
      largest = std::max(largest, e.data.size());
      // Compressed without the cipher flag, to give uncompress a plain stream. This has to come
      // before e is moved into the entity list, which takes its data away.
      compressed.push_back(npkpack::encodeEntity(e.data, NPK_ENTITY_COMPRESS_ZLIB, 27, g_npkKeyAry));
      storedTotal += compressed.back().size();
      entities.push_back(std::move(e));
    }
    npkpack::PackageOptions options;
    std::vector<uint8_t> bytes;
    std::string error;
    char name[] = "/tmp/npk-bench-XXXXXX";
    // mkstemp replaces the X's in name with a unique suffix and creates the file. The package is
    // then written by name, and the descriptor is only closed.
    int fd = mkstemp(name);
    if (fd < 0 || !npkpack::buildPackage(entities, options, bytes, error) ||
        !npkpack::writeFileAtomically(name, bytes, error)) {
      std::fprintf(stderr, "npk bench: cannot build the package: %s\n", error.c_str());
      std::abort();
    }
    ::close(fd);
    path = name;
  }
  ~Fixture() { std::remove(path.c_str()); }
};

// Built on the first call and shared by all benchmarks here. Each one calls it before its timing
// loop, so packing is never measured.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void setCounters(benchmark::State& state, const Fixture& f) {
  // Every benchmark reports its rate over unpacked bytes, even the XXTEA one, which handles only
  // the stored bytes. That keeps the rates comparable with each other.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.unpackedTotal));
  state.counters["unpacked_MB"] = double(f.unpackedTotal) / 1e6;
  state.counters["stored_MB"] = double(f.storedTotal) / 1e6;
}

void BM_NpkReadEveryEntity(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<uint8_t> buffer(f.largest);
  for (auto _ : state) {
    NPK_PACKAGE p = npk_package_open(f.path.c_str(), g_npkKeyAry);
    if (!p) {
      state.SkipWithError(npk_error_to_str(g_npkError));
      return;
    }
    for (NPK_ENTITY e = npk_package_get_first_entity(p); e; e = npk_entity_next(e)) {
      if (npk_entity_read(e, buffer.data()) != 1) {
        state.SkipWithError(npk_error_to_str(g_npkError));
        // A break rather than a return, so that the package is still closed below.
        break;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
    npk_package_close(p);
  }
  setCounters(state, f);
}
BENCHMARK(BM_NpkReadEveryEntity)->Unit(benchmark::kMillisecond);

// As the game reads: open, find, read and close for each image.
void BM_NpkOpenReadClosePerImage(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<uint8_t> buffer(f.largest);
  for (auto _ : state) {
    for (int i = 0; i < kImages; ++i) {
      NPK_PACKAGE p = npk_package_open(f.path.c_str(), g_npkKeyAry);
      std::string name = "atlas" + std::to_string(i) + ".png";
      // A failed open leaves e null too, so one check covers open, lookup and read, and the close
      // on that path must test p first.
      NPK_ENTITY e = p ? npk_package_get_entity(p, name.c_str()) : nullptr;
      if (!e || npk_entity_read(e, buffer.data()) != 1) {
        state.SkipWithError(npk_error_to_str(g_npkError));
        if (p) npk_package_close(p);
        return;
      }
      benchmark::DoNotOptimize(buffer.data());
      npk_package_close(p);
    }
  }
  setCounters(state, f);
}
BENCHMARK(BM_NpkOpenReadClosePerImage)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompressFloor(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<uint8_t> buffer(f.largest);
  for (auto _ : state) {
    for (const auto& stream : f.compressed) {
      // uncompress takes the buffer's capacity here and overwrites it with the length produced, so
      // it is set again for each stream.
      uLongf produced = buffer.size();
      if (uncompress(buffer.data(), &produced, stream.data(), stream.size()) != Z_OK) {
        state.SkipWithError("uncompress failed");
        return;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  setCounters(state, f);
}
BENCHMARK(BM_ZlibUncompressFloor)->Unit(benchmark::kMillisecond);

// The deciphering share: XXTEA over the same stored bytes, from memory.
void BM_XxteaDecipherOnly(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<uint8_t> buffer(f.largest);
  for (auto _ : state) {
    for (const auto& stream : f.compressed) {
      // Deciphering works in place, so each stream is copied first to leave the fixture's bytes
      // intact for later iterations. The copy is part of the measured time.
      std::copy(stream.begin(), stream.end(), buffer.begin());
      xxtea_decode_buffer(buffer.data(), stream.size(), g_npkKeyAry, true);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  setCounters(state, f);
}
BENCHMARK(BM_XxteaDecipherOnly)->Unit(benchmark::kMillisecond);

}  // namespace
