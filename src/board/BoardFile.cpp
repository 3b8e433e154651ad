/*
 * Reads, writes and removes one named file under the writable directory, and gets damaged content
 * out of the way before new content takes its place. setAside() tries moveAside() at once; if that
 * fails, held_ and heldBytes_ carry the problem over to later calls. save() goes through
 * release(), which repeats the attempt, so its write is not reached while held_ is set. Renames
 * and writes go through ops_ when supplied; reading, existence checks and removal use
 * eng::FileUtils directly.
 */
#include "board/BoardFile.h"

#include "base/Log.h"
#include "io/FileUtils.h"

BoardFile::BoardFile(std::string name, Ops ops) : name_(std::move(name)), ops_(std::move(ops)) {}

std::string BoardFile::path() const {
  return eng::FileUtils::instance().writablePath() + name_;
}

BoardFile::Contents BoardFile::read(std::size_t maxBytes) const {
  using Status = eng::FileUtils::ReadStatus;
  eng::FileUtils::ReadResult r = eng::FileUtils::instance().readFileChecked(path(), maxBytes);
  Contents contents;
  switch (r.status) {
    case Status::Ok:
      contents.text = std::move(r.data);
      break;
    case Status::NotRegular:
    case Status::TooLarge:
      // The fallback text keeps `unusable` non-empty, because SavedGame::load() tests it for
      // emptiness to tell whether something is in the way.
      contents.unusable = r.reason.empty() ? std::string("not a board file") : r.reason;
      break;
    case Status::Unreadable:
      eng::logf("board file %s cannot be read (%s)", name_.c_str(), r.reason.c_str());
      break;
    case Status::Missing:
      break;
  }
  return contents;
}

bool BoardFile::renameFile(const std::string& from, const std::string& to) const {
  return ops_.rename ? ops_.rename(from, to) : eng::FileUtils::instance().renameFile(from, to);
}

bool BoardFile::writeFile(const std::string& path, std::string_view data, std::string* why) const {
  return ops_.write ? ops_.write(path, data, why) : eng::FileUtils::instance().writeFileAtomic(path, data, why);
}

bool BoardFile::moveAside(bool report) {
  eng::FileUtils& files = eng::FileUtils::instance();
  const std::string from = path();
  // Every damaged file is kept: the first free name wins, and a taken one
  // is never replaced.
  std::string aside;
  // For "data.txt" this tries "data.txt.damaged", then "data.txt.damaged.1", and ends with
  // "data.txt.damaged.99" when n is 99.
  for (int n = 0; n < kAsideNames; ++n) {
    std::string candidate = from + ".damaged";
    if (n > 0) {
      candidate += '.';
      candidate += std::to_string(n);
    }
    if (!files.exists(candidate)) {
      aside = candidate;
      break;
    }
  }
  if (aside.empty()) {
    if (report) eng::logf("board file %s: no free name to keep the damaged file under", name_.c_str());
    return false;
  }
  if (renameFile(from, aside)) {
    eng::logf("board file %s: the damaged file is kept as %s", name_.c_str(), aside.c_str());
    return true;
  }
  // Where it cannot be moved, its bytes are copied; the file itself may
  // then be written over.
  std::string why = "it could not be read";
  // With no held bytes the write is skipped and `why` keeps its initial text for the log below. An
  // empty string that is present still counts as content and is copied.
  if (heldBytes_ && writeFile(aside, *heldBytes_, &why)) {
    eng::logf("board file %s: the damaged file could not be moved; a copy is kept as %s", name_.c_str(), aside.c_str());
    return true;
  }
  if (report) {
    eng::logf("board file %s: the damaged file can be neither moved nor copied to %s (%s)", name_.c_str(),
              aside.c_str(), why.c_str());
  }
  return false;
}

bool BoardFile::setAside(const std::string& reason, std::optional<std::string> bytes) {
  eng::logf("board file %s is damaged (%s); a new game starts", name_.c_str(), reason.c_str());
  // Stored before moveAside() runs, since its copy fallback reads heldBytes_.
  heldBytes_ = std::move(bytes);
  held_ = !moveAside(true);
  if (held_) {
    eng::logf("board file %s: the new game is not saved until the damaged file can be kept elsewhere", name_.c_str());
  } else {
    heldBytes_.reset();
  }
  return !held_;
}

bool BoardFile::release() {
  if (!held_) return true;
  // The reason was told when the file was found; retries stay quiet until
  // one succeeds.
  if (!moveAside(false)) return false;
  held_ = false;
  heldBytes_.reset();
  eng::logf("board file %s: the damaged file is kept at last; the game is saved again", name_.c_str());
  return true;
}

bool BoardFile::save(std::string_view text) {
  if (!release()) return false;
  std::string why;
  if (!writeFile(path(), text, &why)) {
    // writeLogged_ limits a run of failed writes to one log line; the next success reports the
    // recovery and rearms it.
    if (!writeLogged_) eng::logf("board file %s could not be saved (%s)", name_.c_str(), why.c_str());
    writeLogged_ = true;
    return false;
  }
  if (writeLogged_) eng::logf("board file %s is saved again", name_.c_str());
  writeLogged_ = false;
  return true;
}

bool BoardFile::remove() {
  if (held_) return false;
  eng::FileUtils& files = eng::FileUtils::instance();
  // A failed removal still counts as success when nothing exists at the path, so removing an
  // absent file returns true.
  if (files.removeFile(path()) || !files.exists(path())) return true;
  eng::logf("board file %s could not be removed", name_.c_str());
  return false;
}
