/*
 * Exercises the JSON helpers from text to value and back: parsing gives an optional plus an error
 * text, lookups give a value only when the stored type fits, and dumped text goes through an
 * atomic file write and is read back. The tests share no fixture, and the file round trip uses its
 * own scratch directory.
 */
#include <gtest/gtest.h>

#include "common/ScratchDir.h"
#include "io/FileUtils.h"
#include "io/Json.h"

namespace {

TEST(JsonTest, ParseReportsErrorsWithoutThrowing) {
  struct Case {
    // A std::string keeps the NUL in the last case: seven characters of JSON plus the zero byte
    // make 8. A plain C string would end before it and parse.
    std::string text;
    bool ok;
  } cases[] = {
      {R"([{"id":1000,"i":0,"j":0,"number":3,"isTool":false}])", true},
      {"{}", true},
      {"  42 ", true},
      {"", false},
      {"[1, 2", false},
      {"{\"a\":}", false},
      {"[1] trailing", false},
      {std::string("[\"\xff\xfe\"]"), false},  // invalid UTF-8
      {std::string(100000, '['), false},       // deep nesting
      {std::string(600, '[') + std::string(600, ']'), false},
      {std::string(100, '[') + std::string(100, ']'), true},
      {R"(["[[[[ \" {{{{"])", true},  // brackets inside strings do not nest
      {std::string("{\"a\":1}\0", 8), false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so an earlier message cannot pass for this one's.
    std::string error;
    auto parsed = eng::parseJson(c.text, &error);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.text.substr(0, 40);
    EXPECT_EQ(error.empty(), c.ok) << c.text.substr(0, 40);
  }
  EXPECT_FALSE(eng::parseJson("nope").has_value());  // no error sink given
}

TEST(JsonTest, TypedLookups) {
  auto j = eng::parseJson(R"({"n":7,"neg":-3,"f":1.5,"b":true,"s":"x","big":18446744073709551615})");
  ASSERT_TRUE(j);
  EXPECT_EQ(eng::jsonInt(*j, "n"), 7);
  EXPECT_EQ(eng::jsonInt(*j, "neg"), -3);
  EXPECT_EQ(eng::jsonInt(*j, "f"), std::nullopt);
  EXPECT_EQ(eng::jsonInt(*j, "b"), std::nullopt);
  // 2^64 - 1 exceeds every signed 64-bit integer; it must read as absent, not wrap to -1.
  EXPECT_EQ(eng::jsonInt(*j, "big"), std::nullopt);
  EXPECT_EQ(eng::jsonInt(*j, "absent"), std::nullopt);
  EXPECT_EQ(eng::jsonBool(*j, "b"), true);
  EXPECT_EQ(eng::jsonBool(*j, "n"), std::nullopt);
  EXPECT_EQ(eng::jsonString(*j, "s"), "x");
  EXPECT_EQ(eng::jsonString(*j, "n"), std::nullopt);
  EXPECT_EQ(eng::jsonInt(nlohmann::json::array({1}), "n"), std::nullopt);
}

TEST(JsonTest, DumpReplacesInvalidUtf8AndFilesRoundTrip) {
  nlohmann::json j = {{"bad", std::string("a\xff")}};
  std::string text = eng::dumpJson(j);
  // EF BF BD is U+FFFD in UTF-8, standing in for the lone 0xFF.
  EXPECT_NE(text.find("a\xEF\xBF\xBD"), std::string::npos);

  testing_support::ScratchDir dir;
  auto& files = eng::FileUtils::instance();
  ASSERT_TRUE(files.writeFileAtomic(dir / "a.json", eng::dumpJson({{"k", 1}}, 2)));
  auto back = eng::readJsonFile(dir / "a.json");
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["k"], 1);
  std::string error;
  EXPECT_FALSE(eng::readJsonFile(dir / "missing.json", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
