/*
 * Checks how a float becomes a whole number of resolution steps and comes back as the nearest
 * float on a step. The units live in the shared design, and resolutionSteps reads them on each
 * call, so the table tests set them through useUnits before every case.
 */
#include "writer/resolution.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/text.h"
#include "design/design.h"
#include "support/testing.h"
#include "writer/output.h"

namespace {

// A null `units` leaves the design without units, for which resolutionSteps gives 0.
void useUnits(const char* units) {
  startFresh();
  design().designUnits = units != nullptr ? copyString(units) : nullptr;
}

TEST(Resolution, StepsPerUnitFollowTheDesignUnits) {
  struct Case {
    const char* units;
    int32_t steps;
  } cases[] = {{"mil", 100},   {"MIL", 100},   {"mm", 1000}, {"in", 100000},
               {"In", 100000}, {"furlong", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    useUnits(c.units);
    EXPECT_EQ(resolutionSteps(), c.steps) << (c.units != nullptr ? c.units : "none");
  }
}

// Every value is rounded as its "%g" text reads, half a step up.
TEST(Resolution, ValuesAreRoundedHalfUpAsTheirTextReads) {
  // In mil, -0.015 is -15 times 10^-3, a tenth of a step per digit: floor((2 * -15 + 10) / 20) =
  // -1.
  struct Case {
    const char* units;
    float value;
    int64_t steps;
    const char* written;  // roundToResolution, as "%g"
  } cases[] = {
      {"mil", 1000.456f, 100046, "1000.46"},
      {"mil", 1000.454f, 100045, "1000.45"},
      {"mil", 0.005f, 1, "0.01"},  // the float lies below 0.005, its text does not
      {"mil", 1.005f, 101, "1.01"},
      {"mil", -0.005f, 0, "0"},  // half up is toward the larger number
      {"mil", -0.015f, -1, "-0.01"},
      {"mil", -0.0f, 0, "0"},
      {"mil", 12345.678f, 1234570, "12345.7"},  // six digits are all the file holds
      {"mil", 1e-9f, 0, "0"},
      {"mm", 2.0004f, 2000, "2"},
      {"mm", -2.0005f, -2000, "-2"},
      {"mm", 2.0005f, 2001, "2.001"},
      {"in", 0.123456f, 12346, "0.12346"},
      {"in", 1.5e-5f, 2, "2e-05"},
      {"in", 3e6f, 300000000000, "3e+06"},
  };
  for (const Case& c : cases) {
    useUnits(c.units);
    // A start value that no case expects, since 0 is a valid result and would hide a missing
    // store.
    int64_t steps = -12345;
    EXPECT_TRUE(stepsOf(c.value, &steps)) << c.value;
    EXPECT_EQ(steps, c.steps) << c.units << " " << c.value;
    testText().real(roundToResolution(c.value));
    EXPECT_EQ(takeTestText(), c.written) << c.units << " " << c.value;
  }
}

TEST(Resolution, ValuesWithoutStepsAreLeftAsTheyAre) {
  const float infinity = std::numeric_limits<float>::infinity();
  // In inches, 1e13 would be 10^18 steps, above the limit of 2^52.
  struct Case {
    const char* units;
    float value;
  } cases[] = {{"furlong", 1.005f}, {nullptr, 2.5f},   {"mil", 3e38f},
               {"in", 1e13f},       {"mil", infinity}, {"mil", -infinity}};
  for (const Case& c : cases) {
    useUnits(c.units);
    int64_t steps = 7;
    EXPECT_FALSE(stepsOf(c.value, &steps)) << c.value;
    // stepsOf refuses these values before it stores a result.
    EXPECT_EQ(steps, 7);
    EXPECT_EQ(roundToResolution(c.value), c.value);
  }
  useUnits("mil");
  // NaN is unequal to itself, so the table's EXPECT_EQ could not check it. The null is never
  // written through, as the finite test comes first.
  EXPECT_FALSE(stepsOf(std::numeric_limits<float>::quiet_NaN(), nullptr));
  EXPECT_FALSE(testText().nonFinite());
}

TEST(Resolution, RoundHalfUpTakesHalvesToTheLargerNumber) {
  EXPECT_EQ(roundHalfUp(2.5), 3.0);
  EXPECT_EQ(roundHalfUp(-2.5), -2.0);
  EXPECT_EQ(roundHalfUp(-2.51), -3.0);
  EXPECT_EQ(roundHalfUp(0.49), 0.0);
}

}  // namespace
