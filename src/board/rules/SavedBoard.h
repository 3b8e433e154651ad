#pragma once

#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/rules/Board.h"

namespace board {

// Ids of the two tray records; board records carry their index in board
// order (999 and below), other ids above 999 are ignored.
inline constexpr int kLeftTrayId = 1000;
inline constexpr int kRightTrayId = 1001;
// Highest number a saved tile may carry.
inline constexpr int kMaxSavedNumber = 1000;
// A saved board is a few kilobytes at most; anything far larger is damaged.
inline constexpr size_t kMaxSavedBoardBytes = 64 * 1024;

// One record of the saved-board file, a plain value: "id", "i", "j",
// "number" and "isTool", all integers.
struct ReadModel {
  int id = 0;
  int i = 0;
  int j = 0;
  int number = 0;
  int isTool = 0;

  ReadModel() = default;
  ReadModel(int id, int i, int j, int number, int isTool);

  // A parsed JSON object -> record. Fails (with a reason in `error`) unless
  // the object has the five members and each is an integer within int.
  [[nodiscard]] static std::optional<ReadModel> createInstanceFromJson(const nlohmann::json& object,
                                                                       std::string* error = nullptr);
  // JSON text of one object -> record.
  [[nodiscard]] static std::optional<ReadModel> createInstanceFromStr(std::string_view text,
                                                                      std::string* error = nullptr);

  friend bool operator==(const ReadModel&, const ReadModel&) = default;
};

// The saved text of a board: the tray records 1000 and 1001 first, then one
// record per board tile in board order, without any white space.
[[nodiscard]] std::string writeBoardText(TileValue left, TileValue right, std::span<const Tile> tiles);
[[nodiscard]] inline std::string writeBoardText(TileValue left, TileValue right, std::initializer_list<Tile> tiles) {
  return writeBoardText(left, right, std::span<const Tile>(tiles.begin(), tiles.size()));
}
// The same text into `out`, replacing what it held; a string that has held a
// board's text before is refilled without allocating.
void writeBoardText(std::string& out, TileValue left, TileValue right, std::span<const Tile> tiles);

// A saved game as read back.
struct SavedBoard {
  std::optional<TileValue> left;   // absent when the file has no record 1000
  std::optional<TileValue> right;  // absent when the file has no record 1001
  std::vector<Tile> tiles;         // board order
};

enum class LoadStatus {
  NoGame,  // empty text: there is no saved game
  Loaded,
  Damaged,  // the caller logs `error`, sets the file aside and starts a new game
};

struct LoadResult {
  LoadStatus status = LoadStatus::NoGame;
  SavedBoard saved;
  std::string error;
};

// Parses and fully validates a saved board against the board's cells. The
// text is damaged unless it is a JSON array of objects with the five integer
// members; a board record must stand on an existing cell, no two on one cell,
// no more of them than cells; every number lies in 0..1000 and is 0 only on a
// tool tile; isTool is 0 or 1; each tray record appears at most once; the text
// holds no NUL byte. Missing tray records are not damage.
[[nodiscard]] LoadResult parseBoardText(std::string_view text, std::span<const Cell> cells);

}  // namespace board
