#include "board/rules/RandSource.h"

#include <cstdlib>

namespace board {

namespace {

thread_local RandSequence* installed = nullptr;

}  // namespace

RandSequence::RandSequence(unsigned seed) {
  // The seed as the signed word the start-up works on; 0 would stay 0.
  std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1u : seed);
  std::array<std::uint32_t, 31> start{};
  start[0] = static_cast<std::uint32_t>(word);
  for (int i = 1; i < 31; ++i) {
    // 16807 * word mod (2^31 - 1) without overflow (Schrage), on the
    // signed word, so that seeds above 2^31 start the same way too.
    const std::int32_t hi = word / 127773;
    const std::int32_t lo = word % 127773;
    word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    start[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(word);
  }
  // r[0..30] from the start, r[31..33] repeat r[0..2], then the additive
  // steps; the first 310 of them are thrown away.
  for (int i = 0; i < kLag; ++i) r_[static_cast<std::size_t>(i)] = start[static_cast<std::size_t>(i % 31)];
  k_ = 0;  // r[34] goes where r[0] was
  for (int i = 0; i < 310; ++i) (void)next();
}

int RandSequence::next() {
  // The ring holds r[k-34] .. r[k-1] with r[k-34] at k_.
  const std::uint32_t value = r_[static_cast<std::size_t>((k_ + kLag - 31) % kLag)] +
                              r_[static_cast<std::size_t>((k_ + kLag - 3) % kLag)];
  r_[static_cast<std::size_t>(k_)] = value;
  k_ = (k_ + 1) % kLag;
  return static_cast<int>(value >> 1);
}

int rulesRand() {
  return installed ? installed->next() : std::rand();
}

ScopedRandSequence::ScopedRandSequence(RandSequence& sequence) : previous_(installed) {
  installed = &sequence;
}

ScopedRandSequence::~ScopedRandSequence() {
  installed = previous_;
}

}  // namespace board
