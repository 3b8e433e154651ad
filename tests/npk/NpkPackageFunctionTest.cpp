// The build-time package function and the npkpack tool: the fixture package
// made during the build holds the fixture files under their file names, and
// the tool refuses bad input without leaving a package behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NpkTestUtil.h"

// POSIX leaves it to the program to declare this variable. runTool passes it on so that the tool
// runs with the environment of the test.
extern char** environ;

namespace {

using npktest::Bytes;

// Looks up each fixture file by the last part of its path, so "UI/uiwood1.png" is expected as
// "uiwood1.png", and compares its bytes with the file on disk. The count of 3 has to match the
// list below.
TEST(NpkPackageFunction, BuildsTheFixturePackageWithFlatNames) {
  npktest::OpenPackage package(NPK_FIXTURE_PACKAGE);
  ASSERT_TRUE(package) << npk_error_to_str(g_npkError);
  EXPECT_EQ(npk_package_get_entity_count(package.get()), 3);
  const char* files[] = {"UI/uiwood1.png", "Atlas/tiles.plist", "readme.txt"};
  for (const char* file : files) {
    std::string name = std::filesystem::path(file).filename().string();
    NPK_ENTITY e = npk_package_get_entity(package.get(), name.c_str());
    ASSERT_NE(e, nullptr) << name;
    Bytes got;
    ASSERT_TRUE(npktest::readEntity(e, got));
    EXPECT_EQ(got, npktest::readFile(std::string(NPK_FIXTURE_DIR) + "/" + file)) << file;
    int flag = 0;
    npk_entity_get_current_flag(e, &flag);
    EXPECT_EQ(static_cast<uint32_t>(flag), NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA);
  }
  // Directory names play no part.
  EXPECT_EQ(npk_package_get_entity(package.get(), "UI/uiwood1.png"), nullptr);
}

// Runs the tool and returns its exit code, or -1 if it could not be started or did not exit
// normally. The arguments are taken by value because the program name is put in front of them and
// argv points into their characters.
int runTool(std::vector<std::string> args) {
  args.insert(args.begin(), NPKPACK_EXE);
  std::vector<char*> argv;
  // The loop variable must be a reference: data() of a copy would dangle after each round. From
  // here until the spawn, args must not change.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Applies to the child alone, so the tool's messages on standard error stay out of the test
  // output.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, NPKPACK_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // Waiting also means that the tool has finished writing before the caller looks at the package.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A mode holds for the files named after it: "zt" gives a.bin compression and TEA, and "-" then
// leaves b.bin with no flags.
TEST(NpkPackTool, PerFileModesVersionAndKey) {
  npktest::ScratchDir dir;
  npktest::writeFile(dir.file("a.bin"), npktest::sampleData(1000, 1));
  npktest::writeFile(dir.file("b.bin"), npktest::sampleData(37, 2, false));
  std::string out = dir.file("out.npk");
  ASSERT_EQ(runTool({"-o", out, "-C", dir.path(), "-v", "24", "--key", "1,2,0xFFFFFFFF,4", "--mode", "zt", "a.bin",
                     "--mode", "-", "b.bin"}),
            0);
  // The key part given to the tool as 0xFFFFFFFF has the same 32 bits as -1 here.
  const int32_t key[4] = {1, 2, -1, 4};
  npktest::OpenPackage package(out, key);
  ASSERT_TRUE(package) << npk_error_to_str(g_npkError);
  struct Expect {
    const char* name;
    uint32_t flags;
  } const expects[] = {{"a.bin", NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_TEA}, {"b.bin", 0}};
  for (const Expect& x : expects) {
    NPK_ENTITY e = npk_package_get_entity(package.get(), x.name);
    ASSERT_NE(e, nullptr);
    int flag = 0;
    npk_entity_get_current_flag(e, &flag);
    EXPECT_EQ(static_cast<uint32_t>(flag), x.flags);
    Bytes got;
    ASSERT_TRUE(npktest::readEntity(e, got));
    EXPECT_EQ(got, npktest::readFile(dir.file(x.name)));
  }
  // The build key does not open it.
  EXPECT_EQ(npk_package_open(out.c_str(), g_npkKeyAry), nullptr);
}

TEST(NpkPackTool, RefusesBadInput) {
  npktest::ScratchDir dir;
  npktest::writeFile(dir.file("a.bin"), {1, 2, 3});
  // This file exists so that the case naming both a.bin and A.BIN fails over the clash of names
  // and not over a missing file.
  npktest::writeFile(dir.file("A.BIN"), {4});
  std::string out = dir.file("out.npk");
  // The cases share one output path, so a package left behind by one would also fail the cases
  // after it. In the key case 0x100000000 is one more than 32 bits can hold.
  const std::vector<std::vector<std::string>> cases = {
      {"-o", out, "-C", dir.path(), "-v", "23", "a.bin"},
      {"-o", out, "-C", dir.path(), "-v", "x", "a.bin"},
      {"-o", out, "-C", dir.path(), "--mode", "zq", "a.bin"},
      {"-o", out, "-C", dir.path(), "--mode", "tT", "a.bin"},
      {"-o", out, "-C", dir.path(), "--key", "1,2,3", "a.bin"},
      {"-o", out, "-C", dir.path(), "--key", "1,2,3,0x100000000", "a.bin"},
      {"-o", out, "-C", dir.path(), "missing.bin"},
      {"-o", out, "-C", dir.path(), "a.bin", "A.BIN"},  // same name ignoring case
      {"-C", dir.path(), "a.bin"},
      {"-o", out, "--bogus"},
  };
  for (const auto& args : cases) {
    EXPECT_NE(runTool(args), 0) << args.back();
    EXPECT_FALSE(std::filesystem::exists(out)) << args.back();
  }
}

}  // namespace
