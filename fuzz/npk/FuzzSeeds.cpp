// Writes the seed corpus of fuzz_npk: small packages of every version
// layout with each cipher and compression choice.
#include <cstdio>
#include <string>
#include <vector>

#include "NpkWriter.h"
#include "npk.h"

// Builds one package for each pairing of four format versions with six flag sets, 24 in all, and
// writes each as its own file into the folder given as the sole argument. A package holds three
// entities that share the flags but differ in length and content. Bad usage returns 2; the first
// build or write failure prints its text and returns 1, leaving the seeds already written in
// place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: npk_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const uint32_t flagSets[] = {0,
                               NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA,
                               NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_TEA,
                               NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_TEA | NPK_ENTITY_REVERSE,
                               NPK_ENTITY_ENCRYPT_XXTEA,
                               NPK_ENTITY_ENCRYPT_TEA | NPK_ENTITY_REVERSE};
  int written = 0;
  for (int version : {24, 25, 26, 27}) {
    for (uint32_t flags : flagSets) {
      std::vector<npkpack::EntitySource> entities;
      // None of these is a multiple of eight, and 13 is not a multiple of four either, so the
      // block ciphers also meet leftover bytes.
      const size_t sizes[] = {13, 100, 700};
      for (size_t i = 0; i < 3; ++i) {
        npkpack::EntitySource e;
        e.name = "Dir/Entity" + std::to_string(i) + ".png";
        e.flags = flags;
        // Entity 0 is runs of five equal bytes (k = 12 gives 2); the k * i term breaks up the runs
        // in the other two.
        for (size_t k = 0; k < sizes[i]; ++k) e.data.push_back(static_cast<uint8_t>((k / 5) ^ (k * i)));
        entities.push_back(std::move(e));
      }
      npkpack::PackageOptions options;
      options.version = version;
      std::vector<uint8_t> bytes;
      std::string error;
      if (!npkpack::buildPackage(entities, options, bytes, error)) {
        std::fprintf(stderr, "npk_fuzz_seeds: %s\n", error.c_str());
        return 1;
      }
      std::string path = dir + "/v" + std::to_string(version) + "_f" + std::to_string(flags) + ".npk";
      if (!npkpack::writeFileAtomically(path, bytes, error)) {
        std::fprintf(stderr, "npk_fuzz_seeds: %s\n", error.c_str());
        return 1;
      }
      ++written;
    }
  }
  std::printf("npk_fuzz_seeds: %d seeds in %s\n", written, dir.c_str());
  return 0;
}
