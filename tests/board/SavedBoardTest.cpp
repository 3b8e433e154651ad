/*
 * Checks the text form of a saved game in both directions. writeBoardText turns two tray values
 * and the board tiles into a JSON array of flat records, and parseBoardText turns such text back
 * into a LoadResult, judging each board tile against the cells the caller passes in. Its status
 * separates a loaded board, no saved game and damaged text, and damaged text comes with a reason.
 * The tray travels in the same array as records 1000 (left) and 1001 (right) at the off-board cell
 * (-1, -1), while board tiles are numbered from 0. ReadModel, the reader for a single record, is
 * tested by itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/BoardFixtures.h"
#include "board/rules/SavedBoard.h"

namespace {

using namespace board;
using namespace board::testing;

// Board ids follow the order in which the tiles were passed, not the order of their cells: (2, 2)
// comes first and gets id 0, (0, 1) gets id 1. The damage cases below cut this text in half or
// append to it.
const std::string kExample =
    R"([{"id":1000,"i":-1,"j":-1,"number":3,"isTool":0},{"id":1001,"i":-1,"j":-1,"number":0,"isTool":1},)"
    R"({"id":0,"i":2,"j":2,"number":7,"isTool":0},{"id":1,"i":0,"j":1,"number":4,"isTool":0}])";

TEST(SavedBoard, WritesTheExactText) {
  // The comparison is byte for byte, so member order, the lack of spaces and isTool as 0 or 1
  // instead of true or false are all part of the format.
  EXPECT_EQ(writeBoardText({3, false}, {0, true}, {tile(2, 2, 7), tile(0, 1, 4)}), kExample);
  // An empty board still writes both tray records, so the array is not empty.
  EXPECT_EQ(writeBoardText({1, false}, {2, false}, {}),
            R"([{"id":1000,"i":-1,"j":-1,"number":1,"isTool":0},{"id":1001,"i":-1,"j":-1,"number":2,"isTool":0}])");
}

TEST(SavedBoard, ReadsBackWhatItWrote) {
  struct Case {
    const char* name;
    TileValue left, right;
    std::vector<Tile> tiles;
  };
  std::vector<Tile> full;
  // The formula keeps numbers within 1 to 12, for example (2, 3) gives 13 % 12 + 1 = 2. It must
  // not yield 0, which the parser refuses on a normal tile.
  for (const Cell& cell : classicCells(kW, kH)) full.push_back(tile(cell.i, cell.j, (cell.i * 5 + cell.j) % 12 + 1));
  // The number 1000 is the largest the parser accepts; 1001 appears among the damaged texts below.
  const std::vector<Case> cases{
      {"example", {3, false}, {0, true}, {tile(2, 2, 7), tile(0, 1, 4)}},
      {"empty board", {5, false}, {6, false}, {}},
      {"a saved tool tile on the board", {1, false}, {1, false}, {tool(1, 1), tile(4, 4, 1000)}},
      {"every cell", {0, true}, {0, true}, full},
  };
  for (const Case& c : cases) {
    const std::vector<Cell> cells = classicCells(kW, kH);
    const LoadResult loaded = parseBoardText(writeBoardText(c.left, c.right, c.tiles), cells);
    // ASSERT leaves the test on failure, which keeps the optional tray values from being
    // dereferenced while empty further down.
    ASSERT_EQ(loaded.status, LoadStatus::Loaded) << c.name << ": " << loaded.error;
    ASSERT_TRUE(loaded.saved.left) << c.name;
    ASSERT_TRUE(loaded.saved.right) << c.name;
    EXPECT_EQ(*loaded.saved.left, c.left) << c.name;
    EXPECT_EQ(*loaded.saved.right, c.right) << c.name;
    // Vectors compare in order, so the sequence of tiles has to survive the round trip as well as
    // their contents.
    EXPECT_EQ(loaded.saved.tiles, c.tiles) << c.name;
  }
}

TEST(SavedBoard, EmptyTextIsNoGame) {
  // Empty text has its own status. An empty array loads as a board without tiles, and text of
  // blanks alone counts as damaged.
  const LoadResult loaded = parseBoardText("", classicCells(kW, kH));
  EXPECT_EQ(loaded.status, LoadStatus::NoGame);
  EXPECT_TRUE(loaded.saved.tiles.empty());
}

TEST(SavedBoard, MissingTrayRecordsAreNotDamage) {
  struct Case {
    const char* name;
    std::string text;
    // Whether each tray value is present after loading; a missing record leaves its optional empty
    // and the status stays Loaded.
    bool left, right;
    size_t tiles;
  };
  // The record with id 1234 is well formed but must leave no trace, neither as a tile nor as a
  // tray value. The reversed record 1000 shows that members are found by name and that a tray
  // record may follow board records.
  const std::vector<Case> cases{
      {"board only", R"([{"id":0,"i":2,"j":2,"number":7,"isTool":0}])", false, false, 1},
      {"right tray only", R"([{"id":1001,"i":-1,"j":-1,"number":2,"isTool":0}])", false, true, 0},
      {"an empty array", "[]", false, false, 0},
      {"other ids above 999 are ignored", R"([{"id":1234,"i":9,"j":9,"number":3,"isTool":0}])", false, false, 0},
      {"records in any order, extra members ignored",
       R"([{"id":0,"i":0,"j":0,"number":1,"isTool":0,"x":"y"},{"isTool":1,"number":0,"j":-1,"i":-1,"id":1000}])", true,
       false, 1},
      {"white space around the text", " [ {\"id\":0, \"i\":0, \"j\":0, \"number\":1, \"isTool\":0} ]\n", false, false,
       1},
  };
  for (const Case& c : cases) {
    const LoadResult loaded = parseBoardText(c.text, classicCells(kW, kH));
    ASSERT_EQ(loaded.status, LoadStatus::Loaded) << c.name << ": " << loaded.error;
    EXPECT_EQ(loaded.saved.left.has_value(), c.left) << c.name;
    EXPECT_EQ(loaded.saved.right.has_value(), c.right) << c.name;
    EXPECT_EQ(loaded.saved.tiles.size(), c.tiles) << c.name;
  }
}

// The texts are built by appending: GCC 12 warns falsely (-Wrestrict) on
// a string literal + a temporary string in an optimised build.
std::string record(int id, int i, int j, int number, int isTool) {
  // Each pair joins a value to the text that follows it, so the last pair closes the object.
  // record(0, 2, 2, 7, 0) gives the same text as the first board record of kExample. Nothing is
  // range checked here, which lets bad values reach the parser.
  std::string r = R"({"id":)";
  for (const auto& [value, next] : {std::pair{id, R"(,"i":)"}, std::pair{i, R"(,"j":)"},
                                    std::pair{j, R"(,"number":)"}, std::pair{number, R"(,"isTool":)"},
                                    std::pair{isTool, "}"}}) {
    r += std::to_string(value);
    r += next;
  }
  return r;
}

// A JSON array of the items.
std::string array(const std::vector<std::string>& items) {
  // Items are pasted in unchanged, so an item may itself be an array or plain blanks. The comma
  // goes before every item but the first, and an empty list gives "[]".
  std::string a = "[";
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k) a += ",";
    a += items[k];
  }
  a += "]";
  return a;
}

TEST(SavedBoard, DamagedTextIsRefusedWithAReason) {
  // Twenty different ids share cell (2, 2). The expected reason is the clash of two tiles, so the
  // second record is refused before the number of records matters.
  std::vector<std::string> twentyRecords;
  for (int n = 0; n < 20; ++n) twentyRecords.push_back(record(n, 2, 2, 1, 0));
  const std::string twenty = array(twentyRecords);
  std::vector<std::string> tooManyRecords;
  for (const Cell& cell : classicCells(kW, kH))
    tooManyRecords.push_back(record(static_cast<int>(tooManyRecords.size()), cell.i, cell.j, 1, 0));
  // The extra record also lands on the occupied cell (2, 2), yet the expected reason is the count,
  // so a surplus has to be noticed before the clash.
  tooManyRecords.push_back(record(19, 2, 2, 1, 0));
  const std::string tooMany = array(tooManyRecords);

  struct Case {
    const char* name;
    // A std::string, because some cases contain NUL bytes. Those are built with an explicit
    // length, since a plain literal would end at the first NUL.
    std::string text;
    const char* reason;  // part of the error text
  };
  // Each text should fail for its own reason only. 4294967296 is 2 to the power 32 and would wrap
  // to 0 in a 32-bit int, a valid j, so the range must be checked before narrowing. The oversized
  // text is an array of blanks that would otherwise load as an empty board; its two brackets push
  // it past the limit. The byte 0xff cannot occur in UTF-8, and it spoils the text even inside a
  // member that is otherwise ignored.
  const std::vector<Case> cases{
      {"not JSON", "hello", "not valid JSON"},
      {"truncated", kExample.substr(0, kExample.size() / 2), "not valid JSON"},
      {"white space only", "   ", "not valid JSON"},
      {"an object, not an array", record(0, 0, 0, 1, 0), "not a JSON array"},
      {"an array of numbers", "[1,2,3]", "not an object"},
      {"a member missing", R"([{"id":0,"i":0,"j":0,"number":1}])", "\"isTool\" is missing"},
      {"a string member", R"([{"id":0,"i":"0","j":0,"number":1,"isTool":0}])", "\"i\" is not an integer"},
      {"a fractional member", R"([{"id":0,"i":0,"j":0,"number":1.5,"isTool":0}])", "not an integer"},
      {"an integral float", R"([{"id":0,"i":0,"j":0,"number":2.0,"isTool":0}])", "not an integer"},
      {"a boolean member", R"([{"id":0,"i":0,"j":0,"number":1,"isTool":true}])", "not an integer"},
      {"a null member", R"([{"id":null,"i":0,"j":0,"number":1,"isTool":0}])", "not an integer"},
      {"an int overflow", R"([{"id":0,"i":0,"j":4294967296,"number":1,"isTool":0}])", "out of range"},
      {"a negative overflow", R"([{"id":-9999999999,"i":0,"j":0,"number":1,"isTool":0}])", "out of range"},
      {"a cell that does not exist", array({record(0, 0, 3, 1, 0)}), "no cell (0, 3)"},
      {"a negative cell", array({record(0, -1, -1, 1, 0)}), "no cell"},
      {"two tiles on one cell", array({record(0, 1, 1, 1, 0), record(1, 1, 1, 2, 0)}), "two tiles"},
      {"more board records than cells", tooMany, "more board tiles than cells"},
      {"twenty records on one cell", twenty, "two tiles"},
      {"a negative number", array({record(0, 0, 0, -1, 0)}), "out of range"},
      {"a number above 1000", array({record(0, 0, 0, 1001, 0)}), "out of range"},
      {"0 on a normal board tile", array({record(0, 0, 0, 0, 0)}), "number 0"},
      {"0 on a normal tray tile", array({record(1000, -1, -1, 0, 0)}), "number 0"},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "not an array of records"},
      {"a nested array", array({array({record(0, 0, 0, 1, 0)})}), "not an array of records"},
      {"an array in an array", "[[1]]", "not an object"},
      {"trailing garbage", kExample + "x", "not valid JSON"},
      {"invalid UTF-8 in a string", "[{\"id\":0,\"i\":0,\"j\":0,\"number\":1,\"isTool\":0,\"n\":\"\xff\"}]",
       "not valid JSON"},
      {"isTool 2", array({record(0, 0, 0, 1, 2)}), "isTool 2 is neither 0 nor 1"},
      {"isTool -7 on a tray record", array({record(1001, -1, -1, 3, -7)}), "isTool -7"},
      {"a duplicate tray record", array({record(1000, -1, -1, 1, 0), record(1000, -1, -1, 2, 0)}),
       "a second record 1000"},
      {"text after a NUL", kExample + std::string("\0garbage", 8), "NUL byte"},
      {"a NUL alone after the array", kExample + std::string(1, '\0'), "NUL byte"},
      {"far too large", array({std::string(kMaxSavedBoardBytes, ' ')}), "too large"},
  };
  for (const Case& c : cases) {
    const LoadResult loaded = parseBoardText(c.text, classicCells(kW, kH));
    EXPECT_EQ(loaded.status, LoadStatus::Damaged) << c.name;
    EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << c.name << ": " << loaded.error;
    // No partial result may escape: with two tiles on one cell the first record is fine by itself,
    // yet the list must come back empty.
    EXPECT_TRUE(loaded.saved.tiles.empty()) << c.name;
  }
}

TEST(SavedBoard, ReadModelFromJsonAndText) {
  const auto fromText = ReadModel::createInstanceFromStr(R"({"id":1001,"i":-1,"j":-1,"number":0,"isTool":1})");
  ASSERT_TRUE(fromText);
  EXPECT_EQ(*fromText, ReadModel(1001, -1, -1, 0, 1));

  // nlohmann reads a braced list of name and value pairs as an object, not as an array of arrays.
  const auto fromJson =
      ReadModel::createInstanceFromJson(nlohmann::json{{"id", 3}, {"i", 4}, {"j", 2}, {"number", 9}, {"isTool", 0}});
  ASSERT_TRUE(fromJson);
  EXPECT_EQ(*fromJson, ReadModel(3, 4, 2, 9, 0));

  // The error pointer is optional, as the calls above leave it out. When given, it receives the
  // reason.
  std::string error;
  EXPECT_FALSE(ReadModel::createInstanceFromStr("{\"id\":1}", &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_FALSE(ReadModel::createInstanceFromStr("[]", &error));
  EXPECT_FALSE(ReadModel::createInstanceFromStr("{", &error));
  EXPECT_FALSE(ReadModel::createInstanceFromStr("{\"a\":{\"b\":1}}", &error));
}

TEST(SavedBoard, TheTutorialRowHasItsOwnCells) {
  // The same parser serves another layout because the cells are an argument. This row has a cell
  // (0, 2) but no (1, 1), which the classic board does have.
  const std::vector<Cell> row = rowCells(kW, 1218.0f, 3);
  EXPECT_EQ(parseBoardText(array({record(0, 0, 2, 1, 0)}), row).status, LoadStatus::Loaded);
  EXPECT_EQ(parseBoardText(array({record(0, 1, 1, 1, 0)}), row).status, LoadStatus::Damaged);
}

}  // namespace
