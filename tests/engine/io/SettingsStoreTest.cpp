#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>

#include "base/Log.h"
#include "common/ScratchDir.h"
#include "common/TestPaths.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"

namespace {

using eng::IntKey;
using eng::SettingsStore;
using testing_support::ScratchDir;

// Forks a child that opens the store at `path` and runs `commit(1)`,
// `commit(2)` … telling the parent after each one that returned true; kills
// it once 30 have landed and gives the last one the parent heard of (or -1
// when the child did not die by the signal).
int killWhileCommitting(const std::string& path, const std::function<bool(int)>& commit) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::close(pipeFds[0]);
    SettingsStore::instance().open(path);
    for (int i = 1;; ++i) {
      if (!commit(i)) ::_exit(4);
      if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(3);
    }
  }
  ::close(pipeFds[1]);
  int lastCommitted = 0;
  int value = 0;
  while (lastCommitted < 30 && ::read(pipeFds[0], &value, sizeof value) == sizeof value) lastCommitted = value;
  ::kill(pid, SIGKILL);
  while (::read(pipeFds[0], &value, sizeof value) == sizeof value) lastCommitted = value;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? lastCommitted : -1;
}

// Each test gets its own writable directory and a closed store; log lines
// are captured.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::FileUtils::instance().setWritablePath(dir_.path());
    store().close();
    oldSink_ = eng::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    eng::setLogQuiet(true);
  }
  void TearDown() override {
    store().close();
    eng::setLogSink(oldSink_);
    eng::setLogQuiet(false);
  }
  static SettingsStore& store() { return SettingsStore::instance(); }
  std::string file() const { return dir_ / "settings.sqlite"; }
  bool logged(std::string_view word) const {
    for (const auto& l : log_) {
      if (l.find(word) != std::string::npos) return true;
    }
    return false;
  }

  ScratchDir dir_;
  std::vector<std::string> log_;
  eng::LogSink oldSink_;
};

TEST_F(SettingsStoreTest, AbsentKeysReadDefaults) {
  ASSERT_TRUE(store().open(file()));
  EXPECT_FALSE(store().getBool("jiaocheng"));
  EXPECT_EQ(store().getInt("money"), 0);
  EXPECT_FALSE(store().has("money"));
  EXPECT_TRUE(store().all().empty());
}

TEST_F(SettingsStoreTest, ValuesPersistAcrossReopenWithTheirTypes) {
  ASSERT_TRUE(store().open(file()));
  store().setInt("money", 2500);
  store().setInt("maxscore", -7);
  store().setInt("big", INT32_MAX);
  store().setBool("NoADS", true);
  store().setBool("shengyin", false);
  store().setInt("money", 2600);  // overwrite
  store().close();

  // Closed: reads give the defaults and nothing is created.
  EXPECT_EQ(store().getInt("money"), 0);

  ASSERT_TRUE(store().open(file()));
  EXPECT_EQ(store().getInt("money"), 2600);
  EXPECT_EQ(store().getInt("maxscore"), -7);
  EXPECT_EQ(store().getInt("big"), INT32_MAX);
  EXPECT_TRUE(store().getBool("NoADS"));
  EXPECT_FALSE(store().getBool("shengyin"));
  EXPECT_TRUE(store().has("shengyin"));
  auto all = store().all();
  ASSERT_EQ(all.size(), 5u);
  std::vector<std::string> keys;
  for (const auto& e : all) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"NoADS", "big", "maxscore", "money", "shengyin"}));
  EXPECT_TRUE(all[0].isBool);
  EXPECT_EQ(all[0].value, 1);
  EXPECT_FALSE(all[3].isBool);
  EXPECT_EQ(all[3].value, 2600);
}

TEST_F(SettingsStoreTest, RemoveDeletesOneKey) {
  ASSERT_TRUE(store().open(file()));
  store().setInt("money", 5);
  store().setBool("jiaocheng", true);
  store().remove("money");
  store().remove("never-set");
  EXPECT_FALSE(store().has("money"));
  EXPECT_EQ(store().getInt("money"), 0);
  EXPECT_TRUE(store().getBool("jiaocheng"));
  store().close();
  ASSERT_TRUE(store().open(file()));
  EXPECT_FALSE(store().has("money"));
}

// A typed key reaches the store only as what it holds: the wrong accessor
// does not compile, and a key never turns into a plain string by itself.
template <class Key>
concept ReadableAsFlag = requires(const SettingsStore& s, Key k) {
  s.getBool(k);
};
template <class Key>
concept ReadableAsNumber = requires(const SettingsStore& s, Key k) {
  s.getInt(k);
};
template <class Key>
concept WritableAsFlag = requires(SettingsStore& s, Key k) {
  s.setBool(k, true);
};
template <class Key>
concept WritableAsNumber = requires(SettingsStore& s, Key k) {
  s.setInt(k, 1);
};
static_assert(ReadableAsNumber<eng::IntKey> && WritableAsNumber<eng::IntKey>);
static_assert(!ReadableAsFlag<eng::IntKey> && !WritableAsFlag<eng::IntKey>);
static_assert(ReadableAsFlag<eng::BoolKey> && WritableAsFlag<eng::BoolKey>);
static_assert(!ReadableAsNumber<eng::BoolKey> && !WritableAsNumber<eng::BoolKey>);
static_assert(!ReadableAsFlag<eng::RemoveOnlyKey> && !ReadableAsNumber<eng::RemoveOnlyKey>);
static_assert(!std::is_convertible_v<eng::IntKey, std::string> && !std::is_convertible_v<eng::IntKey, const char*>);
static_assert(!std::is_convertible_v<eng::IntKey, eng::BoolKey> && !std::is_convertible_v<const char*, eng::IntKey>);

TEST_F(SettingsStoreTest, TypedKeysAreTheSameEntriesAsTheirNames) {
  constexpr eng::IntKey money{"money"};
  constexpr eng::BoolKey noAds{"NoADS"};
  constexpr eng::RemoveOnlyKey old{"old"};
  ASSERT_TRUE(store().open(file()));
  store().setInt(money, 120);
  store().setBool(noAds, true);
  store().setInt("old", 3);
  EXPECT_EQ(store().getInt("money"), 120);
  EXPECT_TRUE(store().getBool("NoADS"));
  store().setInt("money", 130);
  EXPECT_EQ(store().getInt(money), 130);
  auto all = store().all();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].key, "NoADS");
  EXPECT_TRUE(all[0].isBool) << "a bool key is stored as a bool";
  EXPECT_FALSE(all[1].isBool) << "an int key is stored as an int";
  EXPECT_TRUE(store().has(old));
  store().remove(old);
  store().remove(money);
  EXPECT_FALSE(store().has(old));
  EXPECT_FALSE(store().has(money));
  EXPECT_TRUE(store().has(noAds));
}

TEST_F(SettingsStoreTest, KeysAreDataNotSql) {
  ASSERT_TRUE(store().open(file()));
  store().setInt("money", 42);
  const std::string keys[] = {
      "it's", "a\"b", "x'); DROP TABLE settings; --", "money' OR '1'='1", "%_*", "ключ 键", "", std::string(2000, 'k'),
  };
  int v = 1;
  for (const auto& k : keys) store().setInt(k, v++);
  v = 1;
  for (const auto& k : keys) EXPECT_EQ(store().getInt(k), v++) << k;
  EXPECT_EQ(store().getInt("money"), 42);
  EXPECT_EQ(store().all().size(), std::size(keys) + 1);
  store().remove("money' OR '1'='1");
  EXPECT_EQ(store().getInt("money"), 42);
  EXPECT_EQ(store().all().size(), std::size(keys));
}

TEST_F(SettingsStoreTest, WritingWhileClosedOpensTheDefaultStore) {
  store().setInt("money", 9);
  EXPECT_EQ(store().path(), file());
  store().close();
  ASSERT_TRUE(store().open(file()));
  EXPECT_EQ(store().getInt("money"), 9);
}

// Makes a valid store file with some keys, to damage in the tests below.
std::string validStoreBytes(const std::string& path) {
  auto& s = SettingsStore::instance();
  s.open(path);
  for (int i = 0; i < 400; ++i) s.setInt("key-number-" + std::to_string(i), i);
  s.close();
  return testing_support::readWholeFile(path);
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndReplaced) {
  const std::string good = validStoreBytes(dir_ / "good.sqlite");
  ASSERT_GT(good.size(), 8192u);
  std::string zeroedHeader = good;
  std::fill(zeroedHeader.begin(), zeroedHeader.begin() + 100, '\0');
  std::string tornPage = good;
  std::fill(tornPage.begin() + 4096 + 10, tornPage.begin() + 8192, '\x5a');
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"garbage", std::string("this is not a database at all, just some text \x01\x02\xff")},
      {"long garbage", std::string(10000, '\x7f')},
      {"truncated in the header", good.substr(0, 50)},
      {"truncated mid-page", good.substr(0, 4096 + 1000)},
      {"truncated to one page", good.substr(0, 4096)},
      {"zeroed header", zeroedHeader},
      {"torn page", tornPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "case");
    std::filesystem::create_directories(dir_ / "case");
    const std::string path = dir_ / "case/settings.sqlite";
    dir_.put("case/settings.sqlite", c.bytes);
    log_.clear();
    EXPECT_TRUE(store().open(path));
    EXPECT_TRUE(logged("damaged"));
    // The damaged bytes are kept, untouched, beside the new store.
    ASSERT_TRUE(std::filesystem::exists(path + ".damaged-1"));
    EXPECT_EQ(testing_support::readWholeFile(path + ".damaged-1"), c.bytes);
    EXPECT_TRUE(store().all().empty());
    store().setInt("money", 77);
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getInt("money"), 77);
    store().close();
  }
}

TEST_F(SettingsStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  for (int n = 1; n <= 3; ++n) {
    dir_.put("settings.sqlite", "garbage number " + std::to_string(n) + std::string(600, '#'));
    EXPECT_TRUE(store().open(file()));
    store().close();
  }
  for (int n = 1; n <= 3; ++n) {
    const std::string text = testing_support::readWholeFile(file() + ".damaged-" + std::to_string(n));
    EXPECT_EQ(text.rfind("garbage number " + std::to_string(n), 0), 0u) << n;
  }
}

TEST_F(SettingsStoreTest, UnreachableFileFallsBackToMemoryAndTouchesNothing) {
  const std::string path = dir_ / "no/such/dir/settings.sqlite";
  EXPECT_FALSE(store().open(path));
  EXPECT_TRUE(logged("in memory"));
  EXPECT_TRUE(store().isOpen());
  EXPECT_EQ(store().path(), "");
  store().setInt("money", 3);
  EXPECT_EQ(store().getInt("money"), 3);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

// A process killed while writing leaves the value it last committed or the
// one it was committing, and a store that opens cleanly.
TEST_F(SettingsStoreTest, KillDuringWritesLeavesOldOrNewValue) {
  ASSERT_TRUE(store().open(file()));
  store().setInt("stable", 1234);
  store().setInt("counter", 0);
  store().close();

  const int lastCommitted = killWhileCommitting(file(), [](int i) {
    SettingsStore::instance().setInt("counter", i);
    return true;
  });
  ASSERT_GE(lastCommitted, 30);

  log_.clear();
  ASSERT_TRUE(store().open(file()));
  EXPECT_FALSE(logged("damaged"));
  int counter = store().getInt("counter");
  EXPECT_TRUE(counter == lastCommitted || counter == lastCommitted + 1)
      << "counter " << counter << ", last committed " << lastCommitted;
  EXPECT_EQ(store().getInt("stable"), 1234);
}

// Keys set together land together: a kill leaves all of them old or all new.
TEST_F(SettingsStoreTest, KeysSetTogetherSurviveAKillTogether) {
  constexpr IntKey kA{"a"}, kB{"b"}, kC{"c"};
  ASSERT_TRUE(store().open(file()));
  EXPECT_TRUE(store().setInts({{kA, 0}, {kB, 0}, {kC, 0}}));
  store().close();

  const int lastCommitted = killWhileCommitting(file(), [&](int i) {
    return SettingsStore::instance().setInts({{kA, i}, {kB, -i}, {kC, 2 * i}});
  });
  ASSERT_GE(lastCommitted, 30);

  ASSERT_TRUE(store().open(file()));
  const int a = store().getInt(kA);
  EXPECT_TRUE(a == lastCommitted || a == lastCommitted + 1) << a << ", last committed " << lastCommitted;
  EXPECT_EQ(store().getInt(kB), -a);
  EXPECT_EQ(store().getInt(kC), 2 * a);
}

// A store of `count` keys whose values tell which key they belong to, and
// its page size.
std::string storeOfKeys(const std::string& path, int count) {
  auto& s = SettingsStore::instance();
  s.open(path);
  for (int i = 0; i < count; ++i) s.setInt("key-" + std::to_string(i), 1000 + i);
  s.setBool("jiaocheng", true);
  s.close();
  return testing_support::readWholeFile(path);
}

// One bad byte on one page loses at most the keys on that page: the rest
// is salvaged into the new store, with the right values, and the log says
// how many were saved and lost.
TEST_F(SettingsStoreTest, DamageOnOnePageSalvagesEveryKeyStillReadable) {
  const int kKeys = 600;
  const std::string good = storeOfKeys(dir_ / "good.sqlite", kKeys);
  const size_t pageSize = 4096;
  const size_t pages = good.size() / pageSize;
  ASSERT_GE(pages, 6u);
  int damagedCases = 0;
  int wholeCases = 0;
  // The first byte of a b-tree page is its kind; an impossible kind makes
  // the page unreadable, which the check at open finds.
  for (size_t page = 2; page < pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    std::string bytes = good;
    bytes[page * pageSize] = '\x77';
    std::filesystem::remove_all(dir_ / "case");
    dir_.put("case/settings.sqlite", bytes);
    const std::string path = dir_ / "case/settings.sqlite";
    log_.clear();
    ASSERT_TRUE(store().open(path));
    if (!logged("damaged")) continue;  // a page the store no longer uses
    ++damagedCases;
    EXPECT_TRUE(logged("salvaged"));
    EXPECT_EQ(testing_support::readWholeFile(path + ".damaged-1"), bytes);
    // Every key that came through has its own value. A page of the table
    // holds well under half of them; a page of the key index holds no value,
    // so losing one loses nothing.
    const auto entries = store().all();
    EXPECT_GT(entries.size(), static_cast<size_t>(kKeys / 2));
    if (entries.size() == static_cast<size_t>(kKeys) + 1) ++wholeCases;
    for (const auto& e : entries) {
      if (e.key == "jiaocheng") {
        EXPECT_TRUE(e.isBool && e.value == 1);
        continue;
      }
      EXPECT_EQ("key-" + std::to_string(e.value - 1000), e.key);
    }
    // The salvage is in the new file, not only in memory.
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().all().size(), entries.size());
    store().close();
  }
  EXPECT_GT(damagedCases, 0);
  EXPECT_GT(wholeCases, 0) << "a damaged index page lost keys whose rows were intact";
}

// A pipe, folder or device in the store's place would block the open or
// can never be a store: it is set aside at once and a new store starts.
TEST_F(SettingsStoreTest, SpecialFileInTheStoresPlaceIsSetAside) {
  struct Case {
    const char* what;
    bool (*make)(const std::string&);
  } const cases[] = {
      {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
      {"folder", [](const std::string& p) { return std::filesystem::create_directory(p); }},
      {"huge sparse file",
       [](const std::string& p) {
         int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);
         bool ok = fd >= 0 && ::ftruncate(fd, SettingsStore::kMaxFileBytes + 1) == 0;
         if (fd >= 0) ::close(fd);
         return ok;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "case");
    std::filesystem::create_directories(dir_ / "case");
    const std::string path = dir_ / "case/settings.sqlite";
    ASSERT_TRUE(c.make(path));
    log_.clear();
    EXPECT_TRUE(store().open(path));
    EXPECT_TRUE(logged("damaged"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".damaged-1")));
    store().setInt("money", 5);
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getInt("money"), 5);
    store().close();
  }
}

// A commit that fails (the file-size limit stands in for a full disk) keeps
// the value readable, says why, and lands with a later change once there is
// room again; the file never loses what it held. In a child, so the limit
// stays there.
TEST_F(SettingsStoreTest, FailedCommitsAreKeptInMemoryAndRetried) {
  ASSERT_TRUE(store().open(file()));
  store().setInt("money", 100);
  store().close();

  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    auto& s = SettingsStore::instance();
    if (!s.open(file())) ::_exit(10);
    struct stat st {};
    ::stat((file() + "-wal").c_str(), &st);
    // No room for one more frame of the log.
    rlimit full{static_cast<rlim_t>(st.st_size), RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &full);
    for (int i = 0; i < 300; ++i) s.setInt("filler-" + std::to_string(i), i);
    // Keys set together say that they did not land.
    if (s.setInts({{IntKey("pairA"), 1}, {IntKey("pairB"), 1}})) ::_exit(14);
    s.setInt("money", 250);
    if (s.getInt("money") != 250) ::_exit(11);
    if (s.pendingCount() == 0) ::_exit(12);
    // The disk has room again: the next change carries everything.
    rlimit room{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &room);
    s.setBool("jiaocheng", true);
    if (s.pendingCount() != 0) ::_exit(13);
    ::_exit(0);  // no close: what is on disk must already be complete
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  ASSERT_TRUE(store().open(file()));
  EXPECT_EQ(store().getInt("money"), 250);
  EXPECT_TRUE(store().getBool("jiaocheng"));
  EXPECT_EQ(store().getInt("filler-299"), 299);
  EXPECT_EQ(store().getInt("pairA"), 1);
  EXPECT_EQ(store().getInt("pairB"), 1);
}

// A store that cannot be opened at first (its folder is missing) keeps the
// changes in memory and writes them once the file can be opened.
TEST_F(SettingsStoreTest, StoreThatCouldNotOpenIsTriedAgainOnFlush) {
  const std::string path = dir_ / "later/settings.sqlite";
  EXPECT_FALSE(store().open(path));
  store().setInt("money", 42);
  store().remove("nothing");
  EXPECT_FALSE(store().flush());
  std::filesystem::create_directories(dir_ / "later");
  EXPECT_TRUE(store().flush());
  EXPECT_EQ(store().path(), path);
  EXPECT_EQ(store().getInt("money"), 42);
  store().close();
  ASSERT_TRUE(store().open(path));
  EXPECT_EQ(store().getInt("money"), 42);
}

// Rows another writer (or a damaged page) left in a shape the store never
// writes: a bool of 7 reads as true and lists as 1; a value that is not an
// integer or a key that is not text is left out.
TEST_F(SettingsStoreTest, ForeignRowsAreReadInTheStoresOwnShape) {
  ASSERT_TRUE(store().open(file()));
  store().close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO settings VALUES('sevenBool', 1, 7);"
                         "INSERT INTO settings VALUES('text', 0, 'abc');"
                         "INSERT INTO settings VALUES('money', 0, 42);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(store().open(file()));
  EXPECT_TRUE(store().getBool("sevenBool"));
  EXPECT_FALSE(store().has("text"));
  EXPECT_EQ(store().getInt("money"), 42);
  for (const auto& e : store().all()) {
    if (e.key == "sevenBool") {
      EXPECT_TRUE(e.isBool && e.value == 1);
    }
  }
}

// A store whose damage the check at open does not see, but a walk of its
// rows does (found by the fuzzer): it is salvaged and replaced like any
// other damaged store, and what it held survives a reopen.
TEST_F(SettingsStoreTest, DamageFoundPastTheCheckAtOpenIsSalvagedToo) {
  const std::string bytes = testing_support::readWholeFile(testing_support::sourceDir() /
                                                           "tests/engine/io/fixtures/store-damaged-past-check.sqlite");
  ASSERT_FALSE(bytes.empty());
  dir_.put("settings.sqlite", bytes);
  log_.clear();
  ASSERT_TRUE(store().open(file()));
  EXPECT_TRUE(logged("damaged"));
  EXPECT_TRUE(logged("salvaged"));
  EXPECT_EQ(testing_support::readWholeFile(file() + ".damaged-1"), bytes);
  const auto salvaged = store().all();
  EXPECT_FALSE(salvaged.empty());
  store().setInt("probe", 5);
  store().close();
  log_.clear();
  ASSERT_TRUE(store().open(file()));
  EXPECT_FALSE(logged("damaged"));
  EXPECT_EQ(store().getInt("probe"), 5);
  for (const auto& e : salvaged) EXPECT_EQ(store().getInt(e.key), e.value) << e.key;
}

}  // namespace
