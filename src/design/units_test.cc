/*
 * Checks the length conversions against fixed tables. Each case first calls startReading with the
 * design units it needs, or null for none, because the functions under test read them from the
 * shared design. Results are compared exactly as floats, while failure cases also check that the
 * target keeps its value and which log line or reason was noted.
 */
#include "design/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/messages.h"
#include "design/design.h"
#include "support/testing.h"

namespace {

const char* const UnknownUnitsLine =
    "# ERROR: the design units are not known: the file has no fileUnits entry.\n";

struct ConvertCase {
  const char* units;
  const char* from;
  float expected;  // of the value 2
};

TEST(ConvertUnits, FollowsTheConversionTable) {
  // Rows go by design unit, then the unit converted from: 2 mm in a mil design is 2 / 0.0254 =
  // 78.740158. Unit names match in any case, and an unknown unit such as "cm" leaves the 2 alone.
  const ConvertCase cases[] = {
      {"mil", "mil", 2.0f},   {"mil", "mm", 78.740158f}, {"mil", "in", 2000.0f},
      {"mm", "mil", 0.0508f}, {"mm", "mm", 2.0f},        {"mm", "in", 50.8f},
      {"in", "mil", 0.002f},  {"in", "mm", 0.07874016f}, {"in", "in", 2.0f},
      {"MM", "Mil", 0.0508f}, {"mil", "IN", 2000.0f},    {"mil", "cm", 2.0f},
      {"mil", "", 2.0f},
  };
  for (const ConvertCase& c : cases) {
    startReading("", c.units);
    float value = 2.0f;
    EXPECT_EQ(convertUnits(c.from, &value), 0) << c.from << " into " << c.units;
    EXPECT_EQ(value, c.expected) << c.from << " into " << c.units;
  }
}

// Both failing calls leave one log line between them, since reportUnknownUnits returns early once
// the design is marked. "cm" still gives 0 because the unit name is checked before the design
// units are looked up.
TEST(ConvertUnits, KnownUnitWithoutDesignUnitsFailsOnce) {
  startReading("", nullptr);
  float value = 2.0f;
  EXPECT_EQ(convertUnits("mil", &value), 1);
  EXPECT_EQ(convertUnits("in", &value), 1);
  EXPECT_EQ(value, 2.0f);
  EXPECT_EQ(convertUnits("cm", &value), 0);
  EXPECT_EQ(takeLogCapture(), UnknownUnitsLine);
}

struct SuffixCase {
  const char* units;
  const char* text;
  float expected;
};

TEST(ParseSuffixedLength, ReadsTheLeadingNumberAndTheUnitInTheText) {
  // "3min" counts as 3 inches, 3 * 25.4 = 76.2, because the unit is searched for anywhere in the
  // text. An "e" without digits after it is not taken as an exponent, so "1e" reads as 1.
  const SuffixCase cases[] = {
      {"mm", "10mil", 0.254f},      {"mm", "10MIL", 10.0f},  // the suffix search keeps letter case
      {"mm", "0.5in", 12.7f},       {"mm", "3min", 76.2f},   // holds "in"
      {"mm", "1 mm in", 1.0f},                               // "mm" is looked for first
      {"mm", "12", 12.0f},          {"mm", "  -1.5e1mm", -15.0f},
      {"mm", "+2in", 50.8f},        {"mm", ".5mm", 0.5f},
      {"mm", "1e", 1.0f},           {"mm", "2e+1", 20.0f},
      {"mm", "abc", 0.0f},          {"mm", "", 0.0f},
      {"mm", "mm5", 0.0f},          {"mm", "0x10", 0.0f},  // no hexadecimal numbers
      {"mm", "nan", 0.0f},          {"mil", "10.0mil", 10.0f},
      {"mil", "0.3mm", 11.811024f}, {"in", "1000mil", 1.0f},
  };
  for (const SuffixCase& c : cases) {
    startReading("", c.units);
    // Starting from -1 shows that a text without a number really stores 0.
    float value = -1.0f;
    EXPECT_EQ(parseSuffixedLength(c.text, &value), 0) << c.text;
    EXPECT_EQ(value, c.expected) << c.units << " / " << c.text;
  }
}

// The range is checked before and after conversion: 3e38 fits a float, but 3e38 inches are 3e41
// mil and do not.
TEST(ParseSuffixedLength, NumbersBeyondTheFloatRangeFail) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"1e300", "the number \"1e300\" is too large"},
      {"-1e300in", "the number \"-1e300in\" is too large"},
      {"1e39", "the number \"1e39\" is too large"},
      {"-1e39", "the number \"-1e39\" is too large"},
      // Finite as written, beyond the range once converted into mil.
      {" 3e38in x", "the number \"3e38in\" is too large"},
  };
  for (const Case& c : cases) {
    startReading("", "mil");
    clearReadFailure();
    float value = 3.0f;
    EXPECT_EQ(parseSuffixedLength(c.text, &value), 1) << c.text;
    EXPECT_EQ(value, 3.0f) << c.text;
    EXPECT_EQ(readFailureReason(), c.reason) << c.text;
  }
}

TEST(ParseSuffixedLength, NullTextOrPlaceChangesNothing) {
  startReading("", "mm");
  float value = 3.0f;
  EXPECT_EQ(parseSuffixedLength(nullptr, &value), 0);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(parseSuffixedLength("5mil", nullptr), 0);
}

TEST(ParseSuffixedLength, SuffixWithoutDesignUnitsFails) {
  startReading("", nullptr);
  float value = 3.0f;
  EXPECT_EQ(parseSuffixedLength("10mil", &value), 1);
  EXPECT_EQ(value, 3.0f);
  // Without a suffix no conversion is attempted, so unknown design units do not matter.
  EXPECT_EQ(parseSuffixedLength("12", &value), 0);
  EXPECT_EQ(value, 12.0f);
  EXPECT_EQ(takeLogCapture(), UnknownUnitsLine);
}

// The comparison is exact, so even -0.999 counts as set.
TEST(SetIfUnset, FillsOnlyExactlyMinusOne) {
  struct Case {
    float before;
    float after;
  } cases[] = {{-1.0f, 5.0f}, {0.0f, 0.0f}, {-2.0f, -2.0f}, {-0.999f, -0.999f}, {7.0f, 7.0f}};
  for (const Case& c : cases) {
    float place = c.before;
    setIfUnset(5.0f, &place);
    EXPECT_EQ(place, c.after) << c.before;
  }
  setIfUnset(5.0f, nullptr);
}

TEST(DesignUnits, IsTheTextAsWritten) {
  startReading("", "Mil");
  EXPECT_STREQ(designUnits(), "Mil");
  startReading("", nullptr);
  EXPECT_EQ(designUnits(), nullptr);
}

}  // namespace
