// fuzz_saved_board: any bytes as the saved-board text of the 19-cell board.
// Nothing may crash, and a text that loads must write back to a text that
// loads as the same board (trays as read, or the stand-ins written for
// missing ones) and writes the same text again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"

namespace {

[[noreturn]] void mismatch(const char* what, const std::string& text) {
  std::fprintf(stderr, "saved board round trip: %s\nwritten: %s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<board::Cell> cells = board::classicCells(1125.0f, 2436.0f);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const board::LoadResult first = board::parseBoardText(text, cells);
  if (first.status != board::LoadStatus::Loaded) {
    if (first.status == board::LoadStatus::Damaged && first.error.empty()) std::abort();
    return 0;
  }
  const board::SavedBoard& saved = first.saved;
  if (saved.tiles.size() > cells.size()) mismatch("more tiles than cells", std::string(text));

  // A missing tray record is written as a plain 2 tile.
  const board::TileValue stand{2, false};
  const board::TileValue left = saved.left.value_or(stand);
  const board::TileValue right = saved.right.value_or(stand);
  const std::string written = board::writeBoardText(left, right, saved.tiles);
  const board::LoadResult again = board::parseBoardText(written, cells);
  if (again.status != board::LoadStatus::Loaded) mismatch(("does not load: " + again.error).c_str(), written);
  if (again.saved.left != left || again.saved.right != right) mismatch("trays differ", written);
  if (again.saved.tiles != saved.tiles) mismatch("tiles differ", written);
  if (board::writeBoardText(*again.saved.left, *again.saved.right, again.saved.tiles) != written)
    mismatch("written twice, the texts differ", written);
  return 0;
}
