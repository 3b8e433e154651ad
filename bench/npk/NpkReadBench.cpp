// Reading a whole package of about 20 MB of image-like data, compressed and
// enciphered, against the floor: zlib's uncompress of the same compressed
// bytes from memory. The difference is what the package costs on top of
// inflating (file reads, deciphering, bookkeeping). Times are wall-clock,
// since the reader deciphers on a second thread.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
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

// Reads every entity once with the given deciphering path, with or without
// the worker thread that deciphers while this one inflates.
void readEveryEntity(benchmark::State& state, const Fixture& f) {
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
        break;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
    npk_package_close(p);
  }
}

// Sets the deciphering path and the worker for one benchmark and puts the
// process's own choice back afterwards.
class ReadSettings {
 public:
  ReadSettings(benchmark::State& state, int64_t path, bool worker)
      : previousPath_(npk_detail::activeDecipherPath()),
        previousMinimum_(npk_detail::setOverlapMinimum(worker ? kNpkOverlapMinimum : SIZE_MAX)) {
    const auto wanted = static_cast<npk_detail::DecipherPath>(path);
    if (npk_detail::setDecipherPath(wanted) != wanted) state.SkipWithError("this processor lacks the path");
    state.SetLabel(std::string(npk_detail::decipherPathName(wanted)) + (worker ? " + worker" : ""));
  }
  ~ReadSettings() {
    npk_detail::setDecipherPath(previousPath_);
    npk_detail::setOverlapMinimum(previousMinimum_);
  }

 private:
  npk_detail::DecipherPath previousPath_;
  size_t previousMinimum_;
};

// The paths of deciphering, each alone and with the worker; the last one
// (the widest path with the worker) is how the game reads.
void BM_NpkReadEveryEntity(benchmark::State& state) {
  Fixture& f = fixture();
  ReadSettings settings(state, state.range(0), state.range(1) != 0);
  readEveryEntity(state, f);
  setCounters(state, f);
}
BENCHMARK(BM_NpkReadEveryEntity)
    ->ArgNames({"path", "worker"})
    ->Args({int(npk_detail::DecipherPath::Plain), 0})
    ->Args({int(npk_detail::DecipherPath::Sse2), 0})
    ->Args({int(npk_detail::DecipherPath::Avx2), 0})
    ->Args({int(npk_detail::DecipherPath::Plain), 1})
    ->Args({int(npk_detail::DecipherPath::Sse2), 1})
    ->Args({int(npk_detail::DecipherPath::Avx2), 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// As the game reads: open, find, read and close for each image.
void BM_NpkOpenReadClosePerImage(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<uint8_t> buffer(f.largest);
  for (auto _ : state) {
    for (int i = 0; i < kImages; ++i) {
      NPK_PACKAGE p = npk_package_open(f.path.c_str(), g_npkKeyAry);
      std::string name = "atlas" + std::to_string(i) + ".png";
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
BENCHMARK(BM_NpkOpenReadClosePerImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibUncompressFloor(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<uint8_t> buffer(f.largest);
  for (auto _ : state) {
    for (const auto& stream : f.compressed) {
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
BENCHMARK(BM_ZlibUncompressFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The deciphering share: XXTEA over the same stored bytes, from memory, by
// each path.
void BM_XxteaDecipherOnly(benchmark::State& state) {
  Fixture& f = fixture();
  const auto path = static_cast<npk_detail::DecipherPath>(state.range(0));
  if (!npk_detail::decipherPathAvailable(path)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  state.SetLabel(npk_detail::decipherPathName(path));
  std::vector<uint8_t> buffer(f.largest);
  size_t stored = 0;
  for (auto _ : state) {
    for (const auto& stream : f.compressed) {
      std::copy(stream.begin(), stream.end(), buffer.begin());
      npk_detail::decodeBlocks(npk_detail::Cipher::Xxtea, path, buffer.data(), stream.size() / 8, g_npkKeyAry);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  for (const auto& stream : f.compressed) stored += stream.size();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored));
  state.counters["stored_MB"] = double(f.storedTotal) / 1e6;
}
BENCHMARK(BM_XxteaDecipherOnly)
    ->ArgName("path")
    ->Arg(int(npk_detail::DecipherPath::Plain))
    ->Arg(int(npk_detail::DecipherPath::Sse2))
    ->Arg(int(npk_detail::DecipherPath::Avx2))
    ->Unit(benchmark::kMillisecond);

// The game's own package as the build makes it (its pictures, PNG files
// compressed and enciphered), when the build made it: every entity read,
// against uncompress of the same deflate streams from memory.
struct GamePackage {
  std::string path = TESSARY_PACKAGE_FILE;
  std::vector<std::vector<uint8_t>> streams;
  std::vector<size_t> unpacked;
  size_t unpackedTotal = 0, largest = 0;
  bool ok = false;

  GamePackage() {
    NPK_PACKAGE p = npk_package_open(path.c_str(), g_npkKeyAry);
    if (!p) return;
    FILE* file = std::fopen(path.c_str(), "rb");
    ok = file != nullptr;
    for (NPK_ENTITY e = npk_package_get_first_entity(p); ok && e; e = npk_entity_next(e)) {
      int flags = 0;
      npk_entity_get_current_flag(e, &flags);
      const size_t size = npk_entity_get_size(e);
      unpackedTotal += size;
      largest = std::max(largest, size);
      if (!(uint32_t(flags) & NPK_ENTITY_COMPRESS_ZLIB) || size < size_t(kNpkSmallEntity)) continue;
      std::vector<uint8_t> stored(npk_entity_get_packed_size(e));
      ok = std::fseek(file, long(npk_entity_get_offset(e)), SEEK_SET) == 0 &&
           std::fread(stored.data(), 1, stored.size(), file) == stored.size();
      if (uint32_t(flags) & NPK_ENTITY_ENCRYPT_XXTEA)
        xxtea_decode_buffer(stored.data(), stored.size(), g_npkKeyAry, true);
      streams.push_back(std::move(stored));
      unpacked.push_back(size);
    }
    if (file) std::fclose(file);
    npk_package_close(p);
  }
};

GamePackage& gamePackage() {
  static GamePackage g;
  return g;
}

void BM_NpkReadGamePackage(benchmark::State& state) {
  GamePackage& g = gamePackage();
  if (!g.ok) {
    state.SkipWithError("the build made no package");
    return;
  }
  ReadSettings settings(state, state.range(0), state.range(1) != 0);
  std::vector<uint8_t> buffer(g.largest);
  for (auto _ : state) {
    NPK_PACKAGE p = npk_package_open(g.path.c_str(), g_npkKeyAry);
    for (NPK_ENTITY e = p ? npk_package_get_first_entity(p) : nullptr; e; e = npk_entity_next(e)) {
      if (npk_entity_read(e, buffer.data()) != 1) {
        state.SkipWithError(npk_error_to_str(g_npkError));
        break;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
    if (p) npk_package_close(p);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g.unpackedTotal));
}
BENCHMARK(BM_NpkReadGamePackage)
    ->ArgNames({"path", "worker"})
    ->Args({int(npk_detail::DecipherPath::Plain), 0})
    ->Args({int(npk_detail::DecipherPath::Avx2), 0})
    ->Args({int(npk_detail::DecipherPath::Avx2), 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ZlibUncompressGamePackage(benchmark::State& state) {
  GamePackage& g = gamePackage();
  if (!g.ok) {
    state.SkipWithError("the build made no package");
    return;
  }
  std::vector<uint8_t> buffer(g.largest);
  for (auto _ : state) {
    for (size_t i = 0; i < g.streams.size(); ++i) {
      uLongf produced = g.unpacked[i];
      if (uncompress(buffer.data(), &produced, g.streams[i].data(), g.streams[i].size()) != Z_OK) {
        state.SkipWithError("uncompress failed");
        return;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g.unpackedTotal));
}
BENCHMARK(BM_ZlibUncompressGamePackage)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
