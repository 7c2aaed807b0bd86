#include "reader/contents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/outline.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "support/testing.h"
#include "tokens/cursor.h"

namespace {

// The point list as the design file would print it: "%g" of each coordinate.
std::string pointsOf(const Shape* shape) {
  std::string text;
  for (const Point* p = shape->firstPoint; p != nullptr; p = p->next) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s(%g %g)", text.empty() ? "" : " ",
                  static_cast<double>(p->x), static_cast<double>(p->y));
    text += buffer;
  }
  return text;
}

int countOf(const Shape* list) {
  int count = 0;
  for (; list != nullptr; list = list->next) ++count;
  return count;
}

// The board of most tests below: a signal layer, the board layer, a plane and
// a silkscreen, and one net.
void startOnBoard(const char* text) {
  startReading(text);
  addLayer("Top", 1, SignalLayerType);
  addLayer("signal", 5, BoardLayerType);
  addLayer("Power", 3, PlaneLayerType);
  addLayer("TopSilk", 6, 0);
  newNet("GND");
}

Point* at(float x, float y) {
  Point* p = newRecord<Point>();
  p->x = x;
  p->y = y;
  return p;
}

TEST(QuarterArc, StartAngleChoosesStartAndEndFromTheTable) {
  struct Case {
    float startAngle;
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
  for (const Case& c : cases) {
    startFresh();
    Shape shape{};
    Point* centre = at(1, 2);
    ASSERT_EQ(quarterArc(&shape, centre, 10, c.startAngle), 0);
    EXPECT_EQ(shape.type, Arc) << c.startAngle;
    EXPECT_EQ(pointsOf(&shape), c.points) << c.startAngle;
    EXPECT_EQ(shape.lastPoint, centre);
  }
}

TEST(ArcToPath, PointsEveryFiveDegreesThenTheEndPoint) {
  startFresh();
  Shape shape{};
  Point* centre = at(0, 0);
  ASSERT_EQ(arcToPath(&shape, centre, 10, 0, 45), 0);
  EXPECT_EQ(shape.type, Path);
  EXPECT_EQ(pointsOf(&shape),
            "(10 0) (9.96195 0.871557) (9.84808 1.73648) (9.65926 2.58819) (9.39693 3.4202) "
            "(9.06308 4.22618) (8.66025 5) (8.19152 5.73576) (7.66044 6.42788) "
            "(7.07107 7.07107)");
}

TEST(ArcToPath, NoSweepGivesTheEndPointOnly) {
  startFresh();
  Shape shape{};
  ASSERT_EQ(arcToPath(&shape, at(0, 0), 10, 0, -90), 0);
  EXPECT_EQ(pointsOf(&shape), "(-4.37114e-07 -10)");
}

TEST(ArcToPath, StopsWhereFiveDegreesNoLongerAdvanceTheAngle) {
  startFresh();
  Shape shape{};
  ASSERT_EQ(arcToPath(&shape, at(0, 0), 1, 2.0e8f, 90), 0);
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
  EXPECT_EQ(nextWord(), "next");
  ASSERT_EQ(boardWireShapes().size(), 1u);
  const Shape* arc = boardWireShapes()[0];
  EXPECT_EQ(arc->type, Arc);
  EXPECT_EQ(arc->layer, 1);
  EXPECT_EQ(arc->width, 8.0f);
  EXPECT_EQ(arc->net, findNet("GND"));
  EXPECT_EQ(pointsOf(arc), "(0 10) (-10 0) (0 0)");
}

TEST(ReadArc, OnTheBoardLayerEveryArcIsAPath) {
  startOnBoard("(layerNumRef 5) (arc (pt 0 0) (radius 10) (startAngle 90) (sweepAngle 90)))");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_TRUE(design().boardWires.empty());
  Shape* piece = design().outlinePieces;
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->type, Path);
  EXPECT_EQ(piece->layer, 5);
  EXPECT_EQ(pointsOf(piece),
            "(-4.37114e-07 10) (-0.871558 9.96195) (-1.73648 9.84808) (-2.58819 9.65926) "
            "(-3.4202 9.39693) (-4.22618 9.06308) (-5 8.66025) (-5.73576 8.19152) "
            "(-6.42788 7.66044) (-7.07107 7.07107) (-7.66045 6.42787) (-8.19152 5.73576) "
            "(-8.66026 5) (-9.06308 4.22618) (-9.39693 3.4202) (-9.65926 2.58819) "
            "(-9.84808 1.73648) (-9.96195 0.871556) (-10 -8.74228e-07)");
}

TEST(ReadArc, WhichArcsBecomePaths) {
  struct Case {
    const char* text;
    int16_t type;
    int points;
  } cases[] = {
      {"(pt 0 0) (radius 10) (startAngle 45) (sweepAngle 90))", Path, 19},
      {"(pt 0 0) (radius 10) (startAngle 0) (sweepAngle 90.0005))", Arc, 3},
      {"(pt 0 0) (radius 10) (startAngle 0) (sweepAngle 90.01))", Path, 20},
      {"(pt 0 0) (radius 10) (startAngle 90.5) (sweepAngle 90))", Path, 19},
      {"(pt 0 0) (radius 10) (startAngle -90) (sweepAngle 90))", Arc, 3},
      {"(pt 0 0) (radius 10) (startAngle 0) (sweepAngle -90))", Path, 1},
      {"(radius 10) (startAngle 0) (sweepAngle 90))", Path, 0},
  };
  for (const Case& c : cases) {
    startOnBoard(c.text);
    Shape* arc = readArc(1, 0);
    ASSERT_NE(arc, nullptr) << c.text;
    EXPECT_EQ(arc->type, c.type) << c.text;
    int points = 0;
    for (const Point* p = arc->firstPoint; p != nullptr; p = p->next) ++points;
    EXPECT_EQ(points, c.points) << c.text;
  }
}

TEST(ReadArc, AStartOffTheAxesIsDrawnFromThatAngle) {
  startOnBoard("(pt 100 50) (radius 20) (startAngle 90.5) (sweepAngle 90))");
  Shape* arc = readArc(1, 0);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(pointsOf(arc),
            "(99.8255 69.9992) (98.0831 69.9079) (96.3553 69.6651) (94.6552 69.2726) "
            "(92.9958 68.7334) (91.3898 68.0517) (89.8492 67.2326) (88.3859 66.2823) "
            "(87.011 65.2081) (85.735 64.0182) (84.5675 62.7216) (83.5175 61.3281) "
            "(82.5929 59.8485) (81.8008 58.2939) (81.1472 56.6761) (80.637 55.0076) "
            "(80.2743 53.3009) (80.0617 51.5692) (80.0008 49.8255)");
}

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
    if (c.centre) {
      EXPECT_EQ(item.centre->x, c.x) << c.text;
      EXPECT_EQ(item.centre->y, c.y) << c.text;
    }
    EXPECT_FLOAT_EQ(item.radius, c.radius) << c.text;
    EXPECT_FLOAT_EQ(item.startAngle, c.startAngle) << c.text;
    EXPECT_FLOAT_EQ(item.sweepAngle, c.sweepAngle) << c.text;
    EXPECT_EQ(item.width, c.width) << c.text;
  }
}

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
        PatternDef* pattern = layerNumber == 6 ? newPatternDef("P") : nullptr;
        ASSERT_EQ(readLayerContents(pattern), 0) << text;
        EXPECT_EQ(nextWord(), "next") << text;
        const Shape* shape = nullptr;
        if (pattern != nullptr) {
          shape = pattern->graphics;
        } else if (layerNumber == 5) {
          shape = design().outlinePieces;
          if (shape != nullptr && outlineArcOf(shape) != nullptr) drawn[k] = *outlineArcOf(shape);
        } else if (!boardWireShapes().empty()) {
          shape = boardWireShapes()[0];
        }
        if (shape == nullptr) continue;
        shapes[k] = std::to_string(shape->type) + " " + std::to_string(shape->layer) + " " +
                    std::to_string(shape->width) + (shape->net != nullptr ? " net " : " ") +
                    pointsOf(shape);
      }
      EXPECT_EQ(shapes[0], shapes[1]) << c.triple << " on layer " << layerNumber;
      auto fields = [](const OutlineArc& a) {
        return std::vector<float>{a.centreX, a.centreY, a.radius,
                                  a.middleX, a.middleY, a.fullCircle ? 1.0f : 0.0f};
      };
      EXPECT_EQ(fields(drawn[0]), fields(drawn[1])) << c.triple << " on layer " << layerNumber;
    }
  }
}

TEST(ReadTriplePointArc, BoardLayerArcsKnowTheirCircle) {
  startOnBoard(
      "(layerNumRef 5)\n"
      "(line (pt 0 0) (pt 100 0))\n"
      "(triplePointArc (pt 50 50) (pt 60 50) (pt 60 50))\n"
      "(arc (pt 0 0) (radius 10) (startAngle 90) (sweepAngle 180))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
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
  EXPECT_NEAR(arc->middleY, 50, 1e-5);
  arc = outlineArcOf(half);
  ASSERT_NE(arc, nullptr);
  EXPECT_FALSE(arc->fullCircle);
  EXPECT_FLOAT_EQ(arc->middleX, -10);
  EXPECT_NEAR(arc->middleY, 0, 1e-5);
}

TEST(ReadLayerContents, PolyCutOutsOfTheBoardAreKeptByLayer) {
  startOnBoard(
      "(layerNumRef 1)\n"
      "(polyCutOut (pcbPoly (pt 1 1) (pt 2 1) (pt 2 2)))\n"
      "(polyCutOut (poly (pt 5 5)) (other 1) (pcbPoly))\n"
      "(layerNumRef 3)\n"
      "(polyCutOut (pcbPoly (pt 7 7) (pt 8 8)))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  const Shape* cutOut = design().pourCutOuts;
  // A cut-out without points cuts nothing and is not kept.
  ASSERT_EQ(countOf(cutOut), 3);
  EXPECT_EQ(cutOut->layer, 3);
  EXPECT_EQ(pointsOf(cutOut), "(7 7) (8 8)");
  EXPECT_EQ(cutOut->next->layer, 1);
  EXPECT_EQ(pointsOf(cutOut->next), "(5 5)");
  EXPECT_EQ(pointsOf(cutOut->next->next), "(1 1) (2 1) (2 2)");
  EXPECT_EQ(cutOut->next->next->type, Polygon);

  // In a pattern's drawing a cut-out is skipped.
  startOnBoard("(layerNumRef 6) (polyCutOut (pcbPoly (pt 1 1)))) next");
  PatternDef* pattern = newPatternDef("P");
  ASSERT_EQ(readLayerContents(pattern), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(pattern->graphics, nullptr);
  EXPECT_EQ(design().pourCutOuts, nullptr);

  // Its polygon is read as any other: a net it names must exist.
  startOnBoard("(layerNumRef 1) (polyCutOut (pcbPoly (pt 1 1) (netNameRef NOSUCH)))) next");
  EXPECT_NE(readLayerContents(nullptr), 0);
}

TEST(ReadLine, KeepsTheFirstAndTheLastPoint) {
  startOnBoard("(pt 0 0) (width 10) (pt 5 5) (pt 20 30) (netNameRef GND) (other (x))) next");
  Shape* line = readLine(1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(line->type, Path);
  EXPECT_EQ(line->layer, 1);
  EXPECT_EQ(line->width, 10.0f);
  EXPECT_EQ(line->net, findNet("gnd"));
  EXPECT_EQ(pointsOf(line), "(0 0) (20 30)");
}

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
    EXPECT_EQ(box->net, nullptr);
    EXPECT_EQ(pointsOf(box), c.corners) << c.justify;
  }
}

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
    std::string text =
        std::string("(pt 50 50) \"REF\" (textStyleRef \"T\") (extent 100 20) (justify Center) ") +
        c.items + ")";
    startOnBoard(text.c_str());
    Shape* box = readText(1);
    ASSERT_NE(box, nullptr) << c.items;
    EXPECT_EQ(pointsOf(box), c.corners) << c.items;
  }
}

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
    EXPECT_EQ(nextWord(), "next") << c.text;
    EXPECT_EQ(takeLogCapture(), c.log) << c.text;
  }
}

TEST(ReadText, AnEmptyStringLeavesTheItemsAfterTheAnchorInPlace) {
  startOnBoard("(pt 0 0) \"\" (extent 10 4)) next");
  Shape* box = readText(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(pointsOf(box), "(0 0) (10 0) (10 4) (0 4)");
  EXPECT_EQ(nextWord(), "next");
}

TEST(ReadText, AStringMadeOfAParenthesisIsTheStringItself) {
  const char* items[] = {
      "(pt 0 0) \"(\" (extent 10 4)) next",
      "(pt 0 0) \")\" (extent 10 4)) next",
  };
  for (const char* item : items) {
    startOnBoard(item);
    Shape* box = readText(1);
    ASSERT_NE(box, nullptr) << item;
    EXPECT_EQ(pointsOf(box), "(0 0) (10 0) (10 4) (0 4)") << item;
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
  EXPECT_EQ(takeLogCapture(), "# WARNING: Text on signal layer ignored.\n");
  EXPECT_EQ(design().boardKeepouts, nullptr);
  ASSERT_EQ(boardWireShapes().size(), 1u);
  EXPECT_EQ(pointsOf(boardWireShapes()[0]), "(0 0) (10 0)");
}

TEST(ReadLayerContents, PatternItemsGoToGraphicsAndKeepouts) {
  startOnBoard(
      "(layerNumRef 6)\n"
      "(line (pt 0 0) (pt 10 0))\n"
      "(arc (pt 0 0) (radius 5) (startAngle 0) (sweepAngle 90))\n"
      "(poly (pt 1 1))\n"
      "(pcbPoly (pt 2 2))\n"
      "(polyKeepOut (pcbPoly (pt 3 3)))\n"
      "(text (pt 0 0) \"R\" (extent 4 2))\n"
      "(attr \"PackageOutlineLayer\" \"Silk1\")\n"
      "(attr \"PackageOutlineLayer\" (group))\n"
      "(attr \"Other\" \"x\")\n"
      "(attr \"PackageOutlineLayer\" \"Silk2\")\n"
      "(field (x))\n"
      ") next");
  PatternDef* pattern = newPatternDef("P");
  pattern->outlineLayer = copyString("Before");
  ASSERT_EQ(readLayerContents(pattern), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_STREQ(pattern->outlineLayer, "Silk2");

  ASSERT_EQ(countOf(pattern->graphics), 4);
  const Shape* g = pattern->graphics;
  EXPECT_EQ(pointsOf(g), "(2 2)");
  EXPECT_EQ(g->type, Polygon);
  g = g->next;
  EXPECT_EQ(pointsOf(g), "(1 1)");
  g = g->next;
  EXPECT_EQ(g->type, Arc);  // only the board layer turns quarter arcs into paths
  EXPECT_EQ(pointsOf(g), "(5 0) (0 5) (0 0)");
  g = g->next;
  EXPECT_EQ(g->type, Path);
  EXPECT_EQ(g->layer, 6);

  ASSERT_EQ(countOf(pattern->keepouts), 2);
  EXPECT_EQ(pointsOf(pattern->keepouts), "(0 0) (4 0) (4 2) (0 2)");
  EXPECT_EQ(pointsOf(pattern->keepouts->next), "(3 3)");
  EXPECT_EQ(pattern->keepouts->next->layer, 6);

  const Design& d = design();
  EXPECT_TRUE(d.boardWires.empty());
  EXPECT_EQ(d.boardKeepouts, nullptr);
  EXPECT_EQ(d.outlinePieces, nullptr);
}

TEST(ReadLayerContents, PatternLayerNumbersNeedNoLayer) {
  startOnBoard("(layerNumRef 42) (line (pt 0 0)))");
  PatternDef* pattern = newPatternDef("P");
  ASSERT_EQ(readLayerContents(pattern), 0);
  ASSERT_NE(pattern->graphics, nullptr);
  EXPECT_EQ(pattern->graphics->layer, 42);
}

TEST(ReadLayerContents, BoardItemsGoToTheBoardLists) {
  startOnBoard(
      "(layerNumRef 5)\n"
      "(line (pt 0 0) (pt 100 0))\n"
      "(line (width 3))\n"
      "(arc (radius 3) (startAngle 0) (sweepAngle 90))\n"
      "(arc (pt 0 0) (radius 10) (startAngle 0) (sweepAngle 45))\n"
      "(poly (pt 1 1))\n"
      "(polyKeepOut (poly (pt 2 2)))\n"
      "(text (pt 0 0) \"T\" (extent 2 2))\n"
      "(attr \"PackageOutlineLayer\" \"Silk\")\n"
      "(planeObj (pcbPoly (pt 0 0) (pt 5 0) (netNameRef GND)) (width 2))\n"
      "(planeObj (netNameRef gnd) (pcbPoly (pt 9 9)))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  const Design& d = design();

  ASSERT_EQ(countOf(d.outlinePieces), 2);  // pieces without points are not kept
  EXPECT_EQ(d.outlinePieces->type, Path);
  EXPECT_EQ(d.outlinePieces->layer, 5);
  EXPECT_EQ(pointsOf(d.outlinePieces->next), "(0 0) (100 0)");

  ASSERT_EQ(d.boardWires.size(), 1u);
  EXPECT_EQ(boardWireShapes()[0]->type, Polygon);
  EXPECT_EQ(boardWireShapes()[0]->layer, 5);

  ASSERT_EQ(countOf(d.boardKeepouts), 2);
  EXPECT_EQ(pointsOf(d.boardKeepouts), "(0 0) (2 0) (2 2) (0 2)");
  EXPECT_EQ(pointsOf(d.boardKeepouts->next), "(2 2)");

  ASSERT_EQ(countOf(d.planeAreas), 2);
  const Shape* plane = d.planeAreas;
  EXPECT_EQ(plane->type, PlanePolygon);
  EXPECT_EQ(plane->net, findNet("GND"));
  EXPECT_EQ(pointsOf(plane), "(9 9)");
  plane = plane->next;
  EXPECT_EQ(plane->type, PlanePolygon);
  EXPECT_EQ(plane->layer, 5);
  EXPECT_EQ(plane->width, 2.0f);
  EXPECT_EQ(plane->net, nullptr);  // the outline's own net does not count
  EXPECT_EQ(pointsOf(plane), "(0 0) (5 0)");
}

TEST(ReadLayerContents, CopperPoursJoinThePlaneAreasOnPlaneLayersAndThePoursElsewhere) {
  startOnBoard(
      "(layerNumRef 3)\n"
      "(copperPour95 (pourType SolidPour) (netNameRef GND) (width 12)\n"
      "  (pcbPoly (pt 0 0) (pt 5 0) (pt 5 5)) (island (islandOutline (pt 1 1) (pt 2 2))))\n"
      "(layerNumRef 1)\n"
      "(copperPour95 (pcbPoly (pt 1 1) (pt 2 1) (netNameRef GND)) (thermalType X))\n"
      "(layerNumRef 6) (copperPour95 (netNameRef gnd))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  const Design& d = design();
  EXPECT_TRUE(d.newerDialect);
  ASSERT_EQ(countOf(d.planeAreas), 1);
  EXPECT_EQ(d.planeAreas->type, PlanePolygon);
  EXPECT_EQ(d.planeAreas->layer, 3);
  EXPECT_EQ(d.planeAreas->width, 0.0f);  // a pour is drawn at no width
  EXPECT_EQ(d.planeAreas->net, findNet("GND"));
  EXPECT_EQ(pointsOf(d.planeAreas), "(0 0) (5 0) (5 5)");
  ASSERT_EQ(countOf(d.pourAreas), 2);
  EXPECT_EQ(d.pourAreas->layer, 6);
  EXPECT_EQ(d.pourAreas->net, findNet("GND"));
  EXPECT_EQ(d.pourAreas->firstPoint, nullptr);
  const Shape* pour = d.pourAreas->next;
  EXPECT_EQ(pour->type, PlanePolygon);
  EXPECT_EQ(pour->layer, 1);
  EXPECT_EQ(pour->net, nullptr);  // the outline's own net does not count
  EXPECT_EQ(pointsOf(pour), "(1 1) (2 1)");
  EXPECT_TRUE(d.boardWires.empty());
}

TEST(ReadLayerContents, CopperPoursFailAsPlaneObjectsAndArePassedOverInPatterns) {
  startOnBoard("(layerNumRef 1) (copperPour95 (netNameRef NOSUCH)))");
  EXPECT_NE(readLayerContents(nullptr), 0);
  startOnBoard("(layerNumRef 1) (copperPour95 (pcbPoly (pt 1)))");
  EXPECT_NE(readLayerContents(nullptr), 0);

  startReading("(layerNumRef 1) (copperPour95 (netNameRef NOSUCH) (pcbPoly (pt 1)))) next");
  PatternDef* pattern = newPatternDef("P");
  ASSERT_EQ(readLayerContents(pattern), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_FALSE(design().newerDialect);
  EXPECT_EQ(pattern->graphics, nullptr);
}

TEST(ReadLayerContents, AGluedLengthInATextOfTheOlderFormDropsTheText) {
  for (bool newer : {false, true}) {
    startOnBoard(
        "(layerNumRef 1) (text (pt 10 20) \"T\" (extent 4mil 2)) (line (pt 0 0) (pt 1 1))) next");
    design().newerDialect = newer;
    ASSERT_EQ(readLayerContents(nullptr), 0);
    EXPECT_EQ(nextWord(), "next");
    EXPECT_EQ(countOf(design().boardKeepouts), newer ? 1 : 0);
    EXPECT_EQ(design().boardWires.size(), 1u);
    EXPECT_EQ(design().newerDialect, newer);  // a text never marks the newer form
    EXPECT_EQ(takeLogCapture(), "");
  }
}

TEST(ReadLayerContents, LinesAwayFromTheBoardLayerAreWires) {
  startOnBoard(
      "(layerNumRef 1) (line (pt 1 1))\n"
      "(layerNumRef 6) (line (pt 2 2)) (line (width 1))\n"
      "(layerNumRef 3) (planeObj (width 1))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  const Design& d = design();
  EXPECT_EQ(d.outlinePieces, nullptr);
  const std::vector<const Shape*> wires = boardWireShapes();
  ASSERT_EQ(wires.size(), 3u);
  EXPECT_EQ(wires[0]->firstPoint, nullptr);
  EXPECT_EQ(wires[0]->layer, 6);
  EXPECT_EQ(wires[1]->layer, 6);
  EXPECT_EQ(wires[2]->layer, 1);
  ASSERT_NE(d.planeAreas, nullptr);
  EXPECT_EQ(d.planeAreas->firstPoint, nullptr);
  EXPECT_EQ(d.planeAreas->layer, 3);
}

TEST(ReadLayerContents, ContentsOfALayerTheBoardLacksAreDroppedWhole) {
  startOnBoard(
      "(layerNumRef 99) (line (pt 0 0)) (planeObj (x (y))) (bad (\n"
      ") ) ) next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(design().boardWires.size(), 0u);
  EXPECT_EQ(design().planeAreas, nullptr);
  EXPECT_EQ(takeLogCapture(), "");
}

TEST(ReadLayerContents, DrawnItemsBeforeTheLayerNumRefFailOnTheBoard) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"(line (pt 0 0) (pt 1 1)) (layerNumRef 1))",
       "a line of layerContents before its layerNumRef"},
      {"(ARC (pt 0 0)) (layerNumRef 1))", "an arc of layerContents before its layerNumRef"},
      {"(layerNumRf 1) (pcbPoly (pt 0 0)))", "a pcbPoly of layerContents before its layerNumRef"},
      {"(text (pt 0 0) \"a\"))", "a text of layerContents before its layerNumRef"},
      {"(triplePointArc (pt 0 0) (pt 1 0) (pt 0 1)))",
       "a triplePointArc of layerContents before its layerNumRef"},
      {"(polyCutOut (pcbPoly (pt 0 0))))", "a polyCutOut of layerContents before its layerNumRef"},
  };
  for (const Case& c : cases) {
    startOnBoard(c.text);
    EXPECT_EQ(readLayerContents(nullptr), 1) << c.text;
    EXPECT_EQ(readFailureReason(), c.reason) << c.text;
    EXPECT_EQ(design().boardWires.size(), 0u) << c.text;
  }
}

TEST(ReadLayerContents, StructuralFaultsFailTheRead) {
  struct Case {
    const char* text;
    bool inPattern;
  } cases[] = {
      {"(layerNumRef 1) (planeObj (pcbPoly (pt 0 0))))", true},
      {"(layerNumRef 1) (line (pt 0 0) (netNameRef VCC)))", false},
      {"(layerNumRef 1) (arc (pt 0 0) (netNameRef VCC)))", false},
      {"(layerNumRef 1) (triplePointArc (pt 0 0) (netNameRef VCC)))", false},
      {"(layerNumRef 1) (triplePointArc (pt 0 0) (pt 1)))", false},
      {"(layerNumRef 1) (planeObj (netNameRef VCC)))", false},
      {"(layerNumRef 1) (poly (pt 0 0) (netNameRef VCC)))", false},
      {"(layerNumRef 1) (polyKeepOut (line (pt 0 0))))", false},
      {"(layerNumRef 1) (polyKeepOut (poly (pt 0 0)) extra)", true},
      {"(layerNumRef x))", false},
      {"(layerNumRef 1) (line (pt 0 0) (width w)))", false},
      {"(layerNumRef 1) (line (pt 0 0))", false},
      {"(layerNumRef 1) stray)", true},
      {"(attr \"PackageOutlineLayer\")", true},
  };
  for (const Case& c : cases) {
    startOnBoard(c.text);
    PatternDef* pattern = c.inPattern ? newPatternDef("P") : nullptr;
    EXPECT_NE(readLayerContents(pattern), 0) << c.text;
  }
}

TEST(ReadProgramState, DisabledLayersLoseTheirDirection) {
  startOnBoard(
      "(layerState (layerDisabled (layerNumRef 3) (layerNumRef 99) (other (x)))\n"
      "  (layerEnabled (layerNumRef 1)) (layerDisabled (layerNumRef 6)))\n"
      "(gridState (layerNumRef 5))) next");
  Layer* top = findLayerByNumber(1);
  top->direction = 1;
  ASSERT_EQ(readProgramState(), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(top->direction, 1);
  EXPECT_EQ(findLayerByNumber(3)->direction, 3);
  EXPECT_EQ(findLayerByNumber(6)->direction, 3);
  EXPECT_EQ(findLayerByNumber(5)->direction, 0);
}

TEST(ReadProgramState, FaultsFailTheRead) {
  const char* cases[] = {
      "(layerState (layerDisabled (layerNumRef x))))",
      "(layerState (layerDisabled (layerNumRef 3 4))))",
      "(layerState (layerDisabled (layerNumRef 3)) x))",
      "(layerState (layerDisabled (layerNumRef 3)))",
  };
  for (const char* text : cases) {
    startOnBoard(text);
    EXPECT_NE(readProgramState(), 0) << text;
  }
}

}  // namespace
