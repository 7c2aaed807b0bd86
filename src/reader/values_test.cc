#include "reader/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "design/design.h"
#include "design/shapes.h"
#include "design/units.h"
#include "support/testing.h"
#include "tokens/cursor.h"

namespace {

const char* const UnknownUnitsLine =
    "# ERROR: the design units are not known: the file has no fileUnits entry.\n";

// Starts reading "( " followed by `text` and consumes the "(", so that the
// cursor stands inside a line as it does when a reader meets a length.
void startInsideLine(const char* text, const char* units) {
  std::string line = std::string("( ") + text;
  startReading(line.c_str(), units);
  int32_t code = 0;
  char open[TokenTextSize];
  ASSERT_EQ(nextToken(&code, open, 0), 0);
  ASSERT_STREQ(open, "(");
}

struct LengthCase {
  const char* units;
  const char* text;
  float expected;
  const char* next;  // the token read after the length
};

// Reads the length of `c` and checks its value and the token after it.
void expectLength(const LengthCase& c) {
  startInsideLine(c.text, c.units);
  float value = -1.0f;
  ASSERT_EQ(readLength(&value), 0) << c.units << " / " << c.text;
  EXPECT_EQ(value, c.expected) << c.units << " / " << c.text;
  EXPECT_EQ(nextWord(), c.next) << c.units << " / " << c.text;
}

TEST(ReadLength, ConvertsIntoDesignUnits) {
  const LengthCase cases[] = {
      {"mil", "1 in x", 1000.0f, "x"},
      {"mil", "25.4 mm x", 1000.0f, "x"},  // 25.4f / 0.0254 rounds to exactly 1000
      {"mil", "2 ( x", 2.0f, "("},
      {"mil", "7 mil x", 7.0f, "x"},
      {"mil", "7 MIL x", 7.0f, "x"},
      {"mil", "0.3 mm x", 11.811024f, "x"},
      {"mil", "5\nmm x", 196.85039f, "x"},  // the unit may stand on the next line
      {"mil", "5\nfoo", 5.0f, "foo"},
      {"Mil", "5 mil x", 5.0f, "x"},
      {"Mil", "1 In x", 1000.0f, "x"},
      {"mm", "10 mil x", 0.254f, "x"},
      {"mm", "1 in x", 25.4f, "x"},
      {"mm", "3 mm x", 3.0f, "x"},
      {"in", "1000 mil x", 1.0f, "x"},
      {"in", "2.54 mm x", 0.1f, "x"},
      {"mil", "-3 x", -3.0f, "x"},
      {"mil", "12 )", 12.0f, ")"},
  };
  for (const LengthCase& c : cases) expectLength(c);
}

TEST(ReadLength, FailsWithoutANumberOnTheCurrentLine) {
  const char* const texts[] = {
      "abc mil",  // a text token
      "( 5 mil",  // the number stands after "("
      "",         // nothing after the "("
      "5",        // the number is the last token of the input
  };
  for (const char* text : texts) {
    startInsideLine(text, "mil");
    float value = 42.0f;
    EXPECT_NE(readLength(&value), 0) << text;
    EXPECT_EQ(value, 42.0f) << text;
  }
}

TEST(ReadLength, NeverStartsANewLineForTheNumber) {
  startReading("(\n5 mil", "mil");
  int32_t code = 0;
  char text[TokenTextSize];
  ASSERT_EQ(nextToken(&code, text, 0), 0);
  float value = 42.0f;
  EXPECT_NE(readLength(&value), 0);
  EXPECT_EQ(value, 42.0f);
}

// A unit, as a token of its own or glued to the number, needs the design
// units.
TEST(ReadLength, AUnitWithoutFileUnitsFails) {
  for (const char* text : {"1 mm", "1mm x"}) {
    startInsideLine(text, nullptr);
    float value = 42.0f;
    EXPECT_NE(readLength(&value), 0) << text;
    EXPECT_EQ(value, 42.0f) << text;
    EXPECT_TRUE(design().unitsUnknown) << text;
    EXPECT_EQ(takeLogCapture(), UnknownUnitsLine) << text;
  }
}

TEST(ReadLength, LengthWithoutUnitNeedsNoFileUnits) {
  startInsideLine("7 (", nullptr);
  float value = 0.0f;
  EXPECT_EQ(readLength(&value), 0);
  EXPECT_EQ(value, 7.0f);
  EXPECT_FALSE(design().unitsUnknown);
  EXPECT_EQ(takeLogCapture(), "");
}

TEST(ReadPoint, ReadsTwoLengths) {
  startInsideLine("10 20 mm )", "mil");
  Point* point = readPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->x, 10.0f);
  EXPECT_EQ(point->y, 787.40155f);
  EXPECT_EQ(point->next, nullptr);
  EXPECT_EQ(nextWord(), ")");
}

TEST(ReadPoint, MissingCoordinateGivesNull) {
  const char* const texts[] = {"10 )", "x 10", "10"};
  for (const char* text : texts) {
    startInsideLine(text, "mil");
    EXPECT_EQ(readPoint(), nullptr) << text;
  }
}

TEST(ReadLength, ReadsAUnitGluedToTheNumber) {
  const LengthCase cases[] = {
      {"mil", "60mil x", 60.0f, "x"},
      {"mil", "60MIL x", 60.0f, "x"},
      {"Mil", "60mil x", 60.0f, "x"},
      {"mil", "1.524mm x", 60.000004f, "x"},  // 1.524f / 0.0254, rounded to float
      {"mil", ".5In )", 500.0f, ")"},
      {"mil", "5.mil x", 5.0f, "x"},
      {"mil", "+1e1mil x", 10.0f, "x"},
      {"mil", "-2.5E-1Mm x", static_cast<float>(-0.25 / 0.0254), "x"},
      {"mm", "10mil x", 0.254f, "x"},
      {"mm", "2in x", 50.8f, "x"},
      // The unit is the suffix: a unit token after it is not read.
      {"mil", "7mil mm", 7.0f, "mm"},
  };
  for (const LengthCase& c : cases) {
    expectLength(c);
    EXPECT_TRUE(design().newerDialect) << c.text;
  }
}

TEST(ReadLength, RefusesWhatIsNoNumberWithAGluedUnit) {
  const char* const texts[] = {
      "60mils",     "mil",   "1.2.3mm", "1/2mil", "e5mm", "60m",
      "\"60 mil\"", "5e+mm", "-mil",    ".mil",   "5ein",
  };
  for (const char* text : texts) {
    startInsideLine(text, "mil");
    float value = 42.0f;
    EXPECT_NE(readLength(&value), 0) << text;
    EXPECT_EQ(value, 42.0f) << text;
    EXPECT_FALSE(design().newerDialect) << text;
  }
}

TEST(ReadLength, TestsTheWholeTokenNotItsCutText) {
  // 1100 digits and a unit: the token text handed out is cut to 1023
  // characters, yet the whole token is a glued length.
  std::string digits = "1." + std::string(1100, '0');
  startInsideLine((digits + "mil x").c_str(), "mil");
  float value = 0.0f;
  ASSERT_EQ(readLength(&value), 0);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(nextWord(), "x");
  // Digits that are cut off just before a unit-like end are still no unit.
  startInsideLine((digits + "milx x").c_str(), "mil");
  EXPECT_NE(readLength(&value), 0);
}

TEST(ReadLength, NumbersBeyondTheFloatRangeFailWithTheirReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"1e999 x", "the number \"1e999\" is too large"},
      {"-1e39 mil x", "the number \"-1e39\" is too large"},
      {"1e37 in x", "the number \"1e37\" is too large"},  // beyond the range once in mil
  };
  for (const Case& c : cases) {
    startInsideLine(c.line, "mil");
    float value = 42.0f;
    EXPECT_NE(readLength(&value), 0) << c.line;
    EXPECT_EQ(value, 42.0f) << c.line;
    EXPECT_EQ(readFailureReason(), c.reason) << c.line;
  }
  startInsideLine("3e38 x", "mil");
  float value = 0.0f;
  EXPECT_EQ(readLength(&value), 0);
  EXPECT_EQ(value, 3e38f);
}

TEST(ReadLength, AGluedLengthLeavesNoReasonBehind) {
  // The token is no number to readReal, but a length all the same: a later
  // failure must not be blamed on it.
  startInsideLine("60mil x", "mil");
  float value = 0.0f;
  EXPECT_EQ(readLength(&value), 0);
  EXPECT_EQ(value, 60.0f);
  EXPECT_EQ(readFailureReason(), "");
  startInsideLine("60furlong x", "mil");
  EXPECT_NE(readLength(&value), 0);
  EXPECT_EQ(readFailureReason(), "expected a number, found \"60furlong\"");
}

TEST(ReadLength, GluedUnitInATextNeedsTheNewerFormAlready) {
  startInsideLine("60mil x", "mil");
  float value = 42.0f;
  EXPECT_NE(readLength(&value, InsideText), 0);
  EXPECT_EQ(value, 42.0f);
  EXPECT_FALSE(design().newerDialect);

  startInsideLine("60mil 1mm x", "mil");
  design().newerDialect = true;
  ASSERT_EQ(readLength(&value, InsideText), 0);
  EXPECT_EQ(value, 60.0f);
  Point* point = nullptr;
  startInsideLine("1mm 30mil )", "mm");
  design().newerDialect = true;
  point = readPoint(InsideText);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->x, 1.0f);
  EXPECT_EQ(point->y, 0.762f);
}

TEST(ReadPoint, EachCoordinateMayCarryItsOwnUnit) {
  startInsideLine("1.524mm 30mil )", "mil");
  Point* point = readPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->x, 60.000004f);
  EXPECT_EQ(point->y, 30.0f);
  startInsideLine("94.24815 mm 4500.0 )", "mil");
  point = readPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->x, static_cast<float>(static_cast<double>(94.24815f) / 0.0254));
  EXPECT_EQ(point->y, 4500.0f);
  EXPECT_FALSE(design().newerDialect);  // unit tokens are the older form
}

}  // namespace
