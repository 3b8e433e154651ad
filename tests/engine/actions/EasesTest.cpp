/*
 * Checks the easing functions by calling them directly with a progress value from 0 to 1. One
 * table lists the functions for the end-point test, and a second pairs each with reference results
 * inside the range. End points are compared exactly and inner points within a tolerance, while two
 * scans over evenly spaced inputs check the overshoot of one curve and the steady rise of others.
 */
#include <gtest/gtest.h>

#include <string>

#include "actions/Eases.h"

namespace {

using eng::ease::Function;

struct Curve {
  const char* name;
  Function f;
};

const Curve kCurves[] = {
    {"linear", eng::ease::linear},       {"sineIn", eng::ease::sineIn},   {"sineOut", eng::ease::sineOut},
    {"sineInOut", eng::ease::sineInOut}, {"backOut", eng::ease::backOut}, {"backInOut", eng::ease::backInOut},
};

TEST(Eases, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (const Curve& c : kCurves) {
    EXPECT_EQ(c.f(0.0f), 0.0f) << c.name;
    EXPECT_EQ(c.f(1.0f), 1.0f) << c.name;
  }
}

struct Point {
  Function f;
  const char* name;
  float t;
  float expected;
};

// Reference values of the standard formulas (overshoot 1.70158; back in-out
// with 1.70158 * 1.525).
const Point kPoints[] = {
    {eng::ease::linear, "linear", 0.25f, 0.25f},
    {eng::ease::sineIn, "sineIn", 0.25f, 0.0761205f},
    {eng::ease::sineIn, "sineIn", 0.5f, 0.2928932f},
    {eng::ease::sineIn, "sineIn", 0.75f, 0.6173166f},
    {eng::ease::sineOut, "sineOut", 0.25f, 0.3826834f},
    {eng::ease::sineOut, "sineOut", 0.5f, 0.7071068f},
    {eng::ease::sineInOut, "sineInOut", 0.25f, 0.1464466f},
    {eng::ease::sineInOut, "sineInOut", 0.5f, 0.5f},
    {eng::ease::sineInOut, "sineInOut", 0.75f, 0.8535534f},
    {eng::ease::backOut, "backOut", 0.25f, 0.8174097f},
    {eng::ease::backOut, "backOut", 0.5f, 1.0876975f},
    {eng::ease::backOut, "backOut", 0.75f, 1.0641366f},
    {eng::ease::backInOut, "backInOut", 0.25f, -0.0996818f},
    {eng::ease::backInOut, "backInOut", 0.5f, 0.5f},
    {eng::ease::backInOut, "backInOut", 0.75f, 1.0996818f},
};

// The absolute tolerance leaves room for float rounding, which above 1 moves in steps of about
// 1.2e-7.
TEST(Eases, KnownPoints) {
  for (const Point& p : kPoints) EXPECT_NEAR(p.f(p.t), p.expected, 1e-6f) << p.name << " at " << p.t;
}

// The scan takes 1001 samples, both ends included. With overshoot 1.70158 the top lies near t =
// 0.58, so a step of 0.001 lands close enough for the 1e-4 tolerance.
TEST(Eases, BackOutPeaksAtTenPercentOvershoot) {
  float peak = 0;
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, eng::ease::backOut(i / 1000.0f));
  EXPECT_NEAR(peak, 1.1f, 1e-4f);
}

// The back curves are left out because they fall again after overshooting: backOut gives 1.0877 at
// 0.5 but 1.0641 at 0.75. Equal neighbours pass.
TEST(Eases, SineCurvesRiseMonotonically) {
  for (Function f : {eng::ease::sineIn, eng::ease::sineOut, eng::ease::sineInOut}) {
    float prev = f(0);
    for (int i = 1; i <= 100; ++i) {
      const float v = f(i / 100.0f);
      EXPECT_GE(v, prev) << i;
      prev = v;
    }
  }
}

}  // namespace
