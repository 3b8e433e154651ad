#include "board/rules/SavedBoard.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>

namespace board {

namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool readInt(const nlohmann::json& object, const char* key, int& out, std::string* error) {
  const auto it = object.find(key);
  if (it == object.end()) {
    setError(error, std::string("member \"") + key + "\" is missing");
    return false;
  }
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(INT_MAX)) {
      setError(error, std::string("member \"") + key + "\" is out of range");
      return false;
    }
    out = static_cast<int>(value);
    return true;
  }
  if (it->is_number_integer()) {
    const auto value = it->get<std::int64_t>();
    if (value < INT_MIN || value > INT_MAX) {
      setError(error, std::string("member \"") + key + "\" is out of range");
      return false;
    }
    out = static_cast<int>(value);
    return true;
  }
  setError(error, std::string("member \"") + key + "\" is not an integer");
  return false;
}

// Deepest nesting of arrays and objects outside strings. The saved format
// never nests deeper than 2; measuring first keeps hostile nesting away from
// the parser.
int nestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (char ch : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        inString = false;
      }
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      ++depth;
      if (depth > deepest) deepest = depth;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return deepest;
}

// The longest record: four ints of at most 11 characters ("-2147483648")
// and 38 characters of fixed text.
constexpr std::size_t kMaxRecordLength = 4 * 11 + 38;

// Writes one record, {"id":%d,"i":%d,"j":%d,"number":%d,"isTool":%d}, at
// `at` and returns its end. The file is written after every move, and
// formatting it field by field with the C library costs more than the move.
char* writeRecord(char* at, int id, int i, int j, const TileValue& value) {
  auto text = [&at](const char* piece) {
    const std::size_t length = std::strlen(piece);
    std::memcpy(at, piece, length);
    at += length;
  };
  auto number = [&at](int n) { at = std::to_chars(at, at + 11, n).ptr; };
  text("{\"id\":");
  number(id);
  text(",\"i\":");
  number(i);
  text(",\"j\":");
  number(j);
  text(",\"number\":");
  number(value.number);
  text(value.isTool ? ",\"isTool\":1}" : ",\"isTool\":0}");
  return at;
}

LoadResult damaged(std::string error) {
  LoadResult result;
  result.status = LoadStatus::Damaged;
  result.error = std::move(error);
  return result;
}

}  // namespace

ReadModel::ReadModel(int id_, int i_, int j_, int number_, int isTool_)
    : id(id_), i(i_), j(j_), number(number_), isTool(isTool_) {}

std::optional<ReadModel> ReadModel::createInstanceFromJson(const nlohmann::json& object, std::string* error) {
  if (!object.is_object()) {
    setError(error, "record is not an object");
    return std::nullopt;
  }
  ReadModel model;
  if (!readInt(object, "id", model.id, error) || !readInt(object, "i", model.i, error) ||
      !readInt(object, "j", model.j, error) || !readInt(object, "number", model.number, error) ||
      !readInt(object, "isTool", model.isTool, error)) {
    return std::nullopt;
  }
  return model;
}

std::optional<ReadModel> ReadModel::createInstanceFromStr(std::string_view text, std::string* error) {
  if (text.size() > kMaxSavedBoardBytes || nestingDepth(text) > 1) {
    setError(error, "record text is not a flat JSON object");
    return std::nullopt;
  }
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    setError(error, "record text is not valid JSON");
    return std::nullopt;
  }
  return createInstanceFromJson(parsed, error);
}

std::string writeBoardText(TileValue left, TileValue right, std::span<const Tile> tiles) {
  std::string out;
  writeBoardText(out, left, right, tiles);
  return out;
}

void writeBoardText(std::string& out, TileValue left, TileValue right, std::span<const Tile> tiles) {
  auto write = [&](char* const start) {
    char* at = start;
    *at++ = '[';
    at = writeRecord(at, kLeftTrayId, -1, -1, left);
    *at++ = ',';
    at = writeRecord(at, kRightTrayId, -1, -1, right);
    for (size_t t = 0; t < tiles.size(); ++t) {
      *at++ = ',';
      at = writeRecord(at, static_cast<int>(t), tiles[t].i, tiles[t].j, tiles[t].value());
    }
    *at++ = ']';
    return static_cast<std::size_t>(at - start);
  };
  // Room for the longest text: the brackets, and each record with the comma
  // before it. A board's text is built on the stack and copied once, so the
  // string holds exactly the text; only a list longer than any board is
  // built in the string itself.
  const std::size_t longest = 2 + (tiles.size() + 2) * (kMaxRecordLength + 1);
  char local[2 + (kMaxTiles + 2) * (kMaxRecordLength + 1)];
  if (longest <= sizeof local) {
    out.assign(local, write(local));
  } else {
    out.resize(longest);
    out.resize(write(out.data()));
  }
}

LoadResult parseBoardText(std::string_view text, std::span<const Cell> cells) {
  if (text.empty()) return {};
  if (text.size() > kMaxSavedBoardBytes) return damaged("saved board is too large");
  // The JSON reader stops at a NUL as at the end of the text; whatever
  // follows one was never written by the game.
  if (text.find('\0') != std::string_view::npos) return damaged("saved board holds a NUL byte");
  if (nestingDepth(text) > 2) return damaged("saved board is not an array of records");
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return damaged("saved board is not valid JSON");
  if (!parsed.is_array()) return damaged("saved board is not a JSON array");

  LoadResult result;
  result.status = LoadStatus::Loaded;
  std::vector<char> taken(cells.size(), 0);
  for (size_t r = 0; r < parsed.size(); ++r) {
    const std::string where = "record " + std::to_string(r) + ": ";
    std::string why;
    const std::optional<ReadModel> model = ReadModel::createInstanceFromJson(parsed[r], &why);
    if (!model) return damaged(where + why);
    if (model->number < 0 || model->number > kMaxSavedNumber) {
      return damaged(where + "number " + std::to_string(model->number) + " is out of range");
    }
    // The game writes 0 or 1; any other value is damage, not a tool tile.
    if (model->isTool != 0 && model->isTool != 1) {
      return damaged(where + "isTool " + std::to_string(model->isTool) + " is neither 0 nor 1");
    }
    const TileValue value{model->number, model->isTool != 0};
    if (value.number == 0 && !value.isTool) return damaged(where + "number 0 on a tile that is not a tool tile");

    if (model->id == kLeftTrayId || model->id == kRightTrayId) {
      // One record per tray slot: a second one leaves no way to tell which
      // was saved last.
      std::optional<TileValue>& slot = model->id == kLeftTrayId ? result.saved.left : result.saved.right;
      if (slot) return damaged(where + "a second record " + std::to_string(model->id) + " for one tray slot");
      slot = value;
    } else if (model->id <= 999) {
      if (result.saved.tiles.size() >= cells.size()) return damaged(where + "more board tiles than cells");
      int cell = -1;
      for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].i == model->i && cells[c].j == model->j) {
          cell = static_cast<int>(c);
          break;
        }
      }
      if (cell < 0) {
        return damaged(where + "no cell (" + std::to_string(model->i) + ", " + std::to_string(model->j) + ")");
      }
      if (taken[cell]) {
        return damaged(where + "two tiles on cell (" + std::to_string(model->i) + ", " + std::to_string(model->j) +
                       ")");
      }
      taken[cell] = 1;
      result.saved.tiles.push_back({model->i, model->j, value.number, value.isTool});
    }
  }
  return result;
}

}  // namespace board
