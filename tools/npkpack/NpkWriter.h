#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The writing side of resource packages, used by the npkpack tool, the
// tests, the fuzz seeds and the benchmarks. It enciphers with the same key
// and tail tables as the reader (the build settings) unless told otherwise,
// and lays packages out for any version from 24 on: up to 26 the entity
// table follows the data at the end of the file, from 27 on it follows the
// header.
namespace npkpack {

// Enciphering counterparts of the reader's block functions.
void teaEncode(uint8_t* block, const int32_t* key);
void xxteaEncode(uint8_t* block, const int32_t* key);
void teaEncodeBuffer(uint8_t* buf, size_t length, const int32_t* key, bool tail);
void xxteaEncodeBuffer(uint8_t* buf, size_t length, const int32_t* key, bool tail);

// The key of this build (the same words as g_npkKeyAry).
std::array<int32_t, 4> buildKey();

struct EntitySource {
  std::string name;  // backslashes become slashes
  std::vector<uint8_t> data;
  uint32_t flags = 0;    // NPK_ENTITY_* bits: compression and ciphers
  int64_t fileTime = 0;  // 100-ns ticks since 1601
};

struct PackageOptions {
  int version = 27;
  std::array<int32_t, 4> key = buildKey();
};

// One record of the entity table as it is serialised (before enciphering).
struct TableRecord {
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t originalSize = 0;
  uint32_t flags = 0;
  int64_t fileTime = 0;
  std::string name;
};

// The stored bytes of one entity: compressed (unless below 256 bytes) and
// enciphered as flags ask, in the order the reader undoes.
std::vector<uint8_t> encodeEntity(const std::vector<uint8_t>& data, uint32_t flags, int version, const int32_t* key);

// Appends one record (28 bytes and the name) to a plain table.
void appendRecord(std::vector<uint8_t>& table, const TableRecord& record);
// Enciphers a plain table in place as the given version stores it.
void encipherTable(std::vector<uint8_t>& table, int version, const int32_t* key);

// Lays out a whole package in memory. Returns false with a message for bad
// input (version below 24, duplicate, empty or over-long names, unknown
// flags, entities above the reader's size cap).
bool buildPackage(const std::vector<EntitySource>& entities, const PackageOptions& options, std::vector<uint8_t>& out,
                  std::string& error);

// Writes bytes to path through a temporary file and a rename, so a reader
// never sees a half-written package.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// File time (100-ns ticks since 1601) of a Unix time in seconds.
int64_t unixToFileTime(int64_t seconds);

}  // namespace npkpack
