/*
 * Checks the padstack forms from the angle arithmetic up to the written text. The first tests feed
 * tables of rotations and flips to functions that need no design; the later ones begin with
 * startFresh, build styles in the shared design, and compare names, shape entries or the forms
 * stored in its free pads. Entries are compared as whole strings, so spacing and the sign of a
 * zero count too.
 */
#include "writer/forms.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "support/testing.h"
#include "writer/library.h"
#include "writer/output.h"

namespace {

// A nonzero offset moves a rect off the origin, which lets a test tell its half turn from no turn.
PadStyle* addStyle(const char* name, uint16_t flags, float dx, float dy) {
  PadStyle* style = newPadStyle(name);
  addPadStyleFlags(style, flags);
  style->holeOffset = makePoint(dx, dy);
  return style;
}

struct TurnCase {
  float rotation;
  bool quarter;
  int turns;
};

// Negative angles are brought into one circle first: -90 becomes 270, thus 3 turns. 89.99995 is
// off by 0.00005 and still counts, 90.0002 is off by 0.0002 and does not.
TEST(QuarterTurns, CountsTurnsWithinATenThousandthOfADegree) {
  const TurnCase cases[] = {
      {0.0f, true, 0},      {90.0f, true, 1},     {180.0f, true, 2},    {270.0f, true, 3},
      {360.0f, true, 0},    {450.0f, true, 1},    {-90.0f, true, 3},    {-180.0f, true, 2},
      {-360.0f, true, 0},   {89.99995f, true, 1}, {-0.00005f, true, 0}, {359.99995f, true, 0},
      {90.0002f, false, 0}, {45.0f, false, 0},    {-30.5f, false, 0},   {135.0f, false, 0},
  };
  for (const TurnCase& c : cases) {
    int turns = -1;
    EXPECT_EQ(quarterTurns(c.rotation, &turns), c.quarter) << c.rotation;
    if (c.quarter) {
      EXPECT_EQ(turns, c.turns) << c.rotation;
    }
  }
  // The -1 must survive both calls: a failed call leaves the caller's value alone.
  int turns = -1;
  EXPECT_FALSE(quarterTurns(__builtin_inff(), &turns));
  EXPECT_FALSE(quarterTurns(__builtin_nanf(""), &turns));
  EXPECT_EQ(turns, -1);
}

struct OwnFormCase {
  float rotation;
  int32_t flipped;
  int form;
};

// Flipped, n turns become (4 - n) % 4: 90 degrees gives FormFlipped + 3, while 0 and 180 keep
// their count. 45 degrees counts as no turn, which leaves just the side.
TEST(OwnPadstackForm, AFlippedPadTurnsTheOtherWayRound) {
  const OwnFormCase cases[] = {
      {0.0f, 0, 0},
      {90.0f, 0, 1},
      {270.0f, 0, 3},
      {0.0f, 1, FormFlipped},
      {90.0f, 1, FormFlipped + 3},
      {180.0f, 1, FormFlipped + 2},
      {270.0f, 1, FormFlipped + 1},
      {45.0f, 0, 0},
      {45.0f, 1, FormFlipped},
  };
  for (const OwnFormCase& c : cases) {
    FreePad pad{};
    pad.rotation = c.rotation;
    pad.flipped = static_cast<int8_t>(c.flipped);
    EXPECT_EQ(ownPadstackForm(&pad), c.form) << c.rotation << " " << c.flipped;
  }
}

// The form's prefixes go in front of the written name, ahead of the via's own prefix, and the name
// with a space and parentheses is quoted as a whole.
TEST(PadstackFormName, TurnThenSideThenThePadstackName) {
  startFresh();
  PadStyle* via = addStyle("V", viaDef | used | viaListed, 0, 0);
  addStyle("V", padDef, 0, 0);
  PadStyle* odd = addStyle("A (1)", padDef, 0, 0);
  EXPECT_EQ(padstackFormName(testText(), via, 0), "QRZVIA_V");
  EXPECT_EQ(padstackFormName(testText(), via, FormFlipped), "flipped__QRZVIA_V");
  EXPECT_EQ(padstackFormName(testText(), via, 1), "rot90__QRZVIA_V");
  EXPECT_EQ(padstackFormName(testText(), via, 2), "rot180__QRZVIA_V");
  EXPECT_EQ(padstackFormName(testText(), via, FormFlipped + 3), "rot270__flipped__QRZVIA_V");
  EXPECT_EQ(padstackFormName(testText(), odd, FormFlipped + 1), "\"rot90__flipped__A (1)\"");
}

// The entry of `shape` on Top (layer 1) in each form, Bottom being layer 2.
std::string entry(const Shape* shape, const PadStyle* style, int form) {
  const Layer* top = findLayerByNumber(1);
  const Layer* bottom = findLayerByNumber(2);
  startTestText();
  writePadstackFormEntry(testText(), shape, top, style, form, top, bottom);
  return takeTestText();
}

// The offset of 5 makes each turn visible: after one turn the 20 by 60 rect is 60 by 20 about (0,
// 5), so it spans -30 to 30 in x and -5 to 15 in y.
TEST(WritePadstackFormEntry, TurnsSizesOffsetsAndPointsCounterclockwise) {
  startFresh();
  addLayer("Top", 1, SignalLayerType);
  addLayer("Bottom", 2, SignalLayerType);
  PadStyle* style = addStyle("S", padDef | used, 5, 0);
  Shape* rect = makeShape({.type = Rect, .layer = 1, .width = 20, .height = 60});
  Shape* circle = makeShape({.type = Circle, .layer = 1, .width = 30, .height = 30});
  Shape* polygon = makeShape({.type = Polygon, .layer = 1, .points = {{0, 0}, {20, 0}, {20, 10}}});

  EXPECT_EQ(entry(rect, style, 0), "   (shape\n    (rect Top -5 -30 15 30))\n");
  EXPECT_EQ(entry(rect, style, 1), "   (shape\n    (rect Top -30 -5 30 15))\n");
  EXPECT_EQ(entry(rect, style, 2), "   (shape\n    (rect Top -15 -30 5 30))\n");
  EXPECT_EQ(entry(rect, style, 3), "   (shape\n    (rect Top -30 -15 30 5))\n");
  // A flipped form keeps the hole offset and changes the side.
  EXPECT_EQ(entry(rect, style, FormFlipped), "   (shape\n    (rect Bottom -5 -30 15 30))\n");
  EXPECT_EQ(entry(circle, style, 1), "   (shape\n    (circle Top 30 0 5))\n");
  EXPECT_EQ(entry(circle, style, 2), "   (shape\n    (circle Top 30 -5 0))\n");
  // Points turn as written; a zero the turn negates stays 0, a -0 the mirror
  // wrote is kept.
  EXPECT_EQ(entry(polygon, style, 2),
            "   (shape\n    (polygon Top 0\n       0 0 -20 0 -20 -10))\n");
  EXPECT_EQ(entry(polygon, style, FormFlipped),
            "   (shape\n    (polygon Bottom 0\n       -0 0 -20 0 -20 10))\n");
  // For the point (20, 10) the mirror gives (-20, 10), and three turns map (x, y) to (y, -x),
  // hence (10, 20).
  EXPECT_EQ(entry(polygon, style, FormFlipped + 3),
            "   (shape\n    (polygon Bottom 0\n       0 0 0 20 10 20))\n");
  EXPECT_EQ(entry(polygon, style, FormFlipped + 1),
            "   (shape\n    (polygon Bottom 0\n       0 -0 0 -20 -10 -20))\n");
  // The stored shapes are left as they were.
  EXPECT_EQ(rect->width, 20.0f);
  EXPECT_EQ(polygon->firstPoint->next->x, 20.0f);
  EXPECT_EQ(polygon->mirrored, 0);
}

// Both shapes are centred, so a half turn changes nothing. The circle lies on every signal layer
// and fits form 0 even when flipped; the rect lies on Top alone, so its flip must stay. Flipped at
// 90 degrees, its own form is FormFlipped + 3, a half turn from the expected FormFlipped + 1.
TEST(ChoosePadstackForms, ATurnOrFlipThatKeepsTheCopperKeepsTheSimplerForm) {
  startFresh();
  addLayer("Top", 1, SignalLayerType);
  addLayer("Bottom", 2, SignalLayerType);
  PadStyle* round = addStyle("R", viaDef | used | viaListed, 0, 0);
  round->shapes = makeShape({.type = Circle, .layer = SignalLayerRef, .width = 30, .height = 30});
  PadStyle* rect = addStyle("RC", padDef | used, 0, 0);
  rect->shapes = makeShape({.type = Rect, .layer = 1, .width = 20, .height = 60});
  struct Case {
    PadStyle* style;
    float rotation;
    int32_t flipped;
    int16_t form;
  } cases[] = {
      {round, 270.0f, 0, 0},
      {round, 90.0f, 1, 0},
      {rect, 180.0f, 0, 0},
      {rect, 270.0f, 0, 1},
      {rect, 90.0f, 0, 1},
      {rect, 0.0f, 1, FormFlipped},
      {rect, 90.0f, 1, FormFlipped + 1},
      {rect, 45.0f, 1, FormFlipped},
  };
  for (const Case& c : cases) {
    FreePad* pad = design().freePads.add();
    pad->style = c.style;
    pad->rotation = c.rotation;
    pad->flipped = static_cast<int8_t>(c.flipped);
  }
  choosePadstackForms(testText());
  // The list runs newest first.
  auto pad = design().freePads.begin();
  // The cases are walked backwards to match, and the end is checked before each read, so a list
  // that is too short fails the test instead of being read past its end.
  for (int i = static_cast<int>(std::size(cases)) - 1; i >= 0; --i, ++pad) {
    ASSERT_NE(pad, design().freePads.end());
    EXPECT_EQ(pad->padstackForm, cases[i].form) << i;
  }
}

}  // namespace
