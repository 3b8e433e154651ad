// Damaged and hostile packages: each fails with a clear code at opening or
// at reading, and none reads or allocates out of bounds (run under ASan and
// UBSan).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "NpkTestUtil.h"

namespace {

using npktest::Bytes;
using npktest::PackageImage;

constexpr uint32_t Z = NPK_ENTITY_COMPRESS_ZLIB;
constexpr uint32_t X = NPK_ENTITY_ENCRYPT_XXTEA;

// Positions within one entity record, handed to PackageImage::field and setField together with a
// record index. The indexes follow the order of baseEntities: 0 is plain.bin, 1 is packed.bin and
// 2 is small.bin.
constexpr size_t kOffset = 0, kStored = 4, kUnpacked = 8, kFlags = 12;

// A small valid package: a plain entity, a compressed one and a small
// compressed one, all XXTEA-enciphered.
std::vector<npkpack::EntitySource> baseEntities() {
  // The cases in kCases lean on these sizes and on this order. 301 is one more than plain.bin
  // holds, 3000 and 5000 lie on either side of packed.bin's 4000, and 200 is more than the 100
  // bytes of small.bin, which is stored as it is although it carries the compress flag. Change a
  // size here and those cases may test something else.
  return {npktest::entity("plain.bin", npktest::sampleData(300, 1, false), X),
          npktest::entity("packed.bin", npktest::sampleData(4000, 2, true), Z | X),
          npktest::entity("small.bin", npktest::sampleData(100, 3, true), Z | X)};
}

// Builds afresh on each call, so the damage done for one case cannot reach the next.
Bytes basePackage(int version) { return npktest::buildBytes(baseEntities(), version); }

// One way to spoil a package and what must come of it. When openCode is an error the test stops
// after opening, so readCode and entity are not looked at and are given as 0 and nullptr.
struct HostileCase {
  const char* name;
  int version;
  std::function<void(PackageImage&)> damage;
  int openCode;  // expected error at opening, or 1 when opening succeeds
  int readCode;  // then the expected error reading `entity` (1: reads fine)
  const char* entity;
};

// Header fields are set by byte position: version at 4, entity count at 8, table offset at 12 and,
// in version 27, data offset at 16. A version 27 file that ends too early gives PackageIsNotReady,
// since its end may still be on the way, while in version 26 a table out of reach is
// NotValidPackage. Limits are probed just past the edge: 64 MiB plus one byte, four records where
// three exist, and 1033 times the stored size, a little above the roughly 1032 to 1 that deflate
// can reach.
const HostileCase kCases[] = {
    {"23 bytes", 27, [](PackageImage& p) { p.bytes().resize(23); }, NPK_ERROR_PackageIsNotReady, 0, nullptr},
    {"empty file", 27, [](PackageImage& p) { p.bytes().clear(); }, NPK_ERROR_PackageIsNotReady, 0, nullptr},
    {"wrong signature", 27, [](PackageImage& p) { p.bytes()[0] = 'Q'; }, NPK_ERROR_NotValidPackage, 0, nullptr},
    {"version 23", 27, [](PackageImage& p) { npktest::set32(p.bytes(), 4, 23); }, NPK_ERROR_UnsupportedVersion, 0,
     nullptr},
    {"negative version", 27, [](PackageImage& p) { npktest::set32(p.bytes(), 4, 0x80000000u); },
     NPK_ERROR_UnsupportedVersion, 0, nullptr},
    {"negative entity count", 27, [](PackageImage& p) { npktest::set32(p.bytes(), 8, 0xFFFFFFFFu); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"count the table cannot hold", 27, [](PackageImage& p) { npktest::set32(p.bytes(), 8, 1000000); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"one record too many", 27, [](PackageImage& p) { npktest::set32(p.bytes(), 8, 4); }, NPK_ERROR_NotValidPackage, 0,
     nullptr},
    {"v27 data offset beyond the file", 27,
     [](PackageImage& p) { npktest::set32(p.bytes(), 16, uint32_t(p.bytes().size() + 1)); },
     NPK_ERROR_PackageIsNotReady, 0, nullptr},
    {"v27 data offset below table offset", 27, [](PackageImage& p) { npktest::set32(p.bytes(), 16, 10); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"v27 negative data offset", 27, [](PackageImage& p) { npktest::set32(p.bytes(), 16, 0xFFFFFF00u); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"v27 table offset inside the header", 27, [](PackageImage& p) { npktest::set32(p.bytes(), 12, 4); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"v26 table offset beyond the file", 26,
     [](PackageImage& p) { npktest::set32(p.bytes(), 12, uint32_t(p.bytes().size() + 8)); }, NPK_ERROR_NotValidPackage,
     0, nullptr},
    {"v26 negative table offset", 26, [](PackageImage& p) { npktest::set32(p.bytes(), 12, 0xFFFFFFF0u); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"v27 table cut short", 27, [](PackageImage& p) { p.bytes().resize(40); }, NPK_ERROR_PackageIsNotReady, 0, nullptr},
    {"v26 table cut short", 26, [](PackageImage& p) { p.bytes().resize(p.bytes().size() - 20); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"name runs past the table", 27, [](PackageImage& p) { p.setNameLength(2, 200); }, NPK_ERROR_NotValidPackage, 0,
     nullptr},
    {"name length of 65535", 26, [](PackageImage& p) { p.setNameLength(0, 0xFFFF); }, NPK_ERROR_NotValidPackage, 0,
     nullptr},
    {"unpacked size above 64 MiB", 27, [](PackageImage& p) { p.setField(1, kUnpacked, 64u * 1024 * 1024 + 1); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"unpacked size of 4 GiB", 27, [](PackageImage& p) { p.setField(0, kUnpacked, 0xFFFFFFFFu); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"stored size of 4 GiB", 27, [](PackageImage& p) { p.setField(1, kStored, 0xFFFFFFFFu); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"beyond the deflate ratio", 27, [](PackageImage& p) { p.setField(1, kUnpacked, p.field(1, kStored) * 1033); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"compressed entity with no stored bytes", 27, [](PackageImage& p) { p.setField(1, kStored, 0); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"plain stored size differs from unpacked", 27, [](PackageImage& p) { p.setField(0, kUnpacked, 200); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"plain unpacked larger than stored", 27, [](PackageImage& p) { p.setField(0, kUnpacked, 301); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"small copy beyond the stored bytes", 27, [](PackageImage& p) { p.setField(2, kUnpacked, 200); },
     NPK_ERROR_NotValidPackage, 0, nullptr},
    {"v26 data offset at the table", 26, [](PackageImage& p) { p.setField(1, kOffset, npktest::get32(p.bytes(), 12)); },
     NPK_ERROR_InvalidTeaKey, 0, nullptr},
    // Found only when reading: the package may still be being written.
    {"data cut short", 27, [](PackageImage& p) { p.bytes().resize(p.bytes().size() - 50); }, 1, NPK_ERROR_FileReadError,
     "small.bin"},
    {"data offset beyond the file", 27, [](PackageImage& p) { p.setField(0, kOffset, 0x7FFFFF00u); }, 1,
     NPK_ERROR_FileReadError, "plain.bin"},
    {"offset plus size wraps 32 bits", 27, [](PackageImage& p) { p.setField(0, kOffset, 0xFFFFFFF0u); }, 1,
     NPK_ERROR_FileReadError, "plain.bin"},
    {"damaged deflate stream", 27,
     [](PackageImage& p) {
       // Flip bytes in the middle of the compressed entity's stored run.
       size_t at = p.field(1, kOffset) + 40;
       // XOR with a value other than zero changes each of the 16 bytes. The record in the table is
       // left alone, so opening still succeeds and the damage shows only when the stream is
       // unpacked.
       for (size_t i = 0; i < 16; ++i) p.bytes()[at + i] ^= 0x5A;
     },
     1, NPK_ERROR_FailToDecompress, "packed.bin"},
    {"unpacked size smaller than the stream", 27, [](PackageImage& p) { p.setField(1, kUnpacked, 3000); }, 1,
     NPK_ERROR_FailToDecompress, "packed.bin"},
    {"unpacked size larger than the stream", 27, [](PackageImage& p) { p.setField(1, kUnpacked, 5000); }, 1,
     NPK_ERROR_FailToDecompress, "packed.bin"},
    {"compressed flag on plain bytes", 27, [](PackageImage& p) { p.setField(0, kFlags, Z | X); }, 1,
     NPK_ERROR_FailToDecompress, "plain.bin"},
    {"unknown flags are ignored", 27, [](PackageImage& p) { p.setField(0, kFlags, X | 0x80000000u); }, 1, 1,
     "plain.bin"},
};

// Runs each case through the same steps: build, damage, write, open and, if opening is expected to
// work, read one entity. A failed ASSERT ends the whole test, so the cases after it are not run; a
// failed EXPECT lets the loop go on.
TEST(NpkHostile, DamagedPackagesFailCleanly) {
  npktest::ScratchDir dir;
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    PackageImage image(basePackage(c.version));
    c.damage(image);
    std::string path = dir.file("hostile.npk");
    npktest::writeFile(path, image.bytes());
    // A successful call leaves the last error in place, so without this reset the code of the
    // previous case could pass for the one expected here.
    g_npkError = 0;
    npktest::OpenPackage package(path);
    if (c.openCode != 1) {
      EXPECT_FALSE(package);
      EXPECT_EQ(g_npkError, c.openCode) << npk_error_to_str(g_npkError);
      continue;
    }
    ASSERT_TRUE(package) << npk_error_to_str(g_npkError);
    NPK_ENTITY e = npk_package_get_entity(package.get(), c.entity);
    ASSERT_NE(e, nullptr);
    Bytes got;
    bool ok = npktest::readEntity(e, got);
    // Here 1 means that the read must succeed, as with the unknown flag bit. Any other value is
    // the code the failed read must leave behind.
    if (c.readCode == 1) {
      EXPECT_TRUE(ok) << npk_error_to_str(g_npkError);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(g_npkError, c.readCode) << npk_error_to_str(g_npkError);
    }
  }
}

// In versions 24 to 26 the data lies below the table, so a record whose data starts at or beyond
// the table points to a table deciphered with the wrong key. The case "v26 data offset at the
// table" gets the same code with the right key.
TEST(NpkHostile, WrongKeyIsReportedForTableAtTheEnd) {
  npktest::ScratchDir dir;
  const int32_t wrongKeys[][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {-1, -1, -1, -1}};
  for (int version : {24, 25, 26}) {
    std::string path = dir.file(std::string("v").append(std::to_string(version)));
    npktest::writeFile(path, basePackage(version));
    for (const auto& key : wrongKeys) {
      g_npkError = 0;
      EXPECT_EQ(npk_package_open(path.c_str(), key), nullptr) << version;
      EXPECT_EQ(g_npkError, NPK_ERROR_InvalidTeaKey) << version;
    }
    // Opening the same file with the default key shows that the failures above came from the key
    // and not from the file.
    npktest::OpenPackage right(path);
    EXPECT_TRUE(right);
  }
  // From version 27 on there is no such test; the garbage records fail the
  // checks instead.
  std::string path = dir.file("v27");
  npktest::writeFile(path, basePackage(27));
  for (const auto& key : wrongKeys) {
    EXPECT_EQ(npk_package_open(path.c_str(), key), nullptr);
    EXPECT_EQ(g_npkError, NPK_ERROR_NotValidPackage);
  }
}

TEST(NpkHostile, EveryTruncationFailsOrReads) {
  // Cut a package at every length: opening either fails with a code or the
  // entities read back (whole) or fail with a code.
  npktest::ScratchDir dir;
  // Keyed by name, because the entities of a cut package are met by walking its list and must be
  // matched to their source data.
  std::map<std::string, Bytes> original;
  for (const npkpack::EntitySource& e : baseEntities()) original[e.name] = e.data;
  // The two versions break differently. Version 25 keeps its table after the data, so a cut hits
  // the table first; version 27 keeps it in front, so a cut in the data can leave the table
  // readable and the earlier entities whole.
  for (int version : {25, 27}) {
    const Bytes full = basePackage(version);
    // Lengths 0 to 199 are tried one by one, which takes in the header and the start of what
    // follows; from 200 on the step is 37, giving 200, 237, 274 and so on. The full length is left
    // out.
    for (size_t length = 0; length < full.size(); length += (length < 200 ? 1 : 37)) {
      std::string path = dir.file("cut");
      npktest::writeFile(path, Bytes(full.begin(), full.begin() + long(length)));
      npktest::OpenPackage package(path);
      if (!package) {
        // Which code comes back depends on where the cut falls, so only its sign is checked: the
        // error codes are negative and success is 1.
        EXPECT_LT(g_npkError, 0);
        continue;
      }
      for (NPK_ENTITY e = npk_package_get_first_entity(package.get()); e; e = npk_entity_next(e)) {
        Bytes got;
        if (!npktest::readEntity(e, got)) {
          EXPECT_LT(g_npkError, 0);
        } else {
          const auto it = original.find(npk_entity_get_name(e));
          // A read that succeeds must also belong to a known name, so a garbled record cannot pass
          // as an entity.
          ASSERT_NE(it, original.end()) << npk_entity_get_name(e) << " at length " << length;
          EXPECT_EQ(got, it->second) << npk_entity_get_name(e) << " at length " << length;
        }
      }
    }
  }
}

}  // namespace
