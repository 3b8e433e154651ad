/*
 * Prints the exceeded capacity to stderr, then aborts, so control never returns to the caller.
 */
#include "board/rules/FixedVector.h"

#include <cstdio>
#include <cstdlib>

namespace board {

void fixedCapacityExceeded(std::size_t capacity) {
  std::fprintf(stderr, "board rules: a list of at most %zu entries was asked to hold more\n", capacity);
  std::abort();
}

}  // namespace board
