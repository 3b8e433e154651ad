#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// What a replay compares between frames: the game's state as named parts.
//   "screen"   the screens on stage, front-most last ("HelloWorld/gameLayer");
//   "score"    the score of the game screen on stage (null without one);
//   "money"    the coins that screen shows (null without one);
//   "settings" every settings key with its value;
//   "files"    each file of the writable directory a bundle carries, as
//              "SIZE:HASH";
//   "scene"    a hash of the whole scene graph as a dump shows it.
// Nothing here is screen-specific: screens are found as the game's own
// layers, and a screen's figures as the "game" fields its dump writes.
// Reads only; main thread.
[[nodiscard]] nlohmann::json takeStateDigest();

// The files of the writable directory that a bundle carries at the start
// and digests hash, sorted: every plain file but the settings store (its
// keys are carried as keys), the resource package (copied anew at every
// start), files being written and anything over the bundle's file limit.
[[nodiscard]] std::vector<std::string> carriedFileNames();

// 64-bit FNV-1a of `bytes` as 16 hex digits.
[[nodiscard]] std::string digestHash(std::string_view bytes);

// Digests are written as changes: a plain part whole every time, an object
// part only with the members that changed since the previous digest (null
// for a member that went away). One track follows one stream of digests.
class DigestTrack {
 public:
  // The digest to write for the whole state `full`; remembers `full`.
  [[nodiscard]] nlohmann::json delta(const nlohmann::json& full);
  // Applies a written digest and returns the whole state it stands for.
  const nlohmann::json& apply(const nlohmann::json& written);
  [[nodiscard]] const nlohmann::json& state() const { return state_; }

 private:
  nlohmann::json state_ = nlohmann::json::object();
};

// The differences between the state a recording holds and the state a
// replay reached, one short phrase each ("score 90, recorded 72",
// "settings money 900, recorded 1000", "files data.txt differs"); empty
// when they are the same. At most `limit` phrases, then "and N more".
[[nodiscard]] std::vector<std::string> digestDifferences(const nlohmann::json& recorded, const nlohmann::json& replayed,
                                                         std::size_t limit = 6);
