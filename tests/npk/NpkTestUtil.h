#pragma once
// Shared fixtures of the package tests: a scratch directory, deterministic
// data, packages made by the builder, and surgery on a package's table (a
// test deciphers it, changes a field and enciphers it back).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NpkWriter.h"
#include "common/ScratchDir.h"
#include "npk.h"

namespace npktest {

using Bytes = std::vector<uint8_t>;

// The shared scratch directory, naming its files the way these tests do.
class ScratchDir : public testing_support::ScratchDir {
 public:
  std::string file(const std::string& name) const { return *this / name; }
};

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Deterministic bytes: noise when compressible is false, else a slowly
// changing pattern that zlib shrinks well.
inline Bytes sampleData(size_t n, uint32_t seed, bool compressible = true) {
  Bytes out(n);
  uint32_t x = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] =
        compressible ? static_cast<uint8_t>((i / 7 + seed) & 0xFF) ^ ((x >> 29) & 1) : static_cast<uint8_t>(x >> 24);
  }
  return out;
}

inline npkpack::EntitySource entity(const std::string& name, Bytes data, uint32_t flags) {
  npkpack::EntitySource e;
  e.name = name;
  e.data = std::move(data);
  e.flags = flags;
  e.fileTime = npkpack::unixToFileTime(1700000000);
  return e;
}

inline Bytes buildBytes(const std::vector<npkpack::EntitySource>& entities, int version,
                        const std::array<int32_t, 4>& key = npkpack::buildKey()) {
  npkpack::PackageOptions options;
  options.version = version;
  options.key = key;
  Bytes out;
  std::string error;
  EXPECT_TRUE(npkpack::buildPackage(entities, options, out, error)) << error;
  return out;
}

inline uint32_t get32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline void set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A package image whose table can be edited in its deciphered form.
class PackageImage {
 public:
  PackageImage(Bytes bytes, const std::array<int32_t, 4>& key = npkpack::buildKey())
      : bytes_(std::move(bytes)), key_(key) {}

  Bytes& bytes() { return bytes_; }
  int version() const { return static_cast<int32_t>(get32(bytes_, 4)); }
  size_t tableStart() const { return version() >= 27 ? kNpkHeaderSize : get32(bytes_, 12); }
  size_t tableEnd() const { return version() >= 27 ? get32(bytes_, 16) : bytes_.size(); }

  Bytes plainTable() const {
    Bytes t(bytes_.begin() + tableStart(), bytes_.begin() + tableEnd());
    if (version() >= 26)
      xxtea_decode_buffer(t.data(), t.size(), key_.data(), true);
    else
      tea_decode_buffer(t.data(), t.size(), key_.data(), version() >= 25);
    return t;
  }
  void setPlainTable(Bytes t) {
    npkpack::encipherTable(t, version(), key_.data());
    ASSERT_EQ(t.size(), tableEnd() - tableStart());
    std::copy(t.begin(), t.end(), bytes_.begin() + tableStart());
  }
  // Position of record i inside the plain table.
  static size_t recordAt(const Bytes& table, int i) {
    size_t pos = 0;
    for (int k = 0; k < i; ++k) pos += kNpkRecordSize + (table[pos + 24] | table[pos + 25] << 8);
    return pos;
  }
  // Field at byte offset field (0 data offset, 4 stored size, 8 unpacked
  // size, 12 flags) of record i.
  uint32_t field(int i, size_t field) const {
    Bytes t = plainTable();
    return get32(t, recordAt(t, i) + field);
  }
  void setField(int i, size_t field, uint32_t value) {
    Bytes t = plainTable();
    set32(t, recordAt(t, i) + field, value);
    setPlainTable(std::move(t));
  }
  void setNameLength(int i, uint16_t n) {
    Bytes t = plainTable();
    size_t at = recordAt(t, i) + 24;
    t[at] = uint8_t(n);
    t[at + 1] = uint8_t(n >> 8);
    setPlainTable(std::move(t));
  }

 private:
  Bytes bytes_;
  std::array<int32_t, 4> key_;
};

// Opens a package file with the build key and closes it at the end.
class OpenPackage {
 public:
  explicit OpenPackage(const std::string& path, const int32_t* key = g_npkKeyAry)
      : package_(npk_package_open(path.c_str(), key)) {}
  ~OpenPackage() {
    if (package_) npk_package_close(package_);
  }
  OpenPackage(const OpenPackage&) = delete;
  OpenPackage& operator=(const OpenPackage&) = delete;
  NPK_PACKAGE get() const { return package_; }
  explicit operator bool() const { return package_ != nullptr; }

 private:
  NPK_PACKAGE package_;
};

// The readable bytes of an entity, or nothing when the read fails.
inline bool readEntity(NPK_ENTITY e, Bytes& out) {
  out.assign(npk_entity_get_size(e) + 1, 0xEE);
  if (npk_entity_read(e, out.data()) != 1) return false;
  // The byte past the unpacked size must stay untouched.
  EXPECT_EQ(out.back(), 0xEE) << "read wrote past the entity's size";
  out.pop_back();
  return true;
}

}  // namespace npktest
