/*
 * Turns named byte buffers into one package image in memory and puts such an image on disk.
 * buildPackage checks each entity, encodes it with encodeEntity, and assigns offsets once all
 * stored sizes are known; then it serialises the records, enciphers the table as one buffer and
 * joins header, table and data. The version decides the table's cipher, its place in the file and
 * whether bytes beyond the last full block are masked. Nothing is shared between calls: key and
 * version are passed down as arguments.
 */
#include "NpkWriter.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "npk.h"
#include "npk_settings.h"

namespace npkpack {
namespace {

using npk_detail::kDelta;
using npk_detail::loadWord;
using npk_detail::mx;
using npk_detail::storeWord;

constexpr uint32_t kKnownFlags =
    NPK_ENTITY_ENCRYPT_XXTEA | NPK_ENTITY_ENCRYPT_TEA | NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_REVERSE;

void put32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  storeWord(b, v);
  out.insert(out.end(), b, b + 4);
}

// Each 8-byte block is enciphered on its own, so the length never changes. The 0 to 7 bytes left
// over are XORed with masks counted from the end: 13 bytes give one block and five tail bytes,
// which take mask indices 4 down to 0. Without tail they stay plain.
void encodeBuffer(npk_detail::Cipher cipher, uint8_t* buf, size_t length, const int32_t* key, bool tail) {
  size_t full = length / 8 * 8;
  for (size_t i = 0; i < full; i += 8) {
    if (cipher == npk_detail::Cipher::Tea)
      teaEncode(buf + i, key);
    else
      xxteaEncode(buf + i, key);
  }
  if (!tail) return;
  size_t t = length - full;
  for (size_t i = 0; i < t; ++i) buf[full + i] ^= npk_detail::tailMask(cipher, key, static_cast<int>(t - 1 - i));
}

// Folds ASCII letters only; bytes outside A to Z must match exactly.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void teaEncode(uint8_t* block, const int32_t* key) {
  uint32_t k[4];
  // Unsigned words make the sums wrap and the right shifts fill with zeros, which signed key words
  // would not guarantee.
  for (int i = 0; i < 4; ++i) k[i] = static_cast<uint32_t>(key[i]);
  uint32_t a = loadWord(block), b = loadWord(block + 4), sum = 0;
  for (int i = 0; i < 32; ++i) {
    sum += kDelta;
    a += ((b << 4) + k[0]) ^ (b + sum) ^ ((b >> 5) + k[1]);
    // Uses the a just updated, so undoing a round has to start with b.
    b += ((a << 4) + k[2]) ^ (a + sum) ^ ((a >> 5) + k[3]);
  }
  storeWord(block, a);
  storeWord(block + 4, b);
}

void xxteaEncode(uint8_t* block, const int32_t* key) {
  uint32_t k[4];
  for (int i = 0; i < 4; ++i) k[i] = static_cast<uint32_t>(key[i]);
  uint32_t a = loadWord(block), b = loadWord(block + 4), sum = 0;
  // Two words: 6 + 52 / 2 = 32 cycles.
  for (int i = 0; i < 32; ++i) {
    sum += kDelta;
    uint32_t e = (sum >> 2) & 3;
    // With two words, the left and right neighbours of a word are the same one, hence the repeated
    // argument. e changes with sum and so varies the key word from cycle to cycle.
    a += mx(b, b, sum, 0, e, k);
    b += mx(a, a, sum, 1, e, k);
  }
  storeWord(block, a);
  storeWord(block + 4, b);
}

void teaEncodeBuffer(uint8_t* buf, size_t length, const int32_t* key, bool tail) {
  encodeBuffer(npk_detail::Cipher::Tea, buf, length, key, tail);
}

void xxteaEncodeBuffer(uint8_t* buf, size_t length, const int32_t* key, bool tail) {
  encodeBuffer(npk_detail::Cipher::Xxtea, buf, length, key, tail);
}

std::array<int32_t, 4> buildKey() {
  return {NPK_SETTINGS_KEY_WORDS};
}

int64_t unixToFileTime(int64_t seconds) {
  // Second 0 of Unix time gives the constant itself, and each further second adds 10,000,000
  // ticks.
  return seconds * 10000000LL + 116444736000000000LL;
}

std::vector<uint8_t> encodeEntity(const std::vector<uint8_t>& data, uint32_t flags, int version, const int32_t* key) {
  const bool tail = version >= 25;
  std::vector<uint8_t> bytes = data;
  // NPK_ENTITY_REVERSE moves TEA behind compression and has no effect without the TEA flag. When
  // XXTEA is set too, it runs before this later TEA pass.
  const bool teaAfter = (flags & NPK_ENTITY_ENCRYPT_TEA) && (flags & NPK_ENTITY_REVERSE);
  const bool teaBefore = (flags & NPK_ENTITY_ENCRYPT_TEA) && !(flags & NPK_ENTITY_REVERSE);
  // TEA before compression never mixes the tail.
  if (teaBefore) teaEncodeBuffer(bytes.data(), bytes.size(), key, false);
  // A smaller entity skips zlib although its flag stays set in the record, so a reader must apply
  // the same size limit before inflating.
  if ((flags & NPK_ENTITY_COMPRESS_ZLIB) && bytes.size() >= static_cast<size_t>(kNpkSmallEntity)) {
    uLongf bound = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(bound);
    // compress2 replaces bound with the real length, which the resize then trims to. An empty
    // result signals failure; buildPackage tells it from an empty entity by looking at the source.
    if (compress2(packed.data(), &bound, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK) return {};
    packed.resize(bound);
    bytes.swap(packed);
  }
  if (flags & NPK_ENTITY_ENCRYPT_XXTEA) xxteaEncodeBuffer(bytes.data(), bytes.size(), key, tail);
  if (teaAfter) teaEncodeBuffer(bytes.data(), bytes.size(), key, tail);
  return bytes;
}

void appendRecord(std::vector<uint8_t>& table, const TableRecord& r) {
  put32(table, r.offset);
  put32(table, r.size);
  put32(table, r.originalSize);
  put32(table, r.flags);
  put32(table, static_cast<uint32_t>(static_cast<uint64_t>(r.fileTime)));
  put32(table, static_cast<uint32_t>(static_cast<uint64_t>(r.fileTime) >> 32));
  // The length goes low byte first, and two zero bytes complete the 28 fixed bytes. The name
  // follows without a terminator, so this length alone marks where the next record starts.
  uint16_t n = static_cast<uint16_t>(r.name.size());
  table.push_back(uint8_t(n));
  table.push_back(uint8_t(n >> 8));
  table.push_back(0);
  table.push_back(0);
  table.insert(table.end(), r.name.begin(), r.name.end());
}

// Version 24 uses TEA without the tail, 25 TEA with it, and 26 upwards XXTEA with it. Blocks run
// across record borders, so the table must be complete before this call.
void encipherTable(std::vector<uint8_t>& table, int version, const int32_t* key) {
  if (version >= 26)
    xxteaEncodeBuffer(table.data(), table.size(), key, true);
  else
    teaEncodeBuffer(table.data(), table.size(), key, version >= 25);
}

bool buildPackage(const std::vector<EntitySource>& entities, const PackageOptions& options, std::vector<uint8_t>& out,
                  std::string& error) {
  const int version = options.version;
  const int32_t* key = options.key.data();
  if (version < kNpkMinVersion) {
    error = "package version must be at least 24, got " + std::to_string(version);
    return false;
  }
  std::vector<TableRecord> records;
  std::vector<std::vector<uint8_t>> stored;
  for (const EntitySource& source : entities) {
    TableRecord r;
    r.name = source.name;
    // Done before the checks, so "a\b" and "a/b" count as duplicates.
    for (char& c : r.name)
      if (c == '\\') c = '/';
    if (r.name.empty() || r.name.size() >= static_cast<size_t>(kNpkMaxNameLength) ||
        r.name.find('\0') != std::string::npos) {
      error = "entity name '" + r.name + "' is empty, too long or holds a zero byte";
      return false;
    }
    for (const TableRecord& other : records) {
      if (sameIgnoringCase(other.name, r.name)) {
        error = "two entities named '" + r.name + "'";
        return false;
      }
    }
    if (source.flags & ~kKnownFlags) {
      error = "entity '" + r.name + "' has unknown flags";
      return false;
    }
    // The cap applies to the original size, before compression.
    if (static_cast<int64_t>(source.data.size()) > kNpkMaxEntitySize) {
      error = "entity '" + r.name + "' is larger than 64 MiB";
      return false;
    }
    std::vector<uint8_t> bytes = encodeEntity(source.data, source.flags, version, key);
    if (bytes.empty() && !source.data.empty()) {
      error = "cannot compress entity '" + r.name + "'";
      return false;
    }
    r.size = static_cast<uint32_t>(bytes.size());
    r.originalSize = static_cast<uint32_t>(source.data.size());
    r.flags = source.flags;
    r.fileTime = source.fileTime;
    records.push_back(std::move(r));
    stored.push_back(std::move(bytes));
  }

  size_t tableLength = 0;
  size_t dataLength = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    tableLength += kNpkRecordSize + records[i].name.size();
    dataLength += stored[i].size();
  }
  // Staying within 31 bits keeps the 32-bit casts and offsets below exact.
  const uint64_t total = kNpkHeaderSize + tableLength + dataLength;
  if (total > 0x7FFFFFFFu) {
    error = "package would be larger than 2 GiB";
    return false;
  }
  const bool tableFirst = version >= 27;
  // One entity "a.txt" with 10 stored bytes has a table of 28 + 5 = 33 bytes. After the 24-byte
  // header, version 27 puts the table at 24 and the data at 57; version 26 puts the data at 24 and
  // the table at 34.
  uint32_t dataStart = tableFirst ? uint32_t(kNpkHeaderSize + tableLength) : uint32_t(kNpkHeaderSize);
  uint32_t tableOffset = tableFirst ? uint32_t(kNpkHeaderSize) : uint32_t(kNpkHeaderSize + dataLength);

  std::vector<uint8_t> table;
  table.reserve(tableLength);
  uint32_t offset = dataStart;
  for (size_t i = 0; i < records.size(); ++i) {
    // Offsets count from the start of the package and follow entity order, so the stored buffers
    // must be appended in that same order.
    records[i].offset = offset;
    offset += records[i].size;
    appendRecord(table, records[i]);
  }
  encipherTable(table, version, key);

  // out is first touched here, so a rejected input leaves the caller's buffer as it was.
  out.clear();
  out.reserve(total);
  out.insert(out.end(), {'P', 'A', 'C', 'K'});
  put32(out, static_cast<uint32_t>(version));
  put32(out, static_cast<uint32_t>(records.size()));
  put32(out, tableOffset);
  // Up to version 26 this word is zero, as the data directly follows the header.
  put32(out, tableFirst ? dataStart : 0);
  put32(out, 0);
  if (tableFirst) out.insert(out.end(), table.begin(), table.end());
  for (const auto& bytes : stored) out.insert(out.end(), bytes.begin(), bytes.end());
  if (!tableFirst) out.insert(out.end(), table.begin(), table.end());
  return true;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string temp = path + ".tmp";
  // The temporary file sits beside the target, which keeps the rename within one directory.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so done advances by what was accepted. An interrupted
    // call is repeated, while a result of zero counts as failure instead of looping forever.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + temp + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The bytes are flushed to disk before the rename, so the final name is not given to data still
  // waiting to be written.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = "cannot finish " + temp + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace npkpack
