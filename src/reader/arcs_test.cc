/*
 * Exercises arc drawing at three depths: quarterArc and arcToPath called directly on a Shape, item
 * text read into an ArcItem (some of these then handed to arcShape), and whole layer contents read
 * into the design. Each case begins with startFresh or startOnBoard, and the text given to the
 * latter starts inside the item, where the readers expect the cursor. Point lists are compared as
 * the text pointsText makes of them, which pins the order of the points as well as their
 * coordinates.
 */
#include "reader/arcs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "design/nets.h"
#include "design/outline.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "reader/contents.h"
#include "support/testing.h"

namespace {

// With centre (1, 2) and radius 10, the row for 180 has start offsets (-1, 0) and end offsets (0,
// -1), so the start is (1 - 10, 2) = (-9, 2) and the end (1, 2 - 10) = (1, -8).
TEST(QuarterArc, StartAngleChoosesStartAndEndFromTheTable) {
  struct Case {
    float startAngle;
    // Start, end and centre, in the order quarterArc appends them.
    const char* points;
  } cases[] = {
      {0.0f, "(11 2) (1 12) (1 2)"},
      {90.0f, "(1 12) (-9 2) (1 2)"},
      {180.0f, "(-9 2) (1 -8) (1 2)"},
      {270.0f, "(1 -8) (11 2) (1 2)"},
      {90.00005f, "(1 12) (-9 2) (1 2)"},
      // angles outside [0, 360) use the row they come to
      {360.0f, "(11 2) (1 12) (1 2)"},
      {-90.0f, "(1 -8) (11 2) (1 2)"},
      {450.0f, "(1 12) (-9 2) (1 2)"},
      {-720.0f, "(11 2) (1 12) (1 2)"},
  };
  // The angle as given is looked up first, within 0.0001, which is how 90.00005 finds the 90 row.
  // The others are reduced: 450 leaves 90, and -90 stays -90 under fmod and needs the added 360 to
  // reach 270.
  for (const Case& c : cases) {
    startFresh();
    Shape shape{};
    Point* centre = makePoint(1, 2);
    ASSERT_EQ(quarterArc(&shape, centre, 10, c.startAngle), 0);
    EXPECT_EQ(shape.type, Arc) << c.startAngle;
    EXPECT_EQ(pointsText(&shape), c.points) << c.startAngle;
    // The caller's own Point is linked in as the last one, not a copy, so it belongs to this
    // shape's list afterwards and must not be appended to another.
    EXPECT_EQ(shape.lastPoint, centre);
  }
}

// The loop gives 0, 5, up to 40 degrees, nine points, and stops at 45 because t < end no longer
// holds. The end point is appended after the loop, so it appears once and the total is ten.
TEST(ArcToPath, PointsEveryFiveDegreesThenTheEndPoint) {
  startFresh();
  Shape shape{};
  Point* centre = makePoint(0, 0);
  ASSERT_EQ(arcToPath(&shape, centre, 10, 0, 45), 0);
  EXPECT_EQ(shape.type, Path);
  EXPECT_EQ(pointsText(&shape),
            "(10 0) (9.96195 0.871557) (9.84808 1.73648) (9.65926 2.58819) (9.39693 3.4202) "
            "(9.06308 4.22618) (8.66025 5) (8.19152 5.73576) (7.66044 6.42788) "
            "(7.07107 7.07107)");
}

// A sweep of -90 puts the end below the start, so the loop body is not entered and the one point
// is the end at -90 degrees. Its x is a rounding residue of the cosine rather than an exact 0.
TEST(ArcToPath, NoSweepGivesTheEndPointOnly) {
  startFresh();
  Shape shape{};
  ASSERT_EQ(arcToPath(&shape, makePoint(0, 0), 10, 0, -90), 0);
  EXPECT_EQ(pointsText(&shape), "(-4.37114e-07 -10)");
}

// Floats near 2.0e8 are 16 apart. The end, 2.0e8 + 90, rounds to 200000096 and lies above the
// start, so the loop is entered, but 2.0e8 + 5 rounds back to 2.0e8. Without the break on an
// unchanged angle the loop would append points until memory ran out; with it there is one start
// point and one end point.
TEST(ArcToPath, StopsWhereFiveDegreesNoLongerAdvanceTheAngle) {
  startFresh();
  Shape shape{};
  ASSERT_EQ(arcToPath(&shape, makePoint(0, 0), 1, 2.0e8f, 90), 0);
  int points = 0;
  for (const Point* p = shape.firstPoint; p != nullptr; p = p->next) ++points;
  EXPECT_EQ(points, 2);
}

TEST(ReadArc, QuarterTurnOnASignalLayerStaysAnArc) {
  startOnBoard(
      "(layerNumRef 1)\n"
      "(arc (pt 0 0) (radius 10) (startAngle 90) (sweepAngle 90) (width 8) (netNameRef gnd))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  // The word after the closing parenthesis must still be unread, which shows that the reader
  // consumed its own text and nothing beyond it.
  EXPECT_EQ(nextWord(), "next");
  ASSERT_EQ(boardWireShapes().size(), 1u);
  const Shape* arc = boardWireShapes()[0];
  EXPECT_EQ(arc->type, Arc);
  EXPECT_EQ(arc->layer, 1);
  EXPECT_EQ(arc->width, 8.0f);
  EXPECT_EQ(arc->net, findNet("GND"));
  // The 90 row applied to radius 10 around the origin: start, end, then centre.
  EXPECT_EQ(pointsText(arc), "(0 10) (-10 0) (0 0)");
}

// The quarter turn of the test above, now on layer 5: it goes to the outline pieces instead of the
// wires and is cut into 18 steps, giving 19 points from 90 to 180 degrees.
TEST(ReadArc, OnTheBoardLayerEveryArcIsAPath) {
  startOnBoard("(layerNumRef 5) (arc (pt 0 0) (radius 10) (startAngle 90) (sweepAngle 90)))");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_TRUE(design().boardWires.empty());
  Shape* piece = design().outlinePieces;
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->type, Path);
  EXPECT_EQ(piece->layer, 5);
  // Mirrored angles need not round alike: 140 degrees gives x = -7.66045 here, while 40 degrees
  // gives 7.66044 in the ArcToPath test. Expected values therefore can't be filled in by symmetry.
  EXPECT_EQ(pointsText(piece),
            "(-4.37114e-07 10) (-0.871558 9.96195) (-1.73648 9.84808) (-2.58819 9.65926) "
            "(-3.4202 9.39693) (-4.22618 9.06308) (-5 8.66025) (-5.73576 8.19152) "
            "(-6.42788 7.66044) (-7.07107 7.07107) (-7.66045 6.42787) (-8.19152 5.73576) "
            "(-8.66026 5) (-9.06308 4.22618) (-9.39693 3.4202) (-9.65926 2.58819) "
            "(-9.84808 1.73648) (-9.96195 0.871556) (-10 -8.74228e-07)");
}

// The limits of the quarter-arc choice. A sweep of 90.0005 is within 0.001 of 90 and stays an Arc;
// 90.01 is not, and since 90 < 90.01 the loop adds a point at 90 before the end point, making 20
// instead of 19. A start of 90.5 passes onQuarterAxis, which cuts it to 90, but has no table row
// and so becomes a path.
TEST(ReadArc, WhichArcsBecomePaths) {
  struct Case {
    const char* text;
    bool onBoardLayer;
    int16_t type;
    int points;
  } cases[] = {
      {"(pt 0 0) (radius 10) (startAngle 45) (sweepAngle 90))", false, Path, 19},
      {"(pt 0 0) (radius 10) (startAngle 0) (sweepAngle 90.0005))", false, Arc, 3},
      {"(pt 0 0) (radius 10) (startAngle 0) (sweepAngle 90.01))", false, Path, 20},
      {"(pt 0 0) (radius 10) (startAngle 90.5) (sweepAngle 90))", false, Path, 19},
      {"(pt 0 0) (radius 10) (startAngle -90) (sweepAngle 90))", false, Arc, 3},
      {"(pt 0 0) (radius 10) (startAngle 0) (sweepAngle -90))", false, Path, 1},
      {"(radius 10) (startAngle 0) (sweepAngle 90))", false, Path, 0},
      // On the board layer a quarter turn is a path as well.
      {"(pt 0 0) (radius 10) (startAngle 0) (sweepAngle 90))", true, Path, 19},
      {"(pt 0 0) (radius 10) (startAngle -90) (sweepAngle 90))", true, Path, 19},
      {"(radius 10) (startAngle 0) (sweepAngle 90))", true, Path, 0},
  };
  for (const Case& c : cases) {
    startOnBoard(c.text);
    ArcItem item;
    ASSERT_EQ(readArcItem(&item), 0) << c.text;
    // The layer number is 1 in every case, so the flag alone makes the difference between the
    // board-layer cases and the others.
    Shape* arc = arcShape(1, c.onBoardLayer, item);
    ASSERT_NE(arc, nullptr) << c.text;
    EXPECT_EQ(arc->type, c.type) << c.text;
    int points = 0;
    for (const Point* p = arc->firstPoint; p != nullptr; p = p->next) ++points;
    EXPECT_EQ(points, c.points) << c.text;
  }
}

// The points must run from 90.5 to 180.5 degrees, not from the axis the angle is cut to: the first
// x is 100 + 20 cos 90.5 = 99.8255, where a start at 90 would give 100.
TEST(ReadArc, AStartOffTheAxesIsDrawnFromThatAngle) {
  startOnBoard("(pt 100 50) (radius 20) (startAngle 90.5) (sweepAngle 90))");
  ArcItem item;
  ASSERT_EQ(readArcItem(&item), 0);
  Shape* arc = arcShape(1, false, item);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(pointsText(arc),
            "(99.8255 69.9992) (98.0831 69.9079) (96.3553 69.6651) (94.6552 69.2726) "
            "(92.9958 68.7334) (91.3898 68.0517) (89.8492 67.2326) (88.3859 66.2823) "
            "(87.011 65.2081) (85.735 64.0182) (84.5675 62.7216) (83.5175 61.3281) "
            "(82.5929 59.8485) (81.8008 58.2939) (81.1472 56.6761) (80.637 55.0076) "
            "(80.2743 53.3009) (80.0617 51.5692) (80.0008 49.8255)");
}

// Angles come from atan2, in (-180, 180], and a sweep that is not positive gains 360: from 90 to 0
// is -90, hence 270. The end gives a direction and no radius, so (-5, -5) at -135 degrees sweeps
// 225 on the circle of radius 10. With centre (1, 1) and start (4, 5) the offset (3, 4) gives
// radius 5 and 53.13 degrees; the end lies at 90, leaving 36.87.
TEST(ReadTriplePointArc, CentreStartAndEndGiveTheArcRecord) {
  struct Case {
    const char* text;  // after the keyword
    bool centre;       // a centre was given
    float x, y, radius, startAngle, sweepAngle, width;
  } cases[] = {
      {"(pt 0 0) (pt 10 0) (pt 0 10) (width 8))", true, 0, 0, 10, 0, 90, 8},
      // Counter-clockwise from the start, whichever way is shorter.
      {"(pt 0 0) (pt 0 10) (pt 10 0))", true, 0, 0, 10, 90, 270, 0},
      {"(pt 0 0) (pt -10 0) (pt 0 -10))", true, 0, 0, 10, 180, 90, 0},
      {"(pt 0 0) (pt 0 -10) (pt 10 0))", true, 0, 0, 10, -90, 90, 0},
      {"(pt 0 0) (pt 10 0) (pt -5 -5))", true, 0, 0, 10, 0, 225, 0},
      // An end on the start is a whole circle; so is an end on its ray.
      {"(pt 5 5) (pt 15 5) (pt 15 5))", true, 5, 5, 10, 0, 360, 0},
      {"(pt 0 0) (pt 10 0) (pt 20 0))", true, 0, 0, 10, 0, 360, 0},
      // Any order of the items; the points keep theirs.
      {"(width 3) (pt 1 1) (netNameRef GND) (pt 4 5) (pt 1 6))", true, 1, 1, 5, 53.130102f,
       36.869898f, 3},
      // A point after the third moves the end.
      {"(pt 0 0) (pt 10 0) (pt 0 10) (pt -10 0))", true, 0, 0, 10, 0, 180, 0},
      // What is missing is missing as in an arc item.
      {"(pt 0 0) (pt 0 10))", true, 0, 0, 10, 90, 0, 0},
      {"(pt 2 3))", true, 2, 3, 0, 0, 0, 0},
      {"(width 2))", false, 0, 0, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    startOnBoard(c.text);
    ArcItem item;
    ASSERT_EQ(readTriplePointArc(&item), 0) << c.text;
    ASSERT_EQ(item.centre != nullptr, c.centre) << c.text;
    // Without any point the centre is null, so its coordinates can be looked at just where one was
    // given.
    if (c.centre) {
      EXPECT_EQ(item.centre->x, c.x) << c.text;
      EXPECT_EQ(item.centre->y, c.y) << c.text;
    }
    // Radius and angles pass through hypot and atan2 and are compared with a small tolerance; the
    // centre and width are compared exactly.
    EXPECT_FLOAT_EQ(item.radius, c.radius) << c.text;
    EXPECT_FLOAT_EQ(item.startAngle, c.startAngle) << c.text;
    EXPECT_FLOAT_EQ(item.sweepAngle, c.sweepAngle) << c.text;
    EXPECT_EQ(item.width, c.width) << c.text;
  }
}

// Both spellings are read in turn and their results compared with each other, so no coordinates
// are written out here. The texts leave off the closing parenthesis, which is added when the layer
// contents are put together.
TEST(ReadTriplePointArc, IsWrittenAsTheArcItemItStandsFor) {
  struct Case {
    const char* triple;
    const char* arc;
  } cases[] = {
      {"(pt 0 0) (pt 10 0) (pt 0 10) (width 8) (netNameRef GND)",
       "(pt 0 0) (radius 10) (startAngle 0) (sweepAngle 90) (width 8) (netNameRef GND)"},
      {"(pt 1 2) (pt 1 12) (pt -9 2)", "(pt 1 2) (radius 10) (startAngle 90) (sweepAngle 90)"},
      {"(pt 0 0) (pt 0 -20) (pt 20 20)", "(pt 0 0) (radius 20) (startAngle -90) (sweepAngle 135)"},
      {"(pt 0 0) (pt -10 0) (pt 0 10)", "(pt 0 0) (radius 10) (startAngle 180) (sweepAngle 270)"},
      {"(pt 3 4) (pt 13 4) (pt 13 4)", "(pt 3 4) (radius 10) (startAngle 0) (sweepAngle 360)"},
      {"(pt 3 4)", "(pt 3 4)"},
      {"", ""},
  };
  // On a signal layer (wires), on the board layer (outline pieces) and in a
  // pattern's drawing (graphics).
  for (const Case& c : cases) {
    for (int layerNumber : {1, 5, 6}) {
      std::string shapes[2];
      OutlineArc drawn[2] = {};
      for (int k = 0; k < 2; ++k) {
        std::string text = "(layerNumRef " + std::to_string(layerNumber) + ") (" +
                           (k == 0 ? "triplePointArc " : "arc ") + (k == 0 ? c.triple : c.arc) +
                           ")) next";
        startOnBoard(text.c_str());
        // Layer 6 needs a pattern to receive its graphics; the other two layers are read with a
        // null pattern and land in the design itself.
        PatternDef* pattern = layerNumber == 6 ? newPatternDef("P") : nullptr;
        ASSERT_EQ(readLayerContents(pattern), 0) << text;
        EXPECT_EQ(nextWord(), "next") << text;
        const Shape* shape = nullptr;
        if (pattern != nullptr) {
          shape = pattern->graphics;
        } else if (layerNumber == 5) {
          shape = design().outlinePieces;
          // A piece without a recorded circle leaves the zeroed entry, so one spelling recording a
          // circle and the other not shows up as a difference.
          if (shape != nullptr && outlineArcOf(shape) != nullptr) drawn[k] = *outlineArcOf(shape);
        } else if (!boardWireShapes().empty()) {
          shape = boardWireShapes()[0];
        }
        // When nothing was stored the string stays empty, and the comparison below then asks the
        // same of the other spelling.
        if (shape == nullptr) continue;
        // The net counts as present or absent; its name is not compared.
        shapes[k] = std::to_string(shape->type) + " " + std::to_string(shape->layer) + " " +
                    std::to_string(shape->width) + (shape->net != nullptr ? " net " : " ") +
                    pointsText(shape);
      }
      EXPECT_EQ(shapes[0], shapes[1]) << c.triple << " on layer " << layerNumber;
      // Put into a vector, the values can be compared by one EXPECT_EQ, which prints both sides on
      // failure.
      auto fields = [](const OutlineArc& a) {
        return std::vector<float>{a.centreX, a.centreY, a.radius,
                                  a.middleX, a.middleY, a.fullCircle ? 1.0f : 0.0f};
      };
      EXPECT_EQ(fields(drawn[0]), fields(drawn[1])) << c.triple << " on layer " << layerNumber;
    }
  }
}

// The middle point is what tells two arcs between the same ends apart. The circle starts at 0 and
// sweeps 360, the half turn starts at 90 and sweeps 180, so both middles lie at 180 degrees: (40,
// 50) and (-10, 0).
TEST(ReadTriplePointArc, BoardLayerArcsKnowTheirCircle) {
  startOnBoard(
      "(layerNumRef 5)\n"
      "(line (pt 0 0) (pt 100 0))\n"
      "(triplePointArc (pt 50 50) (pt 60 50) (pt 60 50))\n"
      "(arc (pt 0 0) (radius 10) (startAngle 90) (sweepAngle 180))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  // New pieces go to the head of the list, so it runs against the order of the text: half turn,
  // circle, line.
  const Shape* half = design().outlinePieces;
  const Shape* circle = half->next;
  const Shape* line = circle->next;
  EXPECT_EQ(outlineArcOf(line), nullptr);
  const OutlineArc* arc = outlineArcOf(circle);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->centreX, 50);
  EXPECT_EQ(arc->centreY, 50);
  EXPECT_EQ(arc->radius, 10);
  EXPECT_TRUE(arc->fullCircle);
  EXPECT_FLOAT_EQ(arc->middleX, 40);  // half way round
  // The sine of 180 degrees taken from a float angle leaves a small residue, hence the tolerance.
  EXPECT_NEAR(arc->middleY, 50, 1e-5);
  arc = outlineArcOf(half);
  ASSERT_NE(arc, nullptr);
  EXPECT_FALSE(arc->fullCircle);
  EXPECT_FLOAT_EQ(arc->middleX, -10);
  EXPECT_NEAR(arc->middleY, 0, 1e-5);
}

}  // namespace
