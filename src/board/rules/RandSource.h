#pragma once

#include <array>
#include <cstdint>

namespace board {

// Every draw of chance the rules make goes through rulesRand(). On the
// screen that is the C library's rand(), seeded once per game through the
// engine's clock. A thread that plays many games at once (the balance
// simulator's workers) installs its own RandSequence instead: rand() has a
// single state for the whole process, so parallel games would take each
// other's numbers.
//
// RandSequence gives, for a seed, the numbers the C library of this platform
// (glibc) gives after srand(seed): an additive generator over the last 34
// outputs, r[k] = r[k-3] + r[k-31] mod 2^32, started from the seed by the
// multiplier 16807 mod 2^31 - 1 and run 310 steps before its first output;
// each output is r[k] >> 1. So a seed plays the same game in the simulator
// as on the screen, which a test holds against rand() itself.
class RandSequence {
 public:
  explicit RandSequence(unsigned seed);
  // The next number, 0 .. 2^31 - 1, as rand() would give it.
  int next();

 private:
  static constexpr int kLag = 34;
  std::array<std::uint32_t, kLag> r_{};
  int k_ = 0;  // index of the next r[k] in the ring
};

// rand(), or the sequence installed on this thread.
[[nodiscard]] int rulesRand();

// Installs `sequence` as this thread's source of rulesRand() for its
// lifetime, and puts the previous one back when it ends.
class ScopedRandSequence {
 public:
  explicit ScopedRandSequence(RandSequence& sequence);
  ~ScopedRandSequence();
  ScopedRandSequence(const ScopedRandSequence&) = delete;
  ScopedRandSequence& operator=(const ScopedRandSequence&) = delete;

 private:
  RandSequence* previous_;
};

}  // namespace board
