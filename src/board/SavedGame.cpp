#include "board/SavedGame.h"

#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "board/rules/SavedBoard.h"
#include "io/SettingsStore.h"

int SavedGame::digestOf(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  if (h == 0) h = 1;
  return static_cast<int>(h);
}

namespace {

std::vector<SavedGame*>& live() {
  static std::vector<SavedGame*> games;
  return games;
}

}  // namespace

SavedGame::SavedGame(std::string fileName, Keys keys, BoardFile::Ops ops)
    : file_(std::move(fileName), std::move(ops)), keys_(keys) {
  live().push_back(this);
}

SavedGame::~SavedGame() {
  std::erase(live(), this);
  (void)retry();
}

void SavedGame::retryAll() {
  for (SavedGame* game : live()) (void)game->retry();
}

SavedGame::Loaded SavedGame::load(std::size_t maxBytes) {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  Loaded out;
  out.contents = file_.read(maxBytes);
  known_ = true;
  const bool hasBoard = out.contents.unusable.empty() && out.contents.text && !out.contents.text->empty();
  if (!hasBoard) {
    // Nothing to resume: whatever score is stored belongs to no board.
    onDisk_ = {};
    return out;
  }
  const int digest = digestOf(*out.contents.text);
  const char* name = file_.name().c_str();
  if (!store.has(keys_.boardDigest)) {
    out.match = Match::NoDigest;
    out.score = store.getInt(keys_.score);
  } else if (digest == store.getInt(keys_.boardDigest)) {
    out.match = Match::Current;
    out.score = store.getInt(keys_.score);
  } else if (store.has(keys_.previousDigest) && digest == store.getInt(keys_.previousDigest)) {
    out.match = Match::Previous;
    out.score = store.getInt(keys_.previousScore);
    eng::logf(
        "saved game %s: the last save did not reach the board file; the board before it goes on with its "
        "own score %d",
        name, out.score);
    (void)store.setInts({{keys_.score, out.score}, {keys_.boardDigest, digest}});
  } else {
    out.match = Match::Unmatched;
    out.score = store.getInt(keys_.score);
    eng::logf(
        "saved game %s: the board file is not the one the score was saved with; it goes on with the stored "
        "score %d",
        name, out.score);
  }
  onDisk_ = {digest, out.score};
  return out;
}

const SavedGame::Pair& SavedGame::onDisk() {
  if (!known_) (void)load(board::kMaxSavedBoardBytes);
  return onDisk_;
}

bool SavedGame::commit(std::string_view boardText, int score) {
  const Pair next{boardText.empty() ? kNoBoard : digestOf(boardText), score};
  if (next.digest == kNoBoard) {
    clear();
    return !pending_;
  }
  if (!pending_ && next == onDisk()) return true;
  wanted_ = next;
  wantedText_.assign(boardText);
  pending_ = true;
  return save();
}

void SavedGame::clear() {
  wanted_ = {};
  wantedText_.clear();
  pending_ = true;
  (void)save();
}

bool SavedGame::retry() {
  return !pending_ || save();
}

bool SavedGame::save() {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  const char* name = file_.name().c_str();
  if (wanted_.digest == kNoBoard) {
    // The file goes first: no board on disk already means score 0, so a
    // kill before the store follows loses nothing.
    (void)onDisk();
    if (file_.held()) {
      // A damaged file still held in the place keeps the score it was
      // found with; the next start sets it aside again.
      pending_ = false;
      return true;
    }
    if (!file_.remove()) return false;
    onDisk_ = {};
    if (!store.setInts({{keys_.score, 0},
                        {keys_.boardDigest, kNoBoard},
                        {keys_.previousScore, 0},
                        {keys_.previousDigest, kNoBoard}})) {
      // The score reads 0 at the next start all the same.
      return false;
    }
    pending_ = false;
    return true;
  }
  // Nothing is stored for a board that cannot be written: a damaged file
  // still held in the place keeps the score it was found with.
  if (!file_.release()) return false;
  const Pair disk = onDisk();
  if (!store.setInts({{keys_.score, wanted_.score},
                      {keys_.boardDigest, wanted_.digest},
                      {keys_.previousScore, disk.score},
                      {keys_.previousDigest, disk.digest}})) {
    if (!storeLogged_) {
      eng::logf(
          "saved game %s: the score cannot be stored, so the board file keeps its last game too; both are "
          "saved again with the next move",
          name);
    }
    storeLogged_ = true;
    return false;
  }
  if (storeLogged_) eng::logf("saved game %s: the score is stored again", name);
  storeLogged_ = false;
  if (!file_.save(wantedText_)) return false;
  onDisk_ = wanted_;
  pending_ = false;
  wantedText_.clear();
  wantedText_.shrink_to_fit();
  return true;
}

bool SavedGame::setAside(const std::string& reason, std::optional<std::string> bytes) {
  const bool aside = file_.setAside(reason, std::move(bytes));
  known_ = true;
  onDisk_ = {};
  return aside;
}
