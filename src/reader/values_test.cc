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

// The text of the token after the one just read, or "<end>".
std::string followingToken() {
  int32_t code = 0;
  char text[TokenTextSize] = "<end>";
  nextToken(&code, text, 0);
  return text;
}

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
  for (const LengthCase& c : cases) {
    startInsideLine(c.text, c.units);
    float value = -1.0f;
    ASSERT_EQ(readLength(&value), 0) << c.units << " / " << c.text;
    EXPECT_EQ(value, c.expected) << c.units << " / " << c.text;
    EXPECT_EQ(followingToken(), c.next) << c.units << " / " << c.text;
  }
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

TEST(ReadLength, UnitTokenWithoutFileUnitsFails) {
  startInsideLine("1 mm", nullptr);
  float value = 42.0f;
  EXPECT_NE(readLength(&value), 0);
  EXPECT_EQ(value, 42.0f);
  EXPECT_TRUE(design().unitsUnknown);
  EXPECT_EQ(takeLogCapture(), UnknownUnitsLine);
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
  EXPECT_EQ(followingToken(), ")");
}

TEST(ReadPoint, MissingCoordinateGivesNull) {
  const char* const texts[] = {"10 )", "x 10", "10"};
  for (const char* text : texts) {
    startInsideLine(text, "mil");
    EXPECT_EQ(readPoint(), nullptr) << text;
  }
}

struct ConvertCase {
  const char* units;
  const char* from;
  float expected;  // of the value 2
};

TEST(ConvertUnits, FollowsTheConversionTable) {
  const ConvertCase cases[] = {
      {"mil", "mil", 2.0f},        {"mil", "mm", 78.740158f}, {"mil", "in", 2000.0f},
      {"mm", "mil", 0.0508f},      {"mm", "mm", 2.0f},        {"mm", "in", 50.8f},
      {"in", "mil", 0.002f},       {"in", "mm", 0.07874016f}, {"in", "in", 2.0f},
      {"MM", "Mil", 0.0508f},      {"mil", "IN", 2000.0f},    {"mil", "cm", 2.0f},
      {"mil", "", 2.0f},
  };
  for (const ConvertCase& c : cases) {
    startReading("", c.units);
    float value = 2.0f;
    EXPECT_EQ(convertUnits(c.from, &value), 0) << c.from << " into " << c.units;
    EXPECT_EQ(value, c.expected) << c.from << " into " << c.units;
  }
}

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
  const SuffixCase cases[] = {
      {"mm", "10mil", 0.254f},
      {"mm", "10MIL", 10.0f},  // the suffix search keeps letter case
      {"mm", "0.5in", 12.7f},
      {"mm", "3min", 76.2f},   // holds "in"
      {"mm", "1 mm in", 1.0f}, // "mm" is looked for first
      {"mm", "12", 12.0f},
      {"mm", "  -1.5e1mm", -15.0f},
      {"mm", "+2in", 50.8f},
      {"mm", ".5mm", 0.5f},
      {"mm", "1e", 1.0f},
      {"mm", "2e+1", 20.0f},
      {"mm", "abc", 0.0f},
      {"mm", "", 0.0f},
      {"mm", "mm5", 0.0f},
      {"mm", "0x10", 0.0f},  // no hexadecimal numbers
      {"mm", "nan", 0.0f},
      {"mil", "10.0mil", 10.0f},
      {"mil", "0.3mm", 11.811024f},
      {"in", "1000mil", 1.0f},
  };
  for (const SuffixCase& c : cases) {
    startReading("", c.units);
    float value = -1.0f;
    EXPECT_EQ(parseSuffixedLength(c.text, &value), 0) << c.text;
    EXPECT_EQ(value, c.expected) << c.units << " / " << c.text;
  }
}

TEST(ParseSuffixedLength, HugeNumbersBecomeInfinite) {
  startReading("", "mil");
  float value = 0.0f;
  EXPECT_EQ(parseSuffixedLength("1e300", &value), 0);
  EXPECT_TRUE(std::isinf(value) && value > 0);
  EXPECT_EQ(parseSuffixedLength("-1e300in", &value), 0);
  EXPECT_TRUE(std::isinf(value) && value < 0);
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
  EXPECT_EQ(parseSuffixedLength("12", &value), 0);
  EXPECT_EQ(value, 12.0f);
  EXPECT_EQ(takeLogCapture(), UnknownUnitsLine);
}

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
