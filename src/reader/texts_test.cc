/*
 * Pins down where readText puts the corners of a text's box, which texts it drops and how much
 * input it consumes in either case. The ReadText cases begin just after the keyword text, so their
 * last ")" closes the text item itself, and the word "next" behind it shows where reading stopped.
 * The ReadLayerContents cases check that a dropped text costs the layer nothing else.
 */
#include "reader/texts.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "design/design.h"
#include "design/shapes.h"
#include "reader/contents.h"
#include "support/testing.h"

namespace {

// With the anchor at 0 0 the corners are the negated anchor offsets plus the extent: LowerCenter
// has dx = 100 / 2, so x runs from -50 to 50. An unknown word such as Sideways keeps the
// justification read before it.
TEST(ReadText, BoxFollowsJustification) {
  struct Case {
    const char* justify;
    const char* corners;
  } cases[] = {
      {"", "(0 0) (100 0) (100 20) (0 20)"},
      {"(justify LowerCenter)", "(-50 0) (50 0) (50 20) (-50 20)"},
      {"(justify LowerRight)", "(-100 0) (0 0) (0 20) (-100 20)"},
      {"(justify Left)", "(0 -10) (100 -10) (100 10) (0 10)"},
      {"(justify center)", "(-50 -10) (50 -10) (50 10) (-50 10)"},
      {"(justify Right)", "(-100 -10) (0 -10) (0 10) (-100 10)"},
      {"(justify UpperLeft)", "(0 -20) (100 -20) (100 0) (0 0)"},
      {"(justify UpperCenter)", "(-50 -20) (50 -20) (50 0) (-50 0)"},
      {"(justify UpperRight)", "(-100 -20) (0 -20) (0 0) (-100 0)"},
      {"(justify Right) (justify Sideways)", "(-100 -10) (0 -10) (0 10) (-100 10)"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("(pt 0 0) \"REF\" (extent 100 20) ") + c.justify + ") next";
    startOnBoard(text.c_str());
    Shape* box = readText(6);
    ASSERT_NE(box, nullptr) << c.justify;
    EXPECT_EQ(nextWord(), "next");
    EXPECT_EQ(box->type, Polygon);
    EXPECT_EQ(box->layer, 6);
    // readText assigns no net, so the null has to come from the new record itself.
    EXPECT_EQ(box->net, nullptr);
    EXPECT_EQ(pointsText(box), c.corners) << c.justify;
  }
}

// The turn comes before the mirroring, and both act on offsets from the anchor. Centered, the
// first corner is (-50 -10); 90 degrees make it (10 -50), which lands at (60 0), or at (40 0) once
// x is negated by the flip.
TEST(ReadText, RotationAndFlipTurnTheBoxAroundItsAnchor) {
  struct Case {
    const char* items;
    const char* corners;
  } cases[] = {
      {"(rotation 0)", "(0 40) (100 40) (100 60) (0 60)"},
      {"(rotation 90)", "(60 0) (60 100) (40 100) (40 0)"},
      {"(isFlipped True)", "(100 40) (0 40) (0 60) (100 60)"},
      {"(rotation 90) (isFlipped true)", "(40 0) (40 100) (60 100) (60 0)"},
      {"(isFlipped False)", "(0 40) (100 40) (100 60) (0 60)"},
  };
  for (const Case& c : cases) {
    // textStyleRef is an item readText doesn't know; it is skipped without spoiling the text.
    std::string text =
        std::string("(pt 50 50) \"REF\" (textStyleRef \"T\") (extent 100 20) (justify Center) ") +
        c.items + ")";
    startOnBoard(text.c_str());
    Shape* box = readText(1);
    ASSERT_NE(box, nullptr) << c.items;
    EXPECT_EQ(pointsText(box), c.corners) << c.items;
  }
}

// A well-formed text lacking extent or anchor is logged; a malformed one is dropped silently.
TEST(ReadText, TextsThatGiveNoBox) {
  struct Case {
    const char* text;
    const char* log;
  } cases[] = {
      {"(pt 1 1) \"A\" (justify Center))", "# WARNING: Text on signal layer ignored.\n"},
      {"(extent 10 10) (justify Center))", "# WARNING: Text on signal layer ignored.\n"},
      {"(pt 1 1) \"A\" (pt 2 2) (extent 10 10))", ""},
      {"(pt 1 1) \"A\" (extent 10 x) (rotation 90))", ""},
      {"(pt 1 1) \"A\" (rotation x) (extent 10 10))", ""},
      {"(pt 1) \"A\" (extent 10 10))", ""},
      {"(pt 1 1) \"A\" (extent 10 10) stray)", ""},
      {"(pt 1 1) \"A\" (extent 10 10) (justify))", ""},
      {"(pt 1 1) \"A\" (extent 10 10) (justify Center extra))", ""},
  };
  for (const Case& c : cases) {
    std::string text = std::string(c.text) + " next";
    startOnBoard(text.c_str());
    EXPECT_EQ(readText(1), nullptr) << c.text;
    // Skipping must count open groups exactly: in "(pt 1)" the failed read has already taken the
    // ")", so one group is left to skip, while "(extent 10 x)" leaves two.
    EXPECT_EQ(nextWord(), "next") << c.text;
    EXPECT_EQ(takeLogCapture(), c.log) << c.text;
  }
}

// The "(" of extent is read where the string should be and has to be put back, or the extent would
// lose its opening.
TEST(ReadText, AnEmptyStringLeavesTheItemsAfterTheAnchorInPlace) {
  startOnBoard("(pt 0 0) \"\" (extent 10 4)) next");
  Shape* box = readText(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(pointsText(box), "(0 0) (10 0) (10 4) (0 4)");
  EXPECT_EQ(nextWord(), "next");
}

// Only the quotes tell these strings from real parentheses, so here the token must stay consumed.
TEST(ReadText, AStringMadeOfAParenthesisIsTheStringItself) {
  const char* items[] = {
      "(pt 0 0) \"(\" (extent 10 4)) next",
      "(pt 0 0) \")\" (extent 10 4)) next",
  };
  for (const char* item : items) {
    startOnBoard(item);
    Shape* box = readText(1);
    ASSERT_NE(box, nullptr) << item;
    EXPECT_EQ(pointsText(box), "(0 0) (10 0) (10 4) (0 4)") << item;
    EXPECT_EQ(nextWord(), "next") << item;
  }
}

TEST(ReadLayerContents, TextsThatCannotBeReadLeaveTheRestOfTheLayer) {
  startOnBoard(
      "(layerNumRef 1)\n"
      "(text (pt 1 1) \"A\" (justify Center))\n"
      "(text (pt 1 1) \"B\" (pt 2 2) (extent 5 5))\n"
      "(line (pt 0 0) (pt 10 0))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  // Only text A reaches the check for a missing extent; B is dropped at its second pt.
  EXPECT_EQ(takeLogCapture(), "# WARNING: Text on signal layer ignored.\n");
  EXPECT_EQ(design().boardKeepouts, nullptr);
  ASSERT_EQ(boardWireShapes().size(), 1u);
  EXPECT_EQ(pointsText(boardWireShapes()[0]), "(0 0) (10 0)");
}

TEST(ReadLayerContents, AGluedLengthInATextOfTheOlderFormDropsTheText) {
  for (bool newer : {false, true}) {
    startOnBoard(
        "(layerNumRef 1) (text (pt 10 20) \"T\" (extent 4mil 2)) (line (pt 0 0) (pt 1 1))) next");
    // Set before reading, because readLength consults the flag when it meets 4mil.
    design().newerDialect = newer;
    ASSERT_EQ(readLayerContents(nullptr), 0);
    EXPECT_EQ(nextWord(), "next");
    EXPECT_EQ(listLength(design().boardKeepouts), newer ? 1 : 0);
    EXPECT_EQ(design().boardWires.size(), 1u);
    EXPECT_EQ(design().newerDialect, newer);  // a text never marks the newer form
    EXPECT_EQ(takeLogCapture(), "");
  }
}

}  // namespace
