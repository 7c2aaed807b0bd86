/*
 * Pins toFloat at its edges: values around the largest float, far beyond it and NaN, with two
 * ordinary numbers for the common path.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

TEST(ToFloat, RoundsToNearestAndSaturatesOnlyPastHalfAStep) {
  const double halfStep = std::ldexp(1.0, 103);  // half the float spacing at FLT_MAX
  struct Case {
    double value;
    float expected;
  } cases[] = {
      {0.1, 0.1f},
      {-2.5, -2.5f},
      {static_cast<double>(FLT_MAX), FLT_MAX},
      {static_cast<double>(FLT_MAX) + halfStep / 2, FLT_MAX},
      {-(static_cast<double>(FLT_MAX) + halfStep / 2), -FLT_MAX},
      {static_cast<double>(FLT_MAX) + halfStep, INFINITY},
      {-(static_cast<double>(FLT_MAX) + halfStep), -INFINITY},
      {1e300, INFINITY},
      {-1e300, -INFINITY},
  };
  for (const Case& c : cases) EXPECT_EQ(toFloat(c.value), c.expected) << c.value;
  // NaN equals nothing, itself included, so it cannot stand in the table compared with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(toFloat(NAN)));
}
