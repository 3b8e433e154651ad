// Reading packages made by the builder: every version layout and flag
// combination, lookups through the list and the buckets, the small-entity
// rule, the tail rule by version, partial reads, the progress callback, a
// package inside a larger file and replaced file functions.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NpkTestUtil.h"

namespace {

using npktest::Bytes;
using npktest::OpenPackage;
using npktest::ScratchDir;

constexpr uint32_t Z = NPK_ENTITY_COMPRESS_ZLIB;
constexpr uint32_t X = NPK_ENTITY_ENCRYPT_XXTEA;
constexpr uint32_t TB = NPK_ENTITY_ENCRYPT_TEA;                       // TEA before compression
constexpr uint32_t TA = NPK_ENTITY_ENCRYPT_TEA | NPK_ENTITY_REVERSE;  // TEA after compression

// The twelve sensible mixes: compressed or not, times XXTEA or not, times no TEA, TEA before or
// TEA after. TB and TA are not combined, since TA already contains the bit of TB and the two
// together would simply be TA.
const uint32_t kFlagCombos[] = {0, Z, X, TB, TA, Z | X, Z | TB, Z | TA, X | TB, X | TA, Z | X | TB, Z | X | TA};
// Chosen around the changes of layout: 24 has the older tail rule, 25 and 26 mix the tail but keep
// the table after the data, and 27 puts the table in front. 31 checks that a number above 27 is
// read too.
const int kVersions[] = {24, 25, 26, 27, 31};
// Sizes around the block size, the small-entity limit and larger runs.
const size_t kSizes[] = {0, 1, 7, 8, 13, 100, 255, 256, 257, 1000, 4099};

// Gives each test a scratch directory and switches the progress callback off afterwards. The
// callback is shared by the whole process, so a test that stops at a failed ASSERT would otherwise
// leave it on for the next one.
class NpkReader : public testing::Test {
 protected:
  void TearDown() override { npk_disable_callback(); }
  // Writes the bytes and returns the path to open. Calls that keep the default name overwrite the
  // same file, so a package opened from it should be closed before the next call.
  std::string store(const Bytes& bytes, const std::string& name = "pkg.npk") {
    std::string path = dir_.file(name);
    npktest::writeFile(path, bytes);
    return path;
  }
  ScratchDir dir_;
};

// Puts 12 flag combinations, 11 sizes and 2 kinds of data into one package, 264 entities per
// version, then walks the list and compares each entity with its source.
TEST_F(NpkReader, EveryVersionFlagAndSizeReadsBack) {
  for (int version : kVersions) {
    std::vector<npkpack::EntitySource> sources;
    std::map<std::string, Bytes> expected;
    // Serves both as the seed of the data and as the part of the name that keeps it unique. The
    // names run e0_0_0, e1_0_0, e2_0_1: number, flags, size. The first two differ only in the
    // number, because both kinds of data are made for each size.
    int n = 0;
    for (uint32_t flags : kFlagCombos) {
      for (size_t size : kSizes) {
        for (bool compressible : {true, false}) {
          std::string name = std::string("e").append(std::to_string(n)) + "_" + std::to_string(flags) + "_" +
                             std::to_string(size);
          Bytes data = npktest::sampleData(size, static_cast<uint32_t>(n), compressible);
          expected[name] = data;
          sources.push_back(npktest::entity(name, data, flags));
          ++n;
        }
      }
    }
    std::string path = store(npktest::buildBytes(sources, version), "v" + std::to_string(version));
    OpenPackage package(path);
    ASSERT_TRUE(package) << "version " << version << ": " << npk_error_to_str(g_npkError);
    EXPECT_EQ(npk_package_get_entity_count(package.get()), n);

    // Table order, and each entity's bytes and flags.
    size_t index = 0;
    for (NPK_ENTITY e = npk_package_get_first_entity(package.get()); e; e = npk_entity_next(e), ++index) {
      SCOPED_TRACE(testing::Message() << "version " << version << " entity " << npk_entity_get_name(e));
      // Stops before sources is indexed past its end, should the list turn out longer than what
      // was built.
      ASSERT_LT(index, sources.size());
      EXPECT_STREQ(npk_entity_get_name(e), sources[index].name.c_str());
      int flag = 0;
      EXPECT_EQ(npk_entity_get_current_flag(e, &flag), 1);
      // The flags come back as they were given, even for a small entity that asked for compression
      // and was stored without it.
      EXPECT_EQ(static_cast<uint32_t>(flag), sources[index].flags);
      EXPECT_TRUE(npk_entity_is_ready(e));
      Bytes got;
      ASSERT_TRUE(npktest::readEntity(e, got)) << npk_error_to_str(g_npkError);
      EXPECT_EQ(got, expected[sources[index].name]);
    }
    // Catches a list that ends too early, which the checks inside the loop would not notice.
    EXPECT_EQ(index, sources.size());
  }
}

// An empty entity first, between two others, last, or alone, with every
// flag: in the versions whose table follows the data an empty last entity
// starts exactly where the table does, which must not read as a wrong key.
TEST_F(NpkReader, EmptyEntitiesReadBackAnywhereInEveryVersion) {
  const Bytes some = npktest::sampleData(300, 9, true);
  struct Layout {
    const char* what;
    std::vector<int> sizes;  // 0: the empty entity
  } const layouts[] = {
      {"alone", {0}},
      {"first", {0, 300}},
      {"between", {300, 0, 300}},
      {"last", {300, 0}},
      {"two last", {300, 0, 0}},
  };
  for (int version : kVersions) {
    for (const Layout& layout : layouts) {
      for (uint32_t flags : kFlagCombos) {
        SCOPED_TRACE(testing::Message() << "version " << version << ", " << layout.what << ", flags " << flags);
        std::vector<npkpack::EntitySource> sources;
        for (size_t i = 0; i < layout.sizes.size(); ++i) {
          // A size of 0 gives an entity without data; any other size takes the same 300 sample
          // bytes.
          sources.push_back(npktest::entity("e" + std::to_string(i), layout.sizes[i] ? some : Bytes{}, flags));
        }
        // Each round writes over the same file. That works because the package of the previous
        // round went out of scope at the end of the loop body.
        OpenPackage package(store(npktest::buildBytes(sources, version)));
        ASSERT_TRUE(package) << npk_error_to_str(g_npkError);
        for (size_t i = 0; i < sources.size(); ++i) {
          NPK_ENTITY e = npk_package_get_entity(package.get(), sources[i].name.c_str());
          ASSERT_NE(e, nullptr);
          EXPECT_EQ(npk_entity_get_size(e), sources[i].data.size());
          Bytes got;
          ASSERT_TRUE(npktest::readEntity(e, got)) << npk_error_to_str(g_npkError);
          EXPECT_EQ(got, sources[i].data);
        }
      }
    }
  }
}

// A table read with the wrong key still reads as a wrong key in the
// versions whose data lies below the table.
TEST_F(NpkReader, WrongKeyIsStillTold) {
  for (int version : {24, 25, 26}) {
    SCOPED_TRACE(version);
    std::vector<npkpack::EntitySource> sources;
    for (int i = 0; i < 3; ++i) sources.push_back(npktest::entity("e" + std::to_string(i), npktest::sampleData(40, 1), 0));
    // The empty entity sits last, where its data offset equals that of the table, which is allowed
    // with the right key. The test makes sure that this allowance does not hide a wrong key when
    // the other records are read as garbage.
    sources.push_back(npktest::entity("empty", {}, 0));
    const std::string path = store(npktest::buildBytes(sources, version));
    const int32_t wrong[4] = {1, 2, 3, 4};
    NPK_PACKAGE p = npk_package_open(path.c_str(), wrong);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(g_npkError, NPK_ERROR_InvalidTeaKey);
    // Only reached if the open wrongly succeeded; closing then keeps the failure from turning into
    // a leak as well.
    if (p) npk_package_close(p);
  }
}

// Both entities ask for compression, but only the large one gets smaller: it must fall below 2500
// of its 5000 bytes, while the one of 100 bytes keeps a packed size of 100.
TEST_F(NpkReader, CompressionShrinksAndSmallEntitiesAreStoredAsTheyAre) {
  const Bytes big = npktest::sampleData(5000, 3, true);
  const Bytes small = npktest::sampleData(100, 4, true);
  std::string path =
      store(npktest::buildBytes({npktest::entity("big", big, Z), npktest::entity("small", small, Z)}, 27));
  OpenPackage package(path);
  ASSERT_TRUE(package);
  NPK_ENTITY b = npk_package_get_entity(package.get(), "big");
  NPK_ENTITY s = npk_package_get_entity(package.get(), "small");
  ASSERT_TRUE(b && s);
  EXPECT_LT(npk_entity_get_packed_size(b), big.size() / 2);
  EXPECT_EQ(npk_entity_get_packed_size(s), small.size());

  // The stored bytes of the small entity are the data itself.
  Bytes file = npktest::readFile(path);
  // The package fills the whole file, so the offset of the entity can be used directly as an index
  // into the file's bytes.
  size_t at = npk_entity_get_offset(s);
  EXPECT_EQ(Bytes(file.begin() + at, file.begin() + at + small.size()), small);
  Bytes got;
  ASSERT_TRUE(npktest::readEntity(s, got));
  EXPECT_EQ(got, small);
}

TEST_F(NpkReader, StoredTailIsMixedOnlyFromVersion25) {
  // 13 bytes: one block and a tail of 5.
  const Bytes data = npktest::sampleData(13, 9, false);
  for (int version : {24, 25, 26, 27}) {
    // Both flags encipher the bytes as they are stored, which is where the rule for the tail
    // applies. TEA before compression behaves differently and has its own test below.
    for (uint32_t flags : {X, TA}) {
      SCOPED_TRACE(testing::Message() << "version " << version << " flags " << flags);
      std::string path = store(npktest::buildBytes({npktest::entity("t", data, flags)}, version));
      OpenPackage package(path);
      ASSERT_TRUE(package);
      NPK_ENTITY e = npk_package_get_entity(package.get(), "t");
      ASSERT_TRUE(e);
      Bytes file = npktest::readFile(path);
      size_t at = npk_entity_get_offset(e);
      // The cipher works on blocks of 8 bytes, so of 13 bytes the first 8 form a block and bytes 8
      // to 12 are the tail.
      Bytes storedTail(file.begin() + at + 8, file.begin() + at + 13);
      Bytes plainTail(data.begin() + 8, data.end());
      if (version >= 25)
        EXPECT_NE(storedTail, plainTail);
      else
        EXPECT_EQ(storedTail, plainTail);
      Bytes got;
      ASSERT_TRUE(npktest::readEntity(e, got));
      // The reader has to pick the tail rule from the version as the builder did, or the last five
      // bytes would come back wrong.
      EXPECT_EQ(got, data);
    }
  }
}

// Even in version 27 the five tail bytes stay plain with this flag, while the first block must
// differ from the data. A reader that undid the tail mixing here would spoil bytes that were not
// mixed.
TEST_F(NpkReader, TeaBeforeCompressionLeavesTheTailAsItIs) {
  const Bytes data = npktest::sampleData(13, 5, false);
  std::string path = store(npktest::buildBytes({npktest::entity("t", data, TB)}, 27));
  OpenPackage package(path);
  ASSERT_TRUE(package);
  NPK_ENTITY e = npk_package_get_entity(package.get(), "t");
  Bytes file = npktest::readFile(path);
  size_t at = npk_entity_get_offset(e);
  EXPECT_EQ(Bytes(file.begin() + at + 8, file.begin() + at + 13), Bytes(data.begin() + 8, data.end()));
  EXPECT_NE(Bytes(file.begin() + at, file.begin() + at + 8), Bytes(data.begin(), data.begin() + 8));
}

TEST_F(NpkReader, ListAndBucketLookupsAgree) {
  // 256 and 257 lie on either side of the point where lookups change from the list to the buckets,
  // and 600 is well past it. Both ways must find the same entities.
  for (int count : {256, 257, 600}) {
    std::vector<npkpack::EntitySource> sources;
    for (int i = 0; i < count; ++i)
      sources.push_back(npktest::entity("Dir/Sub/Img" + std::to_string(i) + ".png",
                                        npktest::sampleData(size_t(i % 40), uint32_t(i)), i % 2 ? X : Z));
    // The largest package is written as version 24, so lookups are also tried with a table that
    // follows the data.
    std::string path = store(npktest::buildBytes(sources, count == 600 ? 24 : 27), "n" + std::to_string(count));
    OpenPackage package(path);
    ASSERT_TRUE(package);
    for (int i = 0; i < count; ++i) {
      const std::string& name = sources[size_t(i)].name;
      std::string shouted = name;
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF, which a plain char may hold.
      for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::string backslashed = name;
      for (char& c : backslashed)
        if (c == '/') c = '\\';
      // The name as stored, in capitals and with backslashes must all lead to the same entity,
      // whose own name keeps its original spelling.
      for (const std::string& query : {name, shouted, backslashed}) {
        NPK_ENTITY e = npk_package_get_entity(package.get(), query.c_str());
        ASSERT_NE(e, nullptr) << count << " " << query;
        EXPECT_STREQ(npk_entity_get_name(e), name.c_str());
      }
    }
    g_npkError = 0;
    // A near miss: it shares the directory, the beginning and the ending of the real names but has
    // no number, so a match on part of a name would show up here.
    EXPECT_EQ(npk_package_get_entity(package.get(), "Dir/Sub/Img.png"), nullptr);
    EXPECT_EQ(g_npkError, NPK_ERROR_CannotFindEntity);
  }
}

TEST_F(NpkReader, NamesWithCapitalsAndBackslashes) {
  std::string path = store(npktest::buildBytes(
      {npktest::entity("UI\\UIWood1.PNG", {1, 2, 3}, 0), npktest::entity("uiwood2.png", {4}, 0)}, 26));
  OpenPackage package(path);
  ASSERT_TRUE(package);
  // The builder stores slashes; lookups turn backslashes into slashes.
  NPK_ENTITY e = npk_package_get_entity(package.get(), "ui/uiwood1.png");
  ASSERT_TRUE(e);
  EXPECT_STREQ(npk_entity_get_name(e), "UI/UIWood1.PNG");
  // Compares the handle itself, so both spellings must reach the one entity and not merely
  // entities with equal names.
  EXPECT_EQ(npk_package_get_entity(package.get(), "Ui\\uiWOOD1.png"), e);
  EXPECT_NE(npk_package_get_entity(package.get(), "UIWOOD2.PNG"), nullptr);
}

TEST_F(NpkReader, LookupArgumentErrors) {
  std::string path = store(npktest::buildBytes({npktest::entity("a", {1}, 0)}, 27));
  OpenPackage package(path);
  ASSERT_TRUE(package);
  struct Case {
    NPK_PACKAGE package;
    const char* name;
    int code;
  };
  // The two lengths mark the limit. 511 characters are accepted and searched for, ending in
  // CannotFindEntity, while 512 are refused as a name. The strings outlive the cases, which hold
  // pointers into them.
  const std::string longName(512, 'a');
  const std::string longestName(511, 'a');
  const Case cases[] = {
      {nullptr, "a", NPK_ERROR_PackageIsNull},
      {package.get(), nullptr, NPK_ERROR_NotValidEntityName},
      {package.get(), longName.c_str(), NPK_ERROR_NotValidEntityName},
      {package.get(), longestName.c_str(), NPK_ERROR_CannotFindEntity},
      {package.get(), "b", NPK_ERROR_CannotFindEntity},
      {package.get(), "", NPK_ERROR_CannotFindEntity},
  };
  for (const Case& c : cases) {
    g_npkError = 0;
    EXPECT_EQ(npk_package_get_entity(c.package, c.name), nullptr);
    EXPECT_EQ(g_npkError, c.code);
  }
}

// Each call checks its own return value and the loop then checks the code left behind. Functions
// that return a pointer give null, close, size and read give 0, and partial read, flag and add
// return the error code itself.
TEST_F(NpkReader, NullArgumentsGiveTheirCodes) {
  uint8_t buf[4];
  int flag = 0;
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
  };
  const Case cases[] = {
      {"open key", [] { EXPECT_EQ(npk_package_open("x", nullptr), nullptr); }, NPK_ERROR_NeedTeaKey},
      {"open fd key", [] { EXPECT_EQ(npk_package_open_with_fd("x", 0, 0, 100, nullptr), nullptr); },
       NPK_ERROR_NeedTeaKey},
      {"close", [] { EXPECT_EQ(npk_package_close(nullptr), 0); }, NPK_ERROR_PackageIsNull},
      {"first", [] { EXPECT_EQ(npk_package_get_first_entity(nullptr), nullptr); }, NPK_ERROR_PackageIsNull},
      {"next", [] { EXPECT_EQ(npk_entity_next(nullptr), nullptr); }, NPK_ERROR_EntityIsNull},
      {"name", [] { EXPECT_EQ(npk_entity_get_name(nullptr), nullptr); }, NPK_ERROR_EntityIsNull},
      {"size", [] { EXPECT_EQ(npk_entity_get_size(nullptr), 0u); }, NPK_ERROR_EntityIsNull},
      {"read", [&] { EXPECT_EQ(npk_entity_read(nullptr, buf), 0); }, NPK_ERROR_EntityIsNull},
      {"partial", [&] { EXPECT_EQ(npk_entity_read_partial(nullptr, buf, 0, 1), NPK_ERROR_EntityIsNull); },
       NPK_ERROR_EntityIsNull},
      {"flag", [&] { EXPECT_EQ(npk_entity_get_current_flag(nullptr, &flag), NPK_ERROR_EntityIsNull); },
       NPK_ERROR_EntityIsNull},
      {"add", [] { EXPECT_EQ(npk_package_add_entity(nullptr, nullptr), NPK_ERROR_PackageIsNull); },
       NPK_ERROR_PackageIsNull},
  };
  for (const Case& c : cases) {
    g_npkError = 0;
    c.call();
    EXPECT_EQ(g_npkError, c.code) << c.what;
  }
}

TEST_F(NpkReader, OpenFailuresOfTheFile) {
  g_npkError = 0;
  EXPECT_EQ(npk_package_open(dir_.file("missing").c_str(), g_npkKeyAry), nullptr);
  EXPECT_EQ(g_npkError, NPK_ERROR_FileNotFound);
  // A directory opens but cannot be read as a package.
  EXPECT_EQ(npk_package_open(dir_.path().c_str(), g_npkKeyAry), nullptr);
  // The exact code for a directory is left open, since it depends on which step of opening fails.
  EXPECT_NE(g_npkError, NPK_SUCCESS);
  EXPECT_EQ(npk_package_open("", g_npkKeyAry), nullptr);
  EXPECT_EQ(g_npkError, NPK_ERROR_NotValidFilename);
  // A named pipe in the package's place is refused at once instead of
  // holding the open until someone writes to it.
  const std::string pipe = dir_.file("quillon");
  // Opening a pipe for reading normally blocks until there is a writer. None ever comes here, so a
  // plain blocking open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(npk_package_open(pipe.c_str(), g_npkKeyAry), nullptr);
  EXPECT_EQ(g_npkError, NPK_ERROR_FileOpenError);
}

// The last error is kept until another error replaces it, much like errno. Callers must go by the
// return value, and tests that check a code set it to 0 beforehand.
TEST_F(NpkReader, SuccessDoesNotResetTheLastError) {
  std::string path = store(npktest::buildBytes({npktest::entity("a", {1}, 0)}, 27));
  npk_error(NPK_ERROR_CannotFindEntity);
  OpenPackage package(path);
  ASSERT_TRUE(package);
  EXPECT_EQ(g_npkError, NPK_ERROR_CannotFindEntity);
}

TEST_F(NpkReader, PartialReadsMatchTheFullRead) {
  // 37 bytes: four full blocks and a tail of 5.
  const Bytes data = npktest::sampleData(37, 21, false);
  struct Range {
    size_t offset, size;
  };
  // The ranges cover each way of meeting the blocks: {3, 9} runs from the first block into the
  // second, {8, 8} is exactly one block, {15, 2} straddles the boundary at 16, {30, 7} runs from
  // the last block into the tail, and {33, 3} lies within the tail. {37, 0} is empty at the very
  // end and still succeeds.
  const Range ranges[] = {{0, 37}, {0, 1},  {3, 9},  {8, 8},  {15, 2}, {30, 7},
                          {32, 5}, {33, 3}, {36, 1}, {37, 0}, {5, 0}};
  for (int version : {24, 25, 27}) {
    // The combinations with compression are missing because a partial read refuses them, as the
    // next test shows.
    for (uint32_t flags : {0u, X, TB, TA, X | TB, X | TA}) {
      std::string path = store(npktest::buildBytes({npktest::entity("p", data, flags)}, version));
      OpenPackage package(path);
      ASSERT_TRUE(package);
      NPK_ENTITY e = npk_package_get_entity(package.get(), "p");
      for (const Range& r : ranges) {
        SCOPED_TRACE(testing::Message() << "v" << version << " flags " << flags << " [" << r.offset << ", +" << r.size
                                        << ")");
        // One byte more than asked for, filled with 0xEE, so that a read writing past the
        // requested size is noticed. A read of whole blocks straight into the buffer would
        // overwrite it.
        Bytes got(r.size + 1, 0xEE);
        ASSERT_EQ(npk_entity_read_partial(e, got.data(), r.offset, r.size), 1) << npk_error_to_str(g_npkError);
        EXPECT_EQ(got.back(), 0xEE);
        got.pop_back();
        EXPECT_EQ(got, Bytes(data.begin() + long(r.offset), data.begin() + long(r.offset + r.size)));
      }
      uint8_t buf[64];
      // The first starts past the end although it asks for nothing, the second ends at 38 and the
      // third is one byte too long. In the last, 1 plus SIZE_MAX wraps round to 0, so a check that
      // only looked at the sum would let it through.
      for (Range bad : {Range{38, 0}, Range{30, 8}, Range{0, 38}, Range{1, SIZE_MAX}}) {
        g_npkError = 0;
        EXPECT_EQ(npk_entity_read_partial(e, buf, bad.offset, bad.size), NPK_ERROR_FileReadError);
      }
    }
  }
}

// The entity "s" has just 10 bytes and is stored as it is, yet it is refused as well: the flag
// decides, not the way the bytes were stored.
TEST_F(NpkReader, PartialReadRefusesCompressedEntities) {
  std::string path = store(npktest::buildBytes(
      {npktest::entity("z", npktest::sampleData(1000, 1), Z | X), npktest::entity("s", npktest::sampleData(10, 1), Z)},
      27));
  OpenPackage package(path);
  ASSERT_TRUE(package);
  uint8_t buf[8];
  for (const char* name : {"z", "s"})
    EXPECT_EQ(npk_entity_read_partial(npk_package_get_entity(package.get(), name), buf, 0, 4),
              NPK_ERROR_CantReadCompressedEntityPartially);
}

// One call of the progress callback as it was received. The name is copied, so the record does not
// depend on how long the pointer stays valid.
struct ProgressCall {
  int op, kind;
  std::string name;
  size_t done, total;
};
// The callback receives no context argument, so the calls are collected in globals. Tests clear
// them before each stretch they want to look at.
std::vector<ProgressCall> g_calls;
// With -1 no call cancels, because the index it is compared with starts at 0.
int g_cancelAt = -1;  // index of the call that returns 0

// Records the call, then answers 1 to go on or 0 to cancel. The call just added has index size
// minus one: with g_cancelAt at 2 the third call returns 0.
int recordProgress(int op, int kind, const char* name, size_t done, size_t total) {
  g_calls.push_back({op, kind, name ? name : "", done, total});
  return static_cast<int>(g_calls.size()) - 1 == g_cancelAt ? 0 : 1;
}

TEST_F(NpkReader, ProgressCallbackSeesEveryChunk) {
  const Bytes data = npktest::sampleData(100, 2, false);
  std::string path = store(npktest::buildBytes({npktest::entity("ent", data, X)}, 27));
  g_calls.clear();
  g_cancelAt = -1;
  // Chunks of 32 bytes hold the 24-byte header in one piece but split the 100 bytes of the entity.
  npk_enable_callback(recordProgress, 32);
  OpenPackage package(path);
  ASSERT_TRUE(package);
  // Header (kind 3), one chunk and the final call; then the table (kind 1).
  ASSERT_GE(g_calls.size(), 4u);
  EXPECT_EQ(g_calls[0].kind, NPK_PROCESSTYPE_PACKAGEHEADER);
  EXPECT_EQ(g_calls[0].name, path);
  EXPECT_EQ(g_calls[0].total, 24u);
  EXPECT_EQ(g_calls[1].kind, NPK_PROCESSTYPE_PACKAGEHEADER);
  EXPECT_EQ(g_calls[1].done, 24u);
  EXPECT_EQ(g_calls[2].kind, NPK_PROCESSTYPE_ENTITYHEADER);

  // Drops the calls made while opening, so that the indexes below start with the read of the
  // entity.
  g_calls.clear();
  Bytes got;
  ASSERT_TRUE(npktest::readEntity(npk_package_get_entity(package.get(), "ent"), got));
  EXPECT_EQ(got, data);
  // One call before each chunk and one at the end: 100 bytes make three chunks of 32 and one of 4,
  // so the calls come at 0, 32, 64 and 96, and then at 100.
  const size_t dones[] = {0, 32, 64, 96, 100};
  ASSERT_EQ(g_calls.size(), std::size(dones));
  for (size_t i = 0; i < g_calls.size(); ++i) {
    EXPECT_EQ(g_calls[i].op, 0);
    EXPECT_EQ(g_calls[i].kind, NPK_PROCESSTYPE_ENTITY);
    EXPECT_EQ(g_calls[i].name, "ent");
    EXPECT_EQ(g_calls[i].done, dones[i]);
    EXPECT_EQ(g_calls[i].total, 100u);
  }

  // A chunk of 0 reads all at once: one call before and one after.
  npk_enable_callback(recordProgress, 0);
  g_calls.clear();
  ASSERT_TRUE(npktest::readEntity(npk_package_get_entity(package.get(), "ent"), got));
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].done, 100u);

  npk_disable_callback();
  g_calls.clear();
  ASSERT_TRUE(npktest::readEntity(npk_package_get_entity(package.get(), "ent"), got));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(NpkReader, ProgressCallbackCancels) {
  const Bytes data = npktest::sampleData(100, 2, false);
  std::string path = store(npktest::buildBytes({npktest::entity("ent", data, 0)}, 25));
  // Cancelling at any call of the opening, then at any call of the read.
  for (int cancelAt = 0; cancelAt < 4; ++cancelAt) {
    g_calls.clear();
    g_cancelAt = cancelAt;
    npk_enable_callback(recordProgress, 64);
    g_npkError = 0;
    EXPECT_EQ(npk_package_open(path.c_str(), g_npkKeyAry), nullptr) << cancelAt;
    EXPECT_EQ(g_npkError, NPK_ERROR_CancelByUser);
  }
  // Switched off so that this open cannot be cancelled; the entity read below needs a package that
  // is open.
  npk_disable_callback();
  OpenPackage package(path);
  ASSERT_TRUE(package);
  NPK_ENTITY e = npk_package_get_entity(package.get(), "ent");
  // With chunks of 64 the 100 bytes give three calls, at 0, 64 and 100. Even the last one can
  // cancel, although all the bytes have been read by then.
  for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
    g_calls.clear();
    g_cancelAt = cancelAt;
    npk_enable_callback(recordProgress, 64);
    g_npkError = 0;
    Bytes buf(100);
    EXPECT_EQ(npk_entity_read(e, buf.data()), 0);
    EXPECT_EQ(g_npkError, NPK_ERROR_CancelByUser);
    // The cancelling call must be the last one, so cancelling at index 1 leaves exactly two calls.
    EXPECT_EQ(g_calls.size(), size_t(cancelAt) + 1);
  }
  // The fixture only switches the callback off; this global would keep its value for whichever
  // test comes next.
  g_cancelAt = -1;
}

TEST_F(NpkReader, PackageInsideALargerFile) {
  const Bytes data = npktest::sampleData(3000, 8, true);
  for (int version : {24, 27}) {
    Bytes package = npktest::buildBytes({npktest::entity("inner.png", data, Z | TA)}, version);
    Bytes file;
    file.reserve(777 + package.size() + 100);
    // 777 is not a multiple of 8, so code that confused positions in the outer file with positions
    // in the package would also get its blocks wrong.
    file.insert(file.end(), 777, 0xAB);
    file.insert(file.end(), package.begin(), package.end());
    file.insert(file.end(), 100, 0xCD);  // something after the package
    std::string path = store(file, "outer" + std::to_string(version));
    int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The descriptor's position does not matter: the package starts at 777.
    ASSERT_EQ(::lseek(fd, 123, SEEK_SET), 123);
    // The size given ends the package before the 100 bytes that follow it. The caller keeps the
    // descriptor and closes it, even after the package has been closed.
    NPK_PACKAGE p = npk_package_open_with_fd("outer", fd, 777, long(package.size()), g_npkKeyAry);
    ASSERT_NE(p, nullptr) << npk_error_to_str(g_npkError);
    Bytes got;
    ASSERT_TRUE(npktest::readEntity(npk_package_get_entity(p, "INNER.PNG"), got));
    EXPECT_EQ(got, data);
    EXPECT_EQ(npk_package_close(p), 1);
    // The caller's descriptor stays open.
    EXPECT_NE(::lseek(fd, 0, SEEK_CUR), -1);
    ::close(fd);
  }
}

TEST_F(NpkReader, OpenWithFdRejectsBadArguments) {
  // The arguments are refused before descriptor 0 is used as a package. LONG_MAX as offset with a
  // size of 100 would overflow when added, and a size of 23 is one short of the 24-byte header,
  // which gives the same code as a file that is too short.
  struct Case {
    int fd;
    long offset, size;
    int code;
  } const cases[] = {
      {-1, 0, 100, NPK_ERROR_FileOpenError},         {0, -1, 100, NPK_ERROR_NotValidPackage},
      {0, 0, -5, NPK_ERROR_NotValidPackage},         {0, 0, 23, NPK_ERROR_PackageIsNotReady},
      {0, LONG_MAX, 100, NPK_ERROR_NotValidPackage}, {0, 0, LONG_MAX, NPK_ERROR_NotValidPackage},
  };
  for (const Case& c : cases) {
    g_npkError = 0;
    EXPECT_EQ(npk_package_open_with_fd("x", c.fd, c.offset, c.size, g_npkKeyAry), nullptr);
    EXPECT_EQ(g_npkError, c.code);
  }
}

// Replacement file functions that count their calls and pass through.
int g_openCalls = 0;
std::string g_openMode;
// Keeps the mode so the test can check what was asked for, but opens the file for reading only,
// which is enough for these tests.
int countingOpen(const char* path, const char* mode) {
  ++g_openCalls;
  g_openMode = mode;
  return ::open(path, O_RDONLY);
}
int g_closeCalls = 0;
int countingClose(int fd) {
  ++g_closeCalls;
  return ::close(fd);
}
int g_readCalls = 0;
long countingRead(int fd, void* buf, size_t n) {
  ++g_readCalls;
  return ::read(fd, buf, n);
}
// Fails the way read does, returning -1 with errno set. The library takes its error code from
// errno, so the assignment is what leads to PermissionDenied.
long failingRead(int, void*, size_t) {
  errno = EACCES;
  return -1;
}

TEST_F(NpkReader, ReplacementFileFunctions) {
  const Bytes data = npktest::sampleData(50, 2, false);
  std::string path = store(npktest::buildBytes({npktest::entity("e", data, X)}, 27));
  g_openCalls = g_closeCalls = g_readCalls = 0;
  // The replacements hold for the whole process until null is passed, not only for packages opened
  // by this test.
  npk_io_open_func(countingOpen);
  npk_io_close_func(countingClose);
  npk_io_read_func(countingRead);
  {
    // Lives in its own block so that the package is closed before the number of close calls is
    // checked.
    OpenPackage package(path);
    ASSERT_TRUE(package);
    Bytes got;
    ASSERT_TRUE(npktest::readEntity(npk_package_get_entity(package.get(), "e"), got));
    EXPECT_EQ(got, data);
  }
  EXPECT_EQ(g_openCalls, 1);
  EXPECT_EQ(g_openMode, "rb+");
  EXPECT_EQ(g_closeCalls, 1);
  // At least one read each for the header, the table and the entity. More are allowed, so the test
  // does not tie the reader to a fixed number.
  EXPECT_GE(g_readCalls, 3);

  // A read that reports a permission error gives -5.
  npk_io_read_func(failingRead);
  g_npkError = 0;
  EXPECT_EQ(npk_package_open(path.c_str(), g_npkKeyAry), nullptr);
  EXPECT_EQ(g_npkError, NPK_ERROR_PermissionDenied);

  // Null puts the system's functions back.
  const int opens = g_openCalls;
  npk_io_open_func(nullptr);
  npk_io_close_func(nullptr);
  npk_io_read_func(nullptr);
  OpenPackage again(path);
  EXPECT_TRUE(again);
  EXPECT_EQ(g_openCalls, opens);
}

TEST_F(NpkReader, EntityIsReadyOnlyOnceItsBytesAreThere) {
  const Bytes data = npktest::sampleData(400, 2, false);
  Bytes full = npktest::buildBytes({npktest::entity("a", {1, 2, 3}, 0), npktest::entity("b", data, X)}, 27);
  // A package still being written: the last entity's bytes are missing.
  std::string path = store(Bytes(full.begin(), full.end() - 100));
  OpenPackage package(path);
  ASSERT_TRUE(package);
  NPK_ENTITY a = npk_package_get_entity(package.get(), "a");
  NPK_ENTITY b = npk_package_get_entity(package.get(), "b");
  EXPECT_TRUE(npk_entity_is_ready(a));
  g_npkError = 0;
  EXPECT_FALSE(npk_entity_is_ready(b));
  EXPECT_EQ(g_npkError, NPK_ERROR_EntityIsNotReady);
  Bytes got;
  EXPECT_FALSE(npktest::readEntity(b, got));
  EXPECT_EQ(g_npkError, NPK_ERROR_FileReadError);

  // Once the rest arrives the same open package reads it.
  npktest::writeFile(path, full);
  EXPECT_TRUE(npk_entity_is_ready(b));
  ASSERT_TRUE(npktest::readEntity(b, got));
  EXPECT_EQ(got, data);
}

// Follows an entity from allocation into a package, and shows who has to free it at each point.
TEST_F(NpkReader, AddAndRemoveEntities) {
  std::string path = store(npktest::buildBytes({npktest::entity("Existing.png", {1}, 0)}, 27));
  OpenPackage package(path);
  ASSERT_TRUE(package);
  NPK_ENTITY fresh = npk_entity_alloc("new.png");
  ASSERT_TRUE(fresh);
  int flag = 0;
  ASSERT_EQ(npk_entity_get_current_flag(fresh, &flag), 1);
  // A newly allocated entity starts with this flag alone, without compression or a cipher.
  EXPECT_EQ(static_cast<uint32_t>(flag), NPK_ENTITY_REVERSE);
  EXPECT_EQ(npk_package_add_entity(package.get(), fresh), 1);
  EXPECT_EQ(npk_package_get_entity(package.get(), "NEW.PNG"), fresh);
  EXPECT_EQ(npk_package_get_entity_count(package.get()), 2);
  EXPECT_EQ(npk_package_add_entity(package.get(), fresh), NPK_ERROR_NotValidEntity);
  // Once added, the entity belongs to the package. Freeing it separately is refused, which keeps
  // the list from holding a pointer to released memory.
  EXPECT_EQ(npk_entity_free(fresh), NPK_ERROR_EntityIsNotInThePackage);

  NPK_ENTITY dup = npk_entity_alloc("existing.PNG");
  EXPECT_EQ(npk_package_add_entity(package.get(), dup), NPK_ERROR_SameEntityName);
  // Names are compared without regard to case, so the add was refused. The entity then still
  // belongs to the caller, who has to free it.
  EXPECT_EQ(npk_entity_free(dup), 1);

  EXPECT_EQ(npk_package_remove_all_entity(package.get()), 1);
  EXPECT_EQ(npk_package_get_first_entity(package.get()), nullptr);
  EXPECT_EQ(npk_package_get_entity_count(package.get()), 0);
  // Asks by name and leaves the old handle alone, since after the removal it should no longer be
  // used.
  EXPECT_EQ(npk_package_get_entity(package.get(), "new.png"), nullptr);
}

TEST(NpkMisc, ErrorTexts) {
  // The last three codes have no text of their own, or, like -255, stand for the unknown one, and
  // share the fallback. 0 is among them, because success is 1.
  const std::pair<int, const char*> cases[] = {
      {1, "SUCCESS"},
      {-1, "ERROR: File not found."},
      {-4, "ERROR: File read error."},
      {-9, "ERROR: Not valid package."},
      {-10, "ERROR: Cannot find an entity."},
      {-15, "ERROR: Same entity name."},
      {-30, "ERROR: Fail to decompress."},
      {-43, "ERROR: Cannot read compressed entity partially."},
      {-48, "ERROR: Offset and size must be aligned by 8 bytes."},
      {-50, "ERROR: Invalid tea key."},
      {-51, "ERROR: Entity is not ready."},
      {-52, "ERROR: Package is not ready."},
      {-100, "ERROR: Not enough memory."},
      {-103, "ERROR: Cannot find the package."},
      {-200, "ERROR: Canceled by user input."},
      {-255, "ERROR: Unrecognized error number."},
      {-16, "ERROR: Unrecognized error number."},
      {0, "ERROR: Unrecognized error number."},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(npk_error_to_str(code), text) << code;
  // Returns the code it has just stored, so a function can record an error and return it in one
  // statement.
  EXPECT_EQ(npk_error(-47), -47);
  EXPECT_EQ(g_npkError, -47);
}

TEST(NpkMisc, CopyStringAndFileTime) {
  // Starts as null so that the first copy finds no earlier string in its place; the second call
  // then has one to replace.
  char* s = nullptr;
  EXPECT_EQ(npk_alloc_copy_string(&s, "first"), 1);
  EXPECT_STREQ(s, "first");
  EXPECT_EQ(npk_alloc_copy_string(&s, "second"), 1);
  EXPECT_STREQ(s, "second");
  // Copying a string onto itself is refused, since replacing the old string would destroy the
  // source. This failure and the one with a null source both leave "second" in place.
  EXPECT_EQ(npk_alloc_copy_string(&s, s), NPK_ERROR_CopyStringToItself);
  EXPECT_EQ(npk_alloc_copy_string(&s, nullptr), NPK_ERROR_SourceStringIsNull);
  EXPECT_STREQ(s, "second");
  // The copy belongs to the caller and is released with free, not delete.
  std::free(s);

  // File times count steps of 100 nanoseconds from 1601, and this many of them reach the start of
  // 1970, which is Unix time 0. The next line goes there and back with a later time.
  EXPECT_EQ(npk_filetime_to_unixtime(116444736000000000LL), 0);
  EXPECT_EQ(npk_filetime_to_unixtime(npkpack::unixToFileTime(1700000000)), 1700000000);

  EXPECT_EQ(npk_enable_criticalsection(), 1);
  EXPECT_TRUE(npk_criticalsection_enabled());
  // Switched off again at the end, because the setting is global and would carry over to later
  // tests.
  EXPECT_EQ(npk_disable_criticalsection(), 1);
  EXPECT_FALSE(npk_criticalsection_enabled());
}

}  // namespace
