#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "board/BoardFile.h"
#include "io/SettingKey.h"

// A mode's saved game: its board file and the score saved with it, kept as
// one pair whenever the process dies. The classic game keeps "data.txt"
// with "score", the second mode "single.txt" with "score_single"; the file
// keeps its own format and the score its own key.
//
// The promise: commit(board, score) either leaves the pair that was there
// before or puts the new one in place, and a start (load) always gets a
// board with the score that was committed with it. No board file means no
// game: a load without one gives score 0.
//
// How it holds. The settings store also keeps a digest of the board text
// each score belongs to, and the pair before it:
//   score, boardDigest            the pair committed last;
//   previousScore, previousDigest the pair that was on disk before it.
// A commit first stores all four in one settings transaction (the previous
// pair being the one on disk now), and only once that transaction has landed
// replaces the file. Killed before the transaction lands, the store and the
// file still hold the old pair; killed after it, load() finds the old file
// matching the previous digest and takes the previous score; after the
// rename, the file matches the new digest. A finished game (clear) removes
// the file first, then stores score 0 with the digest of no board.
//
// Failures. When the transaction does not reach the file (a full disk, a
// read-only folder) the board file is not touched either, so the two never
// part; when the board write fails after it, the store already names the
// board on disk as the previous pair. Either way the pair stays in memory
// and retry() (or the next commit) saves it again. A board file that matches
// neither digest was not put there by a commit (an older version's save, a
// file copied in by hand): it is played with the stored score, and the log
// says so.
//
// Whoever moves these saves elsewhere (another thread) keeps the order:
// the transaction, then the file, for one pair at a time, the latest pair
// winning. Owned by the screen of its mode; main thread only.
class SavedGame {
 public:
  // The settings keys of one mode's pair.
  struct Keys {
    eng::IntKey score;
    eng::IntKey boardDigest;
    eng::IntKey previousScore;
    eng::IntKey previousDigest;
  };
  // The digest stored for "no board file".
  static constexpr int kNoBoard = 0;
  // 32-bit FNV-1a of the file's bytes as a signed int; never kNoBoard (an
  // empty text is no board).
  [[nodiscard]] static int digestOf(std::string_view text);

  SavedGame(std::string fileName, Keys keys, BoardFile::Ops ops = {});
  // A pair still waiting gets one more try.
  ~SavedGame();
  SavedGame(const SavedGame&) = delete;
  SavedGame& operator=(const SavedGame&) = delete;

  // Which stored pair the board on disk was found in.
  enum class Match {
    Current,    // the pair committed last
    Previous,   // a commit was cut short before its file was in place
    NoDigest,   // no digest stored yet (a store from an older version)
    Unmatched,  // a board no commit wrote; played with the stored score
  };
  struct Loaded {
    // What is in the file's place, as BoardFile::read gives it.
    BoardFile::Contents contents;
    // The score saved with contents.text; 0 when there is no board.
    int score = 0;
    Match match = Match::Current;
  };
  // Reads the board file (at most `maxBytes`, see BoardFile::read) and the
  // score that belongs to it. A pair found in the previous slot is made the
  // current one again. A file that turns out to be damaged is the caller's
  // to set aside (setAside), after which the game starts anew at 0.
  [[nodiscard]] Loaded load(std::size_t maxBytes);

  // Saves `boardText` as the whole board file together with `score` (see
  // above). True when both are on disk; false when the pair is kept in
  // memory for retry(). A pair equal to the one on disk writes nothing.
  bool commit(std::string_view boardText, int score);
  // A finished game: removes the board file and stores score 0. A damaged
  // file that is held (see BoardFile) stays, with the score found with it.
  void clear();
  // Saves again the last pair whose commit did not reach the disk; true when
  // nothing is left waiting.
  bool retry();
  [[nodiscard]] bool pending() const { return pending_; }
  // retry() of every saved game alive (the app going to the background,
  // where it may be ended without another word).
  static void retryAll();

  // Keeps a damaged board file out of the way (BoardFile::setAside); the
  // game that follows starts with no board on disk.
  bool setAside(const std::string& reason, std::optional<std::string> bytes);

  [[nodiscard]] const BoardFile& file() const { return file_; }
  [[nodiscard]] bool held() const { return file_.held(); }

 private:
  struct Pair {
    int digest = kNoBoard;
    int score = 0;
    bool operator==(const Pair&) const = default;
  };
  // The pair on disk, read once when nothing has loaded or committed yet.
  const Pair& onDisk();
  bool save();

  BoardFile file_;
  Keys keys_;
  bool known_ = false;
  Pair onDisk_;
  // The pair of the last commit and its text, while it is not on disk.
  bool pending_ = false;
  Pair wanted_;
  std::string wantedText_;
  bool storeLogged_ = false;
};
