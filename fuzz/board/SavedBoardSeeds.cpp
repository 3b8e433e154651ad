// Writes the seed corpus of fuzz_saved_board: boards written by the game's
// own writer, and a few texts just off the format.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: saved_board_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const auto coords = board::classicCellCoordinates();
  std::vector<std::string> texts;
  auto boardOf = [&](size_t count, int firstNumber, bool tools) {
    std::vector<board::Tile> tiles;
    for (size_t k = 0; k < count && k < coords.size(); ++k) {
      const bool tool = tools && k % 4 == 3;
      tiles.push_back({coords[k][0], coords[k][1], tool ? 0 : firstNumber + static_cast<int>(k), tool});
    }
    return tiles;
  };
  texts.push_back(board::writeBoardText({1, false}, {2, false}, {}));
  texts.push_back(board::writeBoardText({0, true}, {3, false}, boardOf(5, 1, false)));
  texts.push_back(board::writeBoardText({4, false}, {0, true}, boardOf(12, 2, true)));
  texts.push_back(board::writeBoardText({7, true}, {8, false}, boardOf(coords.size(), 1, true)));
  texts.push_back(board::writeBoardText({board::kMaxSavedNumber, false}, {1, false},
                                        boardOf(3, board::kMaxSavedNumber - 2, false)));
  // Trays missing, records out of order, white space, an ignored id.
  texts.push_back(
      "[{\"id\":1,\"i\":0,\"j\":1,\"number\":3,\"isTool\":0},{\"id\":0,\"i\":0,\"j\":0,\"number\":2,\"isTool\":0}]");
  texts.push_back(
      "[ {\"id\": 1000, \"i\": -1, \"j\": -1, \"number\": 5, \"isTool\": 0},\n"
      "  {\"id\": 2000, \"i\": 9, \"j\": 9, \"number\": 1, \"isTool\": 0} ]");
  // Near misses: a tile off the board, two on one cell, a number too big.
  texts.push_back("[{\"id\":0,\"i\":7,\"j\":0,\"number\":2,\"isTool\":0}]");
  texts.push_back(
      "[{\"id\":0,\"i\":0,\"j\":0,\"number\":2,\"isTool\":0},{\"id\":1,\"i\":0,\"j\":0,\"number\":3,\"isTool\":0}]");
  texts.push_back("[{\"id\":0,\"i\":0,\"j\":0,\"number\":1001,\"isTool\":0}]");
  texts.push_back("[{\"id\":0,\"i\":0,\"j\":0,\"number\":2.5,\"isTool\":0}]");
  texts.push_back("[]");
  for (size_t k = 0; k < texts.size(); ++k) {
    const std::string path = dir + "/board" + std::to_string(k) + ".json";
    std::ofstream out(path, std::ios::binary);
    out << texts[k];
    if (!out) {
      std::fprintf(stderr, "saved_board_fuzz_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("saved_board_fuzz_seeds: %zu seeds in %s\n", texts.size(), dir.c_str());
  return 0;
}
