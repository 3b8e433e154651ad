/*
 * Checks FixedVector, a vector whose capacity is fixed at compile time, with std::vector as the
 * reference. A seeded random run makes the same edit on both containers and compares them after
 * it. A second test pins copying, comparison, conversion and regrowth on hand-worked values, and a
 * death test takes growing calls past the capacity. The tests share Small, whose eight entries are
 * few enough for random edits to reach both full and empty.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/rules/FixedVector.h"

namespace {

using board::FixedVector;
using Small = FixedVector<int, 8>;

// Random edits applied to a FixedVector and to a std::vector side by side:
// after each the two must hold the same values.
TEST(FixedVector, EditsMatchAStdVector) {
  // Count is the number of real operations and the modulus of the draw, so op is 0 to 7 and the
  // Count case is never reached. A new operation has to go before it.
  enum Op { PushBack, Insert, Erase, EraseRange, Resize, PopBack, Clear, Assign, Count };
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    Small fixed;
    std::vector<int> plain;
    for (int step = 0; step < 60; ++step) {
      const auto op = static_cast<Op>(rng() % Count);
      const int value = static_cast<int>(rng() % 100);
      const size_t size = plain.size();
      switch (op) {
        case PushBack:
          // This continue belongs to the for loop, not to the switch: a push on a full vector
          // would abort, so the step is dropped and nothing is compared.
          if (size == Small::capacity()) continue;
          fixed.push_back(value);
          plain.push_back(value);
          break;
        case Insert: {
          if (size == Small::capacity()) continue;
          const size_t at = rng() % (size + 1);
          EXPECT_EQ(*fixed.insert(fixed.begin() + at, value), value);
          plain.insert(plain.begin() + static_cast<long>(at), value);
          break;
        }
        case Erase: {
          if (size == 0) continue;
          const size_t at = rng() % size;
          const auto next = fixed.erase(fixed.begin() + at);
          EXPECT_EQ(next - fixed.begin(), static_cast<long>(at));
          plain.erase(plain.begin() + static_cast<long>(at));
          break;
        }
        case EraseRange: {
          const size_t from = rng() % (size + 1);
          // The range may be empty and may reach the end: with size 5 and from 2, to is 2 to 5.
          const size_t to = from + rng() % (size - from + 1);
          fixed.erase(fixed.begin() + from, fixed.begin() + to);
          plain.erase(plain.begin() + static_cast<long>(from), plain.begin() + static_cast<long>(to));
          break;
        }
        case Resize: {
          const size_t to = rng() % (Small::capacity() + 1);
          fixed.resize(to);
          plain.resize(to);
          break;
        }
        case PopBack:
          if (size == 0) continue;
          fixed.pop_back();
          plain.pop_back();
          break;
        case Clear:
          fixed.clear();
          plain.clear();
          break;
        case Assign: {
          std::vector<int> values(rng() % (Small::capacity() + 1));
          for (int& v : values) v = static_cast<int>(rng() % 100);
          fixed = values;
          plain = values;
          break;
        }
        case Count:
          break;
      }
      ASSERT_EQ(fixed, plain) << "seed " << seed << " step " << step << " op " << op;
      ASSERT_EQ(fixed.size(), plain.size());
      ASSERT_EQ(fixed.empty(), plain.empty());
      if (!plain.empty()) {
        ASSERT_EQ(fixed.front(), plain.front());
        ASSERT_EQ(fixed.back(), plain.back());
      }
    }
  }
}

TEST(FixedVector, ValuesComparesCopiesAndConversions) {
  const Small a{1, 2, 3};
  Small b = a;
  b[1] = 9;
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ((std::vector<int>{1, 9, 3}), b);
  EXPECT_NE(a, b);
  EXPECT_NE(a, (Small{1, 2}));
  EXPECT_NE(a, (std::vector<int>{1, 2, 3, 4}));
  const std::vector<int> copied = b;
  EXPECT_EQ(copied, (std::vector<int>{1, 9, 3}));
  // Elements left behind by a shrink do not come back on growing.
  b.resize(1);
  b.resize(3);
  EXPECT_EQ(b, (std::vector<int>{1, 0, 0}));
  b = {4, 5};
  // The inserted value lives in the vector being shifted, so it must be read before the shift.
  // Afterwards slot 1 holds the 4, and the result would be {4, 4, 5}.
  b.insert(b.begin(), b[1]);
  EXPECT_EQ(b, (std::vector<int>{5, 4, 5}));
  int sum = 0;
  for (int v : b) sum += v;
  EXPECT_EQ(sum, 14);
}

TEST(FixedVectorDeathTest, GrowingPastTheCapacityAborts) {
  struct Case {
    const char* name;
    void (*grow)(Small&);
  };
  const Case cases[] = {
      {"push_back", [](Small& v) { v.push_back(1); }},      {"emplace_back", [](Small& v) { v.emplace_back(1); }},
      {"insert", [](Small& v) { v.insert(v.begin(), 1); }}, {"resize", [](Small& v) { v.resize(9); }},
      {"reserve", [](Small& v) { v.reserve(9); }},          {"assign", [](Small& v) { v = std::vector<int>(9, 1); }},
  };
  for (const Case& c : cases) {
    Small full{1, 2, 3, 4, 5, 6, 7, 8};
    // EXPECT_DEATH makes the call in a child process and matches the text against its stderr, so
    // an abort with another message fails too.
    EXPECT_DEATH(c.grow(full), "at most 8 entries") << c.name;
  }
}

}  // namespace
