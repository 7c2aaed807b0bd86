/*
 * Runs the structure writer, its wiring extents and the outline chaining on small designs held in
 * the global design(), and compares the text and the log with exact strings. Shapes are pushed at
 * the head of their lists, so a list reads newest first, and that order decides where the outline
 * starts and in which order entries come out. takeTestText and takeLogCapture hand over what has
 * gathered and empty it, so a test drops the text of one step before judging the next.
 * writeBoundary has to run before writeLayers when an outline plane is expected. The chaining is
 * also compared with a plain list walk on random pieces.
 */
#include "writer/structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/fastpaths.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/units.h"
#include "design/wires.h"
#include "support/testing.h"
#include "writer/library.h"
#include "writer/outline.h"
#include "writer/output.h"
#include "writer/wiring.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// The layer number carried by the outline pieces. SetUp registers it as the board layer, so tests
// that add other layers use different numbers.
constexpr int16_t BoardNumber = 5;

// A board-layer line, pushed onto the outline pieces as the reader does.
Shape* addPiece(float x1, float y1, float x2, float y2, float width = 0) {
  Shape* piece = makeShape(
      {.type = Path, .layer = BoardNumber, .width = width, .points = {{x1, y1}, {x2, y2}}});
  // The piece becomes the new head, so the piece added last is the one the chaining starts from.
  pushShape(&design().outlinePieces, piece);
  return piece;
}

// Walks the linked points into a vector that can be compared. Chaining keeps both ends at a joint,
// so two joined lines give four points and the shared corner appears twice.
Points pointsOf(const Shape* shape) {
  Points points;
  for (const Point* p = shape->firstPoint; p != nullptr; p = p->next)
    points.emplace_back(p->x, p->y);
  return points;
}

class StructureTest : public ::testing::Test {
 protected:
  // startFresh comes first because it discards the design that the next two lines fill in. A test
  // that calls it again therefore starts without units and without the board layer and sets what
  // it needs itself.
  void SetUp() override {
    startFresh();
    // With mil the default clearance is written as 12, the grid as .1 and the width as 10, which
    // the expected texts below rely on.
    design().designUnits = copyString("mil");
    addLayer("signal", BoardNumber, BoardLayerType);
  }

  // The four lines of a 100 by 50 board in the order they are read.
  void addRectangleOutline() {
    // The left edge is pushed last and so heads the list. The chain runs up it to (0, 50) and
    // along the top to (100, 50), then takes the right edge and the bottom edge backwards, because
    // each is met by its second point. That gives 0 0, 0 50, 0 50, 100 50, 100 50, 100 0, 100 0, 0
    // 0 in the expected texts.
    addPiece(0, 0, 100, 0);
    addPiece(100, 0, 100, 50);
    addPiece(0, 50, 100, 50);
    addPiece(0, 0, 0, 50);
  }

  // Chains from the head piece into a fresh outline.
  Points chained() {
    // The chaining appends to the shape it is given, so each call starts with an empty record. The
    // points come back by value for direct comparison.
    Shape* outline = newRecord<Shape>();
    chainOutline(design().outlinePieces, outline);
    return pointsOf(outline);
  }
};

// The larger side is 100, so the margin is 5 and the rectangle goes from -5 -5 to 105 55. The four
// lines close by themselves, so the path gets no extra closing point and the log holds no warning,
// just the progress line.
TEST_F(StructureTest, FourLineBoardGivesTheWholeSection) {
  addRectangleOutline();
  // The last argument selects the direction line: 1 gives horizontal and 2 gives vertical. The
  // layer rules test below covers 0, which writes no line, and 3, which writes off.
  addLayer("Top", 1, SignalLayerType, 1);
  addLayer("Bottom", 2, SignalLayerType, 2);
  ASSERT_EQ(writeStructureSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (structure \n"
            "   (rule (clearance 12)) \n"
            "  (boundary\n"
            "   (rect pcb -5 -5 105 55)\n"
            "  )\n"
            "  (boundary\n"
            "    (path signal 0\n"
            "       0 0 0 50 0 50 100 50 100 50 100 0 100 0 0 0)\n"
            "  )\n"
            "  (layer Top\n"
            "   (type signal)\n"
            "   (direction horizontal)\n"
            "  )\n"
            "  (layer Bottom\n"
            "   (type signal)\n"
            "   (direction vertical)\n"
            "  )\n"
            "  (grid via .1)\n"
            "  (grid wire .1)\n"
            "  (rule (width 10))\n"
            "  (via \n"
            "    (spare\n"
            "    )\n"
            "  )\n"
            " )\n");
  EXPECT_EQ(takeLogCapture(), "# Writing structure section.\n");
}

TEST_F(StructureTest, DefaultClearanceByUnits) {
  struct Case {
    const char* units;
    const char* expected;
  } cases[] = {
      {"in", " (structure \n   (rule (clearance 0.012)) \n"},
      {"MIL", " (structure \n   (rule (clearance 12)) \n"},
      {"mm", " (structure \n   (rule (clearance 0.3048)) \n"},
      {"cm", " (structure \n"},
      {nullptr, " (structure \n"},
  };
  for (const Case& c : cases) {
    // This throws away the fixture's mil setting as well, so the units of each case are the only
    // ones in force.
    startFresh();
    design().designUnits = c.units != nullptr ? copyString(c.units) : nullptr;
    // Without an outline the section stops right after the clearance.
    EXPECT_EQ(writeStructureSection(testText()), 1);
    EXPECT_EQ(takeTestText(), c.expected) << (c.units ? c.units : "no units");
  }
}

// The opening line and the clearance are already out when the boundary fails, and they stay in the
// text; the section is not closed. The log gives the reason first, then the general message and
// the hint about the option.
TEST_F(StructureTest, MissingOutlineFailsWithMessage18) {
  EXPECT_NE(writeStructureSection(testText()), 0);
  EXPECT_EQ(takeTestText(), " (structure \n   (rule (clearance 12)) \n");
  EXPECT_EQ(takeLogCapture(),
            "# Writing structure section.\n"
            "# ERROR: the board layer has no outline pieces.\n"
            "# ERROR: No board outline.  Make sure the board layer is enabled and the outline is "
            "contiguous.\n"
            "# (--board-extent uses the extent of the board's contents as its outline.)\n");
  // The reason names the input when the design was read from one.
  startFresh();
  design().sourceName = "board.pcb";
  EXPECT_NE(writeBoundary(testText()), 0);
  // The first 62 characters are the whole reason line of 58, its line end and the first three
  // characters of the next line. This shows that the source name is put in front of the reason and
  // that another error follows, without repeating the rest.
  EXPECT_EQ(takeLogCapture().substr(0, 62),
            "# ERROR: board.pcb: the board layer has no outline pieces.\n# E");
}

// Here the list is not empty, but its one piece has no points. That counts as having no outline,
// and nothing may have been written by the time the failure is found.
TEST_F(StructureTest, PiecesWithoutPointsAreNoOutline) {
  pushShape(&design().outlinePieces, makeShape({.type = Path, .layer = BoardNumber}));
  EXPECT_NE(writeBoundary(testText()), 0);
  EXPECT_EQ(takeTestText(), "");
  EXPECT_NE(takeLogCapture().find("No board outline"), std::string::npos);
}

TEST_F(StructureTest, EmptyHeadPieceIsPassedOver) {
  // The empty piece pushed last is the head, so the chain has to start at the next one, (0, 0) to
  // (10, 0), and goes on to (10, 10). That end does not meet the start, so the first point is
  // written once more at the end to close the path. The extents are 10 by 10, which makes the
  // margin 0.5.
  addPiece(10, 0, 10, 10);
  addPiece(0, 0, 10, 0);
  pushShape(&design().outlinePieces, makeShape({.type = Path, .layer = BoardNumber}));
  ASSERT_EQ(writeBoundary(testText()), 0);
  EXPECT_EQ(takeTestText(),
            "  (boundary\n"
            "   (rect pcb -0.5 -0.5 10.5 10.5)\n"
            "  )\n"
            "  (boundary\n"
            "    (path signal 0\n"
            "       0 0 10 0 10 0 10 10 0 0)\n"
            "  )\n");
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: board outline is open between (10, 10) and (0, 0); closed with a straight "
            "edge.\n");
}

TEST_F(StructureTest, BoardEdgeClearanceFollowsTheOutline) {
  addRectangleOutline();
  design().boardEdgeClearance = 0;  // 0 is a value; only -1 is unset
  // With the value set, the boundary gets the class line and the rule comes after its closing
  // bracket. The whole-section test has the same outline without the value and shows neither.
  ASSERT_EQ(writeBoundary(testText()), 0);
  EXPECT_EQ(takeTestText(),
            "  (boundary\n"
            "   (rect pcb -5 -5 105 55)\n"
            "  )\n"
            "  (boundary\n"
            "    (path signal 0\n"
            "       0 0 0 50 0 50 100 50 100 50 100 0 100 0 0 0)\n"
            "    (clearance_class boundary)\n"
            "  )\n"
            "  (rule (clearance 0 (type boundary_default)))\n");
}

// The rectangle holds every wire and via the wiring section writes, with
// the margin of its own extents; the log says when they reach outside the
// outline's.
TEST_F(StructureTest, RectangleEnclosesTheWiring) {
  addRectangleOutline();
  addLayer("Top", 1, SignalLayerType);
  addLayer("Silk", 7, 0);
  PadStyle* via = newPadStyle("V");
  Shape* inside = makeShape({.type = Path, .layer = 1, .points = {{10, 10}, {90, 40}}});
  Shape* outside = makeShape({.type = Path, .layer = 1, .points = {{150, 20}, {160, 20}}});
  // This wire, the one with a single point and the pad without a style are not written by the
  // wiring section, so they must not widen the rectangle. If one of them counted, the extents
  // would reach 500, 900 or -900.
  Shape* onSilk = makeShape({.type = Path, .layer = 7, .points = {{0, 0}, {500, 500}}});
  Shape* onePoint = makeShape({.type = Path, .layer = 1, .points = {{0, 900}}});
  for (Shape* wire : {inside, outside, onSilk, onePoint}) newShapeWire(wire);
  newFreePad(&design().freePads, 1, via, nullptr, -30, 10);
  newFreePad(&design().freePads, 2, via, nullptr, 50, 25);
  newFreePad(&design().freePads, 1, nullptr, nullptr, -900, 0);  // not written
  ASSERT_EQ(writeBoundary(testText()), 0);
  // Extents -30..160 by 0..50: the margin is 0.05 * 190.
  EXPECT_EQ(takeTestText(),
            "  (boundary\n"
            "   (rect pcb -39.5 -9.5 169.5 59.5)\n"
            "  )\n"
            "  (boundary\n"
            "    (path signal 0\n"
            "       0 0 0 50 0 50 100 50 100 50 100 0 100 0 0 0)\n"
            "  )\n");
  // Only what reaches outside is counted: the wire at x 150 to 160 and the via at x -30. The wire
  // and the via inside the outline are not. A count of one takes the singular form.
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: 1 wire and 1 via reach outside the board outline; the boundary rectangle "
            "encloses them.\n");
}

TEST_F(StructureTest, WiringOutsideTheOutlineIsCounted) {
  addRectangleOutline();
  addLayer("Top", 1, SignalLayerType);
  PadStyle* via = newPadStyle("V");
  // A wire that merely touches the outline's extents is inside them.
  newShapeWire(makeShape({.type = Path, .layer = 1, .points = {{0, 0}, {100, 50}}}));
  // The two wires that count are this one, which starts at x -1, and the polygon with its point at
  // y 51. The vias at x 101 and 102 lie just past the right edge at 100. The arc has radius 10
  // about (90, 40), so it reaches x 100 and y 50 at its ends and goes no further.
  newShapeWire(makeShape({.type = Path, .layer = 1, .points = {{-1, 0}, {5, 5}}}));
  newShapeWire(makeShape({.type = Polygon, .layer = 1, .points = {{1, 1}, {2, 51}, {3, 1}}}));
  newShapeWire(makeShape({.type = Arc, .layer = 1, .points = {{100, 40}, {90, 50}, {90, 40}}}));
  for (float x : {101.0f, 102.0f}) newFreePad(&design().freePads, 1, via, nullptr, x, 0);
  ASSERT_EQ(writeBoundary(testText()), 0);
  // The text is dropped because this test judges the log alone.
  takeTestText();
  // The path through the quarter arc stays within the corner of the board;
  // the polygon and the line starting at x -1 do not.
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: 2 wires and 2 vias reach outside the board outline; the boundary "
            "rectangle encloses them.\n");
}

// The extents of a large wiring are taken in runs on several threads: they
// must be those of the points taken one by one in list order, down to the
// sign of a zero (of two equal extremes the one met first stands) and past
// points that are not numbers.
TEST_F(StructureTest, TheExtentsOfTheWiringAreTheSameOnAnyNumberOfThreads) {
  addLayer("Top", 1, SignalLayerType);
  PadStyle* via = newPadStyle("V");
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(2, 98);
  // With 100000 wires there are four runs of 32768 or fewer, so the threaded path has several
  // partial results to merge. The fixed seed gives the same wires each time.
  for (int i = 0; i < 100000; ++i) {
    float x = place(random);
    float y = place(random);
    // Not a number at the head of every run of 32768 wires, newest first.
    if ((99999 - i) % 32768 == 0) x = std::numeric_limits<float>::quiet_NaN();
    // The two zeros of each axis fall in different runs. Newest first, wire 70000 with x -0 is at
    // position 29999 in the first run, and wire 20000 with x 0 is at 79999 in the third. For y,
    // wire 90000 with 0 is at 9999 and wire 30000 with -0 is at 69999. A merge that let the later
    // run replace an equal minimum would change the sign.
    if (i == 20000) x = 0.0f;
    if (i == 70000) x = -0.0f;
    if (i == 30000) y = -0.0f;
    if (i == 90000) y = 0.0f;
    newShapeWire(makeShape({.type = Path, .layer = 1, .points = {{x, y}, {x + 0.5f, y}}}));
    // The shift by 100 puts these vias at x 102 and beyond, or at not a number, so a good many lie
    // outside the outline and the log is sure to hold a warning to compare.
    if (i % 3 == 0) newFreePad(&design().freePads, 1, via, nullptr, x + 100.0f, y);
  }
  const Extents outline{1, 1, 99, 99};
  // The reference box starts from the outline too, since widenOverWiring only widens the box it is
  // given. Every random coordinate is at least 2, so the minimum of each axis comes from the zeros
  // planted above.
  Extents expected = outline;
  WireRoom room;
  bool unknownLayer = false;
  // Wires are taken before vias, in list order, because the first of two equal extremes stands:
  // widen replaces a bound on a strict comparison only. A coordinate that is not a number fails
  // each comparison and leaves the box as it was.
  for (const Wire& wire : design().boardWires) {
    const Shape* shape = wiringShape(wire, &room, &unknownLayer);
    for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
      expected.widen(point->x, point->y);
    }
  }
  for (const FreePad& pad : design().freePads) expected.widen(pad.x, pad.y);
  // Comparing floats would take 0 and -0 as equal. Comparing their 32 bits tells them apart.
  auto bits = [](float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
  };
  std::string logs[2];
  for (int run = 0; run < 2; ++run) {
    // The first run uses one thread and the second up to eight, over the same wires and vias. The
    // box is set back to the outline each time, otherwise the second run would begin with the
    // first one's result and prove nothing.
    fastPaths().wiringThreadCount = run == 0 ? 1 : 8;
    Extents box = outline;
    widenOverWiring(outline, &box);
    EXPECT_EQ(bits(box.minX), bits(expected.minX)) << run;
    EXPECT_EQ(bits(box.minY), bits(expected.minY)) << run;
    EXPECT_EQ(bits(box.maxX), bits(expected.maxX)) << run;
    EXPECT_EQ(bits(box.maxY), bits(expected.maxY)) << run;
    logs[run] = takeLogCapture();
  }
  // The newest wire, -0 at x and 0 at y, is met first.
  EXPECT_TRUE(std::signbit(expected.minX));
  EXPECT_FALSE(std::signbit(expected.minY));
  EXPECT_EQ(expected.minY, 0.0f);
  // The counts of wires and vias outside have to add up the same over the runs, so the whole
  // warning text must match. The next check makes sure that the two logs are not merely both
  // empty.
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_NE(logs[0].find("reach outside the board outline"), std::string::npos);
}

TEST_F(StructureTest, FarPieceWidensOnlyTheRectangle) {
  addPiece(1000, 1000, 1010, 1000);  // read first, so it ends the list
  // The rectangle is added after the far piece so that its left edge heads the list. The chain
  // then comes back to its start without meeting the far piece, which still counts for the
  // extents.
  addRectangleOutline();
  ASSERT_EQ(writeBoundary(testText()), 0);
  // Extents 0..1010 by 0..1000: the margin is 0.05 * 1010.
  EXPECT_EQ(takeTestText(),
            "  (boundary\n"
            "   (rect pcb -50.5 -50.5 1060.5 1050.5)\n"
            "  )\n"
            "  (boundary\n"
            "    (path signal 0\n"
            "       0 0 0 50 0 50 100 50 100 50 100 0 100 0 0 0)\n"
            "  )\n");
}

TEST_F(StructureTest, RectangleCornersRoundToNearestFloatAtTheRangeEnd) {
  // A vertical board edge at the lowest float: the margin of 1e25 from the
  // height is far below half a float step there, so the corners round back
  // to the lowest float instead of running off to an infinity.
  const float lowest = -std::numeric_limits<float>::max();
  // The edge has no width, so its height of 2e26 is the larger side and a twentieth of it is 1e25.
  // That margin shows in y, where the corners are -1e25 and 2.1e26. The path repeats the first
  // point, as a single line does not close.
  addPiece(lowest, 0, lowest, 2e26f);
  ASSERT_EQ(writeBoundary(testText()), 0);
  EXPECT_EQ(takeTestText(),
            "  (boundary\n"
            "   (rect pcb -3.40282e+38 -1e+25 -3.40282e+38 2.1e+26)\n"
            "  )\n"
            "  (boundary\n"
            "    (path signal 0\n"
            "       -3.40282e+38 0 -3.40282e+38 2e+26 -3.40282e+38 0)\n"
            "  )\n");
}

// Pieces are given in list order, head first.
struct ChainCase {
  const char* what;
  // Each entry is a piece's points and its width. The width also sets how far the next piece may
  // lie from this piece's end.
  std::vector<std::pair<Points, float>> pieces;
  // All points in joining order, with both ends kept at every joint.
  Points expected;
};

// The gap allowed at a joint is the width of the piece the outline has just reached, or 1.0 when
// that width is zero or negative. A gap of 0.8 is therefore bridged after width 0 but not after
// width 0.5, and a gap equal to the tolerance still joins. The width of the piece to be joined
// plays no part. Of the pieces within reach the earliest in the list is taken, even if a later one
// lies closer.
TEST_F(StructureTest, ChainingTolerancesAndOrder) {
  ChainCase cases[] = {
      {"width 0 joins within 1.0",
       {{{{0, 0}, {10, 0}}, 0}, {{{10.8f, 0}, {20, 0}}, 0}},
       {{0, 0}, {10, 0}, {10.8f, 0}, {20, 0}}},
      {"width 0.5 keeps 0.8 apart",
       {{{{0, 0}, {10, 0}}, 0.5f}, {{{10.8f, 0}, {20, 0}}, 0}},
       {{0, 0}, {10, 0}}},
      {"exactly the tolerance joins",
       {{{{0, 0}, {10, 0}}, 0.5f}, {{{10.5f, 0}, {20, 0}}, 0}},
       {{0, 0}, {10, 0}, {10.5f, 0}, {20, 0}}},
      {"1.0 apart joins with width 0",
       {{{{0, 0}, {10, 0}}, 0}, {{{11, 0}, {20, 0}}, 0}},
       {{0, 0}, {10, 0}, {11, 0}, {20, 0}}},
      {"1.5 apart does not",
       {{{{0, 0}, {10, 0}}, 0}, {{{11.5f, 0}, {20, 0}}, 0}},
       {{0, 0}, {10, 0}}},
      {"negative width means 1.0",
       {{{{0, 0}, {10, 0}}, -3}, {{{10, 0.9f}, {20, 0}}, 0}},
       {{0, 0}, {10, 0}, {10, 0.9f}, {20, 0}}},
      {"a piece met by its last point is reversed",
       {{{{0, 0}, {10, 0}}, 0.5f}, {{{20, 0}, {10.5f, 0}}, 0}},
       {{0, 0}, {10, 0}, {10.5f, 0}, {20, 0}}},
      {"the current piece's width decides",
       {{{{0, 0}, {10, 0}}, 0}, {{{10.8f, 0}, {20, 0}}, 0.5f}, {{{20.8f, 0}, {30, 0}}, 0}},
       {{0, 0}, {10, 0}, {10.8f, 0}, {20, 0}}},
      {"the first point is tried before the last",
       {{{{0, 0}, {10, 0}}, 0}, {{{10, 0.3f}, {10, 0}}, 0}},
       {{0, 0}, {10, 0}, {10, 0.3f}, {10, 0}}},
      {"the earliest piece in the list wins over a closer one",
       {{{{0, 0}, {10, 0}}, 0}, {{{10.9f, 0}, {10.9f, 5}}, 0}, {{{10, 0}, {10, -5}}, 0}},
       {{0, 0}, {10, 0}, {10.9f, 0}, {10.9f, 5}}},
      {"a dead end stops the outline",
       {{{{0, 0}, {10, 0}}, 0}, {{{20, 20}, {0, 0}}, 0}},
       {{0, 0}, {10, 0}}},
      {"pieces without points are never joined",
       {{{{0, 0}, {10, 0}}, 0}, {{}, 0}, {{{10, 0}, {20, 0}}, 0}},
       {{0, 0}, {10, 0}, {10, 0}, {20, 0}}},
      {"at a point shared by many ends the earliest free piece wins each time",
       // Two petals out of (10, 0): the back piece of the second petal comes
       // first, then both pieces of the first, then the second's out piece.
       {{{{0, 0}, {10, 0}}, 0},
        {{{20, 5}, {10, 0}}, 0},
        {{{10, 0}, {20, -5}}, 0},
        {{{20, -5}, {10, 0}}, 0},
        {{{10, 0}, {20, 5}}, 0}},
       {{0, 0}, {10, 0}, {10, 0}, {20, 5}, {20, 5}, {10, 0}, {10, 0}, {20, -5}, {20, -5}, {10, 0}}},
  };
  for (const ChainCase& c : cases) {
    startFresh();
    // Pushing from the last piece to the first leaves the list in the order the case is written,
    // with its first piece at the head.
    for (auto piece = c.pieces.rbegin(); piece != c.pieces.rend(); ++piece) {
      pushShape(&design().outlinePieces, makeShape({.type = Path,
                                                    .layer = BoardNumber,
                                                    .width = piece->second,
                                                    .points = piece->first}));
    }
    // Joined points keep their own coordinates: 10 and 10.8 both stay in the outline and are not
    // merged into one.
    EXPECT_EQ(chained(), c.expected) << c.what;
  }
}

TEST_F(StructureTest, ChainedPieceIsNotJoinedAgain) {
  addPiece(10, 0, 0, 0);
  Shape* head = addPiece(0, 0, 10, 0);
  Shape* outline = newRecord<Shape>();
  chainOutline(head, outline);
  // The closing piece is joined reversed; the walk then stops at the head.
  EXPECT_EQ(pointsOf(outline), (Points{{0, 0}, {10, 0}, {10, 0}, {0, 0}}));
  // The same head and the same outline are passed again. The count must stay at four, so pieces
  // already taken are not appended a second time.
  chainOutline(head, outline);
  EXPECT_EQ(pointsOf(outline).size(), 4u);
}

TEST_F(StructureTest, StartPieceInsideTheListIsNotMetAgain) {
  // From the start piece's end the head piece leads back to the start's
  // first point, where the outline goes on with the last piece.
  addPiece(0, 0, 0, -10);
  // The list reads (10, 0) to (0, 0), then this start piece, then (0, 0) to (0, -10). After the
  // head piece the walk stands at (0, 0), and the start piece comes before the last one in the
  // list with its first point right there. It has to be passed over as already joined, or the last
  // piece would never be reached.
  Shape* start = addPiece(0, 0, 10, 0);
  addPiece(10, 0, 0, 0);
  Shape* outline = newRecord<Shape>();
  chainOutline(start, outline);
  EXPECT_EQ(pointsOf(outline), (Points{{0, 0}, {10, 0}, {10, 0}, {0, 0}, {0, 0}, {0, -10}}));
}

// The walk over the list from its head, as the outline is defined, for
// comparison with the indexed chaining.
Points chainedByListWalk(const std::vector<std::pair<Points, float>>& pieces) {
  // The points are copied because a piece met by its last point is reversed in place.
  std::vector<Points> points;
  std::vector<float> widths;
  for (const auto& piece : pieces) {
    points.push_back(piece.first);
    widths.push_back(piece.second);
  }
  std::vector<bool> done(pieces.size(), false);
  Points outline;
  // The tolerance is judged by the program's own pointsCoincide. The comparison therefore tests
  // which piece the index chooses and not the distance rule itself.
  auto meets = [](std::pair<float, float> a, std::pair<float, float> b, float width) {
    Point pa{a.first, a.second, nullptr};
    Point pb{b.first, b.second, nullptr};
    return pointsCoincide(&pa, &pb, width) != 0;
  };
  // The walk starts at the first piece without a check, so the list given must hold at least one.
  size_t current = 0;
  while (true) {
    outline.insert(outline.end(), points[current].begin(), points[current].end());
    done[current] = true;
    // The size of the list stands for no piece found. The search below runs while that holds, so
    // it stops at the earliest piece that meets, and the walk ends when a full pass finds none.
    size_t next = pieces.size();
    for (size_t i = 0; i < pieces.size() && next == pieces.size(); ++i) {
      // front and back are undefined on an empty vector, so pieces without points are skipped
      // before they are called. If the current piece is itself empty, nothing can follow it.
      if (done[i] || points[i].empty() || points[current].empty()) continue;
      if (meets(points[i].front(), points[current].back(), widths[current])) {
        next = i;
      } else if (meets(points[i].back(), points[current].back(), widths[current])) {
        // After the turn the matched end comes first and the free end is last, which is the end
        // the next step looks from.
        std::reverse(points[i].begin(), points[i].end());
        next = i;
      }
    }
    if (next == pieces.size()) break;
    current = next;
  }
  return outline;
}

// Both sides get the same pieces in the same order and have to give the same points. The seed is
// fixed, so the round number in a failure names one repeatable input. The widths include 0 and -1
// to bring in the 1.0 tolerance.
TEST_F(StructureTest, IndexedChainingChoosesWhatTheListWalkChooses) {
  std::mt19937 random(12345);
  const float widths[] = {0, 0.25f, 0.5f, 1, 1.5f, 3, -1};
  for (int round = 0; round < 300; ++round) {
    startFresh();
    std::vector<std::pair<Points, float>> pieces;
    int count = 2 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      // Coordinates on a coarse lattice so that many ends meet, several at once.
      auto coordinate = [&] { return static_cast<float>(random() % 13) * 0.5f - 1.0f; };
      Points points;
      // A piece has one to three points. With a single point the first and last are the same, so
      // joining it adds a point and leaves the walk at that place.
      int size = 1 + static_cast<int>(random() % 3);
      for (int k = 0; k < size; ++k) points.emplace_back(coordinate(), coordinate());
      pieces.emplace_back(points, widths[random() % 7]);
    }
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
      pushShape(&design().outlinePieces, makeShape({.type = Path,
                                                    .layer = BoardNumber,
                                                    .width = piece->second,
                                                    .points = piece->first}));
    }
    ASSERT_EQ(chained(), chainedByListWalk(pieces)) << "round " << round;
  }
}

TEST_F(StructureTest, IndexedChainingAgreesWhereManyEndsCrowdTogether) {
  // Thousands of pieces on a fine lattice in a small square: every cell of a
  // grid holds hundreds of ends, most of them chained while the walk goes on.
  std::mt19937 random(2024);
  // The lattice has 33 by 33 places in a square of side 8, for the 6000 ends of 3000 pieces. With
  // a step of 0.25, even the smallest tolerance reaches neighbouring places, so nearly every step
  // has many candidates to choose from.
  const float widths[] = {0, 0.25f, 0.5f, 2};
  for (int round = 0; round < 4; ++round) {
    startFresh();
    std::vector<std::pair<Points, float>> pieces;
    for (int i = 0; i < 3000; ++i) {
      auto coordinate = [&] { return static_cast<float>(random() % 33) * 0.25f; };
      Points points;
      for (int k = 0; k < 2; ++k) points.emplace_back(coordinate(), coordinate());
      pieces.emplace_back(points, widths[random() % 4]);
    }
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
      pushShape(&design().outlinePieces, makeShape({.type = Path,
                                                    .layer = BoardNumber,
                                                    .width = piece->second,
                                                    .points = piece->first}));
    }
    Points expected = chainedByListWalk(pieces);
    // This guards the input: over 1000 points means more than 500 pieces were joined. A walk that
    // stopped early at a dead end would agree too easily and show little.
    ASSERT_GT(expected.size(), 1000u) << "round " << round;
    ASSERT_EQ(chained(), expected) << "round " << round;
  }
}

// The outline as bit patterns, so that points that are not numbers compare.
std::vector<uint64_t> bitsOf(const Points& points) {
  // Comparing the points themselves would fail on equal outlines, because a value that is not a
  // number is unequal even to itself. Each point becomes one word with x in the upper 32 bits and
  // y in the lower, so (1, 0) gives 0x3F80000000000000.
  std::vector<uint64_t> bits;
  for (const auto& [x, y] : points) {
    uint32_t bx;
    uint32_t by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    bits.push_back((uint64_t{bx} << 32) | by);
  }
  return bits;
}

TEST_F(StructureTest, IndexedChainingAgreesOnInfinitiesAndNotANumber) {
  const float infinity = std::numeric_limits<float>::infinity();
  // These values upset ordinary distance arithmetic: infinity minus infinity is not a number, and
  // comparisons with it are false. The index must choose as the plain walk does even for them, and
  // the widths hold infinity and not a number as well.
  const float values[] = {0, 1, 2, 1e30f, -1e30f, infinity, -infinity, std::nanf("")};
  const float widths[] = {0, 0.5f, 2, 1e30f, infinity, std::nanf("")};
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    startFresh();
    std::vector<std::pair<Points, float>> pieces;
    int count = 2 + static_cast<int>(random() % 20);
    for (int i = 0; i < count; ++i) {
      Points points;
      for (int k = 0; k < 2; ++k) points.emplace_back(values[random() % 8], values[random() % 8]);
      pieces.emplace_back(points, widths[random() % 6]);
    }
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
      pushShape(&design().outlinePieces, makeShape({.type = Path,
                                                    .layer = BoardNumber,
                                                    .width = piece->second,
                                                    .points = piece->first}));
    }
    ASSERT_EQ(bitsOf(chained()), bitsOf(chainedByListWalk(pieces))) << "round " << round;
  }
}

TEST_F(StructureTest, LongShuffledOutlineIsChainedInOrder) {
  // A zigzag of 100000 segments whose pieces stand in random order and random
  // direction; only the first segment is at the head of the list.
  const int count = 100000;
  // Corner k is (k, 0) for even k and (k, 1) for odd k. Neighbouring corners are more than 1
  // apart, far beyond the width of 0.1, so each end can meet only its true successor. Whole
  // numbers of this size are exact in a float, which allows the exact comparison below.
  auto corner = [](int k) { return std::pair<float, float>(static_cast<float>(k), k % 2); };
  std::vector<int> order;
  for (int k = 1; k < count; ++k) order.push_back(k);
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  for (int k : order) {
    auto [x1, y1] = corner(k);
    auto [x2, y2] = corner(k + 1);
    // About half of the pieces are stored backwards, so the chaining has to find them by their
    // last point and turn them.
    if (random() % 2) {
      addPiece(x2, y2, x1, y1, 0.1f);
    } else {
      addPiece(x1, y1, x2, y2, 0.1f);
    }
  }
  // Segment 0 is added last and not shuffled with the others, so that it heads the list and the
  // outline starts at the first corner.
  addPiece(0, 0, 1, 1, 0.1f);

  // The chaining walks, it does not recurse: a deep outline must not run out
  // of stack. How fast it goes is measured by the benchmark.
  Points outline = chained();
  ASSERT_EQ(outline.size(), 2u * count);
  // Each segment adds two points, so segment k stands at 2k and 2k + 1, running from corner k to
  // corner k + 1 whichever way its piece was stored.
  for (int k = 0; k < count; ++k) {
    ASSERT_EQ(outline[2 * k], corner(k)) << k;
    ASSERT_EQ(outline[2 * k + 1], corner(k + 1)) << k;
  }
}

TEST_F(StructureTest, LayerTypesDirectionsAndRules) {
  // Layers come out in the order they were added, here 1, 3, 2, and not by number. The silk layer
  // has a direction but is neither a signal nor a plane layer, so it gets no entry.
  addLayer("Top", 1, SignalLayerType, 0);
  Layer* inner = addLayer("Inner 1", 3, SignalLayerType, 3);
  inner->width = 8;
  // A clearance of 0 is a value and its rule is written. Top, with nothing set, gets no rules at
  // all.
  inner->padToPadClearance = 0;
  inner->padToLineClearance = 6;
  inner->lineToLineClearance = 7;
  inner->viaToPadClearance = 8.5f;
  inner->viaToLineClearance = 9;
  inner->viaToViaClearance = 11.811f;
  addLayer("TopSilk", 6, 0, 1);
  addLayer("Bottom", 2, SignalLayerType, 2);
  writeLayers(testText());
  EXPECT_EQ(takeTestText(),
            "  (layer Top\n"
            "   (type signal)\n"
            "  )\n"
            "  (layer \"Inner 1\"\n"
            "   (type signal)\n"
            "   (direction off)\n"
            "   (rule (width 8))\n"
            "   (rule (clearance 0 (type pin_pin pin_smd smd_smd)))\n"
            "   (rule (clearance 6 (type pin_wire smd_wire)))\n"
            "   (rule (clearance 7 (type wire_wire)))\n"
            "   (rule (clearance 8.5 (type smd_via pin_via)))\n"
            "   (rule (clearance 9 (type via_wire)))\n"
            "   (rule (clearance 11.811 (type via_via)))\n"
            "  )\n"
            "  (layer Bottom\n"
            "   (type signal)\n"
            "   (direction vertical)\n"
            "  )\n");
  // The blank makes the written name quoted, while the name kept in the design must stay as it
  // was.
  EXPECT_STREQ(inner->name, "Inner 1");
}

TEST_F(StructureTest, PlaneLayerWithAreasAndTheOutlinePlane) {
  addRectangleOutline();
  Net* gnd = newNet("GND");
  Net* vcc = newNet("VCC");
  addLayer("Top", 1, SignalLayerType);
  Layer* power = addLayer("Power", 3, PlaneLayerType);
  // The use_net line begins with the layer's own net and goes on with the nets of its areas in
  // list order. The GND area is pushed last and so read first, which gives GND GND VCC; a net
  // named twice is not merged.
  power->planeNet = gnd;
  power->width = 20;
  Shape* vccArea =
      makeShape({.type = PlanePolygon, .layer = 3, .points = {{30, 30}, {40, 30}, {40, 40}}});
  vccArea->net = vcc;
  pushShape(&design().planeAreas, vccArea);
  Shape* gndArea =
      makeShape({.type = PlanePolygon, .layer = 3, .points = {{10, 10}, {20, 10}, {20, 20}}});
  gndArea->net = gnd;
  pushShape(&design().planeAreas, gndArea);
  // Neither an area without a net nor one on another layer belongs here.
  pushShape(&design().planeAreas,
            makeShape({.type = PlanePolygon, .layer = 3, .points = {{1, 1}}}));
  Shape* elsewhere = makeShape({.type = PlanePolygon, .layer = 1, .points = {{2, 2}}});
  elsewhere->net = vcc;
  pushShape(&design().planeAreas, elsewhere);

  // This joins the pieces and keeps the result in the design, where writeLayers takes it for the
  // plane over the whole board.
  ASSERT_EQ(writeBoundary(testText()), 0);
  takeTestText();
  writeLayers(testText());
  EXPECT_EQ(takeTestText(),
            "  (layer Top\n"
            "   (type signal)\n"
            "  )\n"
            "  (layer Power\n"
            "   (type power)\n"
            "   (use_net GND GND VCC)\n"
            "   (rule (width 20))\n"
            "  )\n"
            "  (plane GND\n"
            "    (polygon Power 0\n"
            "       10 10 20 10 20 20)\n"
            "  )\n"
            "  (plane VCC\n"
            "    (polygon Power 0\n"
            "       30 30 40 30 40 40)\n"
            "  )\n"
            "  (plane GND\n"
            "    (polygon Power 1\n"
            "       0 0 0 50 0 50 100 50 100 50 100 0 100 0 0 0)\n"
            "  )\n");
  // The outline plane is written from the shared outline itself, so writing it leaves that shape
  // with the layer, net, type and width of this plane.
  const Shape* outline = design().boardOutline;
  EXPECT_EQ(outline->type, PlanePolygon);
  EXPECT_EQ(outline->layer, 3);
  EXPECT_EQ(outline->net, gnd);
  EXPECT_EQ(outline->width, 1.0f);
}

// Both layers draw their outline plane from the same shape, so its layer and net have to be set
// anew for each one. Otherwise the second plane would carry the name and net of the first.
TEST_F(StructureTest, EveryPlaneLayerGetsTheOutlineOnItsOwnName) {
  addPiece(0, 0, 10, 0);
  Net* gnd = newNet("GND");
  Net* vcc = newNet("VCC");
  Layer* first = addLayer("GndPlane", 3, PlaneLayerType);
  first->planeNet = gnd;
  Layer* second = addLayer("VccPlane", 4, PlaneLayerType);
  second->planeNet = vcc;
  // Each layer gets an area of its own, since a plane layer without one is given no outline plane.
  for (auto [layer, net] : {std::pair<int16_t, Net*>{3, gnd}, {4, vcc}}) {
    Shape* area = makeShape({.type = PlanePolygon, .layer = layer, .points = {{1, 1}}});
    area->net = net;
    pushShape(&design().planeAreas, area);
  }
  ASSERT_EQ(writeBoundary(testText()), 0);
  takeTestText();
  writeLayers(testText());
  EXPECT_EQ(takeTestText(),
            "  (layer GndPlane\n"
            "   (type power)\n"
            "   (use_net GND GND)\n"
            "  )\n"
            "  (plane GND\n"
            "    (polygon GndPlane 0\n"
            "       1 1)\n"
            "  )\n"
            "  (plane GND\n"
            "    (polygon GndPlane 1\n"
            "       0 0 10 0 0 0)\n"
            "  )\n"
            "  (layer VccPlane\n"
            "   (type power)\n"
            "   (use_net VCC VCC)\n"
            "  )\n"
            "  (plane VCC\n"
            "    (polygon VccPlane 0\n"
            "       1 1)\n"
            "  )\n"
            "  (plane VCC\n"
            "    (polygon VccPlane 1\n"
            "       0 0 10 0 0 0)\n"
            "  )\n");
}

TEST_F(StructureTest, PlaneLayersWithoutAreasOrWithoutNet) {
  addPiece(0, 0, 10, 0);
  Net* gnd = newNet("GND");
  Net* odd = newNet("Odd net(1)");
  // The outline plane needs both a net of the layer and an area on it. Bare has the net but no
  // area, and NoNet has an area but no net, so neither gets one; the area on NoNet is still
  // written under its own net.
  Layer* bare = addLayer("Bare", 3, PlaneLayerType);
  bare->planeNet = gnd;
  addLayer("NoNet", 4, PlaneLayerType);
  Shape* area = makeShape({.type = PlanePolygon, .layer = 4, .points = {{1, 1}}});
  area->net = odd;
  pushShape(&design().planeAreas, area);
  ASSERT_EQ(writeBoundary(testText()), 0);
  takeTestText();
  writeLayers(testText());
  // Without its own net a plane layer gets no outline plane.
  EXPECT_EQ(takeTestText(),
            "  (layer Bare\n"
            "   (type power)\n"
            "   (use_net GND)\n"
            "  )\n"
            "  (layer NoNet\n"
            "   (type power)\n"
            "   (use_net \"Odd net(1)\")\n"
            "  )\n"
            "  (plane \"Odd net(1)\"\n"
            "    (polygon NoNet 0\n"
            "       1 1)\n"
            "  )\n");
  EXPECT_STREQ(odd->name, "Odd net(1)");
}

TEST_F(StructureTest, PlaneAreasWithoutPointsAreLeftOut) {
  addPiece(0, 0, 10, 0);
  Net* gnd = newNet("GND");
  Net* vcc = newNet("VCC");
  // Only an empty area: no plane entry, so no outline plane either.
  Layer* empty = addLayer("EmptyPlane", 3, PlaneLayerType);
  empty->planeNet = gnd;
  // An empty area beside a drawn one: one entry and the outline plane.
  Layer* mixed = addLayer("MixedPlane", 4, PlaneLayerType);
  mixed->planeNet = gnd;
  // Pushed in this order, the areas are read in reverse. MixedPlane therefore lists its own GND,
  // then GND from the empty area, then VCC, but writes a plane for the VCC area only. The VCC area
  // on layer 3 is empty, so EmptyPlane names two nets and draws nothing.
  const struct {
    int16_t layer;
    Net* net;
    Points points;
  } areas[] = {{3, vcc, {}}, {4, vcc, {{1, 1}, {2, 1}}}, {4, gnd, {}}};
  for (const auto& a : areas) {
    Shape* area = makeShape({.type = PlanePolygon, .layer = a.layer, .points = a.points});
    area->net = a.net;
    pushShape(&design().planeAreas, area);
  }
  ASSERT_EQ(writeBoundary(testText()), 0);
  takeTestText();
  writeLayers(testText());
  // The use_net line still names the net of every area on the layer.
  EXPECT_EQ(takeTestText(),
            "  (layer EmptyPlane\n"
            "   (type power)\n"
            "   (use_net GND VCC)\n"
            "  )\n"
            "  (layer MixedPlane\n"
            "   (type power)\n"
            "   (use_net GND GND VCC)\n"
            "  )\n"
            "  (plane VCC\n"
            "    (polygon MixedPlane 0\n"
            "       1 1 2 1)\n"
            "  )\n"
            "  (plane GND\n"
            "    (polygon MixedPlane 1\n"
            "       0 0 10 0 0 0)\n"
            "  )\n");
}

TEST_F(StructureTest, KeepoutsOnRoutingLayersOnly) {
  addLayer("Top", 1, SignalLayerType);
  addLayer("Power", 3, PlaneLayerType);
  addLayer("TopSilk", 6, 0);
  // Each keepout has its own x value, which tells in the output which ones were written. Those at
  // 1, 2 and 3 remain, on the signal pseudo layer, Top and Power, and they come out newest first.
  // The silk layer, the power pseudo layer, the unknown number 77 and the board layer give no
  // entry.
  const std::pair<int16_t, float> keepouts[] = {
      {SignalLayerRef, 1}, {1, 2}, {3, 3}, {6, 4}, {PowerLayerRef, 5}, {77, 6}, {BoardNumber, 7}};
  for (auto [layer, x] : keepouts) {
    pushShape(&design().boardKeepouts,
              makeShape({.type = Polygon, .layer = layer, .points = {{x, 0}}}));
  }
  // A keepout without points keeps nothing out and gets no entry.
  pushShape(&design().boardKeepouts, makeShape({.type = Polygon, .layer = 1}));
  pushShape(&design().boardKeepouts, makeShape({.type = Polygon, .layer = SignalLayerRef}));
  writeKeepouts(testText());
  EXPECT_EQ(takeTestText(),
            "  (keepout\n"
            "    (polygon Power 0\n"
            "       3 0)\n"
            "   )\n"
            "  (keepout\n"
            "    (polygon Top 0\n"
            "       2 0)\n"
            "   )\n"
            "  (keepout\n"
            "    (polygon signal 0\n"
            "       1 0)\n"
            "   )\n");
}

TEST_F(StructureTest, OpenOutlineHolesAndStrayPiecesWithTheirWarnings) {
  // A board with its top edge missing, a square hole and two stray lines.
  addPiece(300, 0, 310, 0);
  // The last piece added, (0, 50) to (0, 0), starts the chain, which takes the bottom and right
  // edges and ends at (100, 50). The stray lines still count for the rectangle: x runs to 310, so
  // the margin is 15.5.
  addPiece(0, 0, 100, 0);
  addPiece(40, 20, 60, 20);
  addPiece(60, 20, 60, 30);
  addPiece(60, 30, 40, 30);
  addPiece(40, 30, 40, 20);
  addPiece(100, 0, 100, 50);
  addPiece(200, 0, 210, 0);
  addPiece(0, 50, 0, 0);
  addLayer("Top", 1, SignalLayerType);
  // A keepout of the board's own shows the order: the hole found among the outline pieces is
  // written first, as a keepout on signal, and this one follows it.
  pushShape(&design().boardKeepouts,
            makeShape({.type = Polygon, .layer = 1, .points = {{5, 5}, {6, 5}, {6, 6}}}));
  ASSERT_EQ(writeStructureSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (structure \n"
            "   (rule (clearance 12)) \n"
            "  (boundary\n"
            "   (rect pcb -15.5 -15.5 325.5 65.5)\n"
            "  )\n"
            "  (boundary\n"
            "    (path signal 0\n"
            "       0 50 0 0 0 0 100 0 100 0 100 50 0 50)\n"
            "  )\n"
            "  (layer Top\n"
            "   (type signal)\n"
            "  )\n"
            "  (keepout\n"
            "    (polygon signal 0\n"
            "       40 30 40 20 40 20 60 20 60 20 60 30 60 30 40 30)\n"
            "   )\n"
            "  (keepout\n"
            "    (polygon Top 0\n"
            "       5 5 6 5 6 6)\n"
            "   )\n"
            "  (grid via .1)\n"
            "  (grid wire .1)\n"
            "  (rule (width 10))\n"
            "  (via \n"
            "    (spare\n"
            "    )\n"
            "  )\n"
            " )\n");
  // The square hole is closed and so causes no warning. The two pieces left out are the single
  // lines at x 200 and x 300.
  EXPECT_EQ(takeLogCapture(),
            "# Writing structure section.\n"
            "# WARNING: board outline is open between (100, 50) and (0, 50); closed with a "
            "straight edge.\n"
            "# WARNING: 2 board outline pieces are not part of a closed contour and were left "
            "out.\n");
}

TEST_F(StructureTest, CutOutsBecomeWindowsOfThePlanesTheyOverlap) {
  addRectangleOutline();
  Net* gnd = newNet("GND");
  Net* vcc = newNet("VCC");
  addLayer("Top", 1, SignalLayerType);
  Layer* power = addLayer("Power", 3, PlaneLayerType);
  power->planeNet = gnd;
  // Puts a shape with the given net and type at the head of any of the lists, so pours, plane
  // areas and cut-outs can be set up alike.
  auto add = [](Shape** list, int16_t layer, Net* net, const Points& points, int16_t type) {
    Shape* shape = makeShape({.type = type, .layer = layer, .points = points});
    shape->net = net;
    pushShape(list, shape);
  };
  Design& d = design();
  add(&d.pourAreas, 1, vcc, {{10, 10}, {30, 10}, {30, 30}}, PlanePolygon);
  add(&d.planeAreas, 3, vcc, {{60, 10}, {90, 10}, {90, 40}}, PlanePolygon);
  // Read in this order: one inside the pour, one touching its box at a
  // corner, one far from both areas, one inside the plane area, one on a
  // layer without planes.
  add(&d.pourCutOuts, 1, nullptr, {{15, 15}, {20, 15}, {20, 20}}, Polygon);
  // The pour's box ends at (30, 30), where this cut-out begins. Touching at that one point is
  // enough to make it a window. Windows come out in the order they were added, although the list
  // itself reads newest first.
  add(&d.pourCutOuts, 1, nullptr, {{30, 30}, {35, 35}}, Polygon);
  add(&d.pourCutOuts, 1, nullptr, {{80, 80}, {85, 80}, {85, 85}}, Polygon);
  add(&d.pourCutOuts, 3, nullptr, {{70, 20}, {75, 20}, {75, 25}}, Polygon);
  // This lies outside the VCC area's box, which starts at x 60, but inside the board outline. It
  // is a window of the outline plane only, while the cut-out at x 70 to 75 appears in both planes.
  add(&d.pourCutOuts, 3, nullptr, {{0, 45}, {5, 45}, {5, 48}}, Polygon);
  add(&d.pourCutOuts, 7, nullptr, {{15, 15}, {20, 15}}, Polygon);
  ASSERT_EQ(writeBoundary(testText()), 0);
  takeTestText();
  writeLayers(testText());
  // The plane over the whole outline is a plane of the layer too: both
  // cut-outs of the plane layer fall in its box.
  EXPECT_EQ(takeTestText(),
            "  (layer Top\n"
            "   (type signal)\n"
            "  )\n"
            "  (plane VCC\n"
            "    (polygon Top 0\n"
            "       10 10 30 10 30 30)\n"
            "   (window\n"
            "    (polygon Top 0\n"
            "       15 15 20 15 20 20)\n"
            "   )\n"
            "   (window\n"
            "    (polygon Top 0\n"
            "       30 30 35 35)\n"
            "   )\n"
            "  )\n"
            "  (layer Power\n"
            "   (type power)\n"
            "   (use_net GND VCC)\n"
            "  )\n"
            "  (plane VCC\n"
            "    (polygon Power 0\n"
            "       60 10 90 10 90 40)\n"
            "   (window\n"
            "    (polygon Power 0\n"
            "       70 20 75 20 75 25)\n"
            "   )\n"
            "  )\n"
            "  (plane GND\n"
            "    (polygon Power 1\n"
            "       0 0 0 50 0 50 100 50 100 50 100 0 100 0 0 0)\n"
            "   (window\n"
            "    (polygon Power 0\n"
            "       70 20 75 20 75 25)\n"
            "   )\n"
            "   (window\n"
            "    (polygon Power 0\n"
            "       0 45 5 45 5 48)\n"
            "   )\n"
            "  )\n");
}

TEST_F(StructureTest, BoardExtentStandsInForAMissingOutline) {
  addLayer("Top", 1, SignalLayerType);
  Design& d = design();
  d.boardExtentOutline = true;
  // Without anything on the board there is no extent either.
  EXPECT_NE(writeBoundary(testText()), 0);
  EXPECT_EQ(takeTestText(), "");
  EXPECT_EQ(takeLogCapture(),
            "# ERROR: the board layer has no outline pieces and the board has no contents to "
            "take the extent of.\n"
            "# ERROR: No board outline.  Make sure the board layer is enabled and the outline is "
            "contiguous.\n"
            "# (--board-extent uses the extent of the board's contents as its outline.)\n");

  // A keepout, a plane area and a pour stretch it; a text box on a layer
  // that is not routed counts too.
  pushShape(&d.boardKeepouts,
            makeShape({.type = Polygon, .layer = 6, .points = {{-20, 10}, {-10, 10}}}));
  pushShape(&d.planeAreas, makeShape({.type = PlanePolygon, .layer = 3, .points = {{50, 90}}}));
  pushShape(&d.pourAreas, makeShape({.type = PlanePolygon, .layer = 1, .points = {{180, 0}}}));
  d.boardEdgeClearance = 4;
  ASSERT_EQ(writeBoundary(testText()), 0);
  // Extents -20..180 by 0..90: the margin is 0.05 * 200.
  EXPECT_EQ(takeTestText(),
            "  (boundary\n"
            "   (rect pcb -30 -10 190 100)\n"
            "  )\n"
            "  (boundary\n"
            "    (path signal 0\n"
            "       -30 -10 190 -10 190 100 -30 100 -30 -10)\n"
            "    (clearance_class boundary)\n"
            "  )\n"
            "  (rule (clearance 4 (type boundary_default)))\n");
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: the board layer has no outline; its extent is used as the board "
            "outline.\n");
  ASSERT_NE(d.boardOutline, nullptr);
  EXPECT_EQ(pointsOf(d.boardOutline).size(), 5u);

  // Without the option the same board fails.
  d.boardExtentOutline = false;
  EXPECT_NE(writeBoundary(testText()), 0);
  EXPECT_EQ(takeTestText(), "");
}

// A width of -1 means unset and gives the default for the unit, while 0 is written as given.
// Defaults appear without a leading zero, such as .01, and a given width with one, such as 0.008.
// For an unknown unit nothing is written, not even the grid or a width that was set.
TEST_F(StructureTest, GridAndWidthByUnits) {
  struct Case {
    const char* units;
    float width;
    const char* expected;
  } cases[] = {
      {"in", -1, "  (grid via .0001)\n  (grid wire .0001)\n  (rule (width .01))\n"},
      {"mil", -1, "  (grid via .1)\n  (grid wire .1)\n  (rule (width 10))\n"},
      {"Mil", 8, "  (grid via .1)\n  (grid wire .1)\n  (rule (width 8))\n"},
      {"mm", -1, "  (grid via .01)\n  (grid wire .01)\n  (rule (width .25))\n"},
      {"MM", 0, "  (grid via .01)\n  (grid wire .01)\n  (rule (width 0))\n"},
      {"in", 0.008f, "  (grid via .0001)\n  (grid wire .0001)\n  (rule (width 0.008))\n"},
      {"cm", 8, ""},
      {nullptr, -1, ""},
  };
  for (const Case& c : cases) {
    startFresh();
    design().designUnits = c.units != nullptr ? copyString(c.units) : nullptr;
    design().designWidth = c.width;
    writeGridAndWidth(testText());
    EXPECT_EQ(takeTestText(), c.expected) << (c.units ? c.units : "no units");
  }
}

// Makes a named style with the flags that decide which of the lists it enters, and returns it so
// that a test can add shapes.
PadStyle* addStyle(const char* name, uint16_t flags) {
  PadStyle* style = newPadStyle(name);
  addPadStyleFlags(style, flags);
  return style;
}

// Styles are listed newest first. The via list takes those flagged viaListed: V2, written with a
// prefix because a pad style has the same name, and V1. The spare list takes Via 3, P1 and the pad
// style V2 by their spare flag. Unused has neither flag and appears nowhere.
TEST_F(StructureTest, ViaAndSpareLists) {
  addStyle("V1", viaDef | viaListed | used);
  addStyle("V2", padDef | used | spare);
  addStyle("V2", viaDef | viaListed);
  addStyle("P1", padDef | used | spare);
  addStyle("Via 3", viaDef | used | spare);
  addStyle("Unused", viaDef);
  writeViaList(testText());
  EXPECT_EQ(takeTestText(),
            "  (via  \"QRZVIA_V2\" \"V1\"\n"
            "    (spare \"Via 3\" \"P1\" \"V2\"\n"
            "    )\n"
            "  )\n");
}

// A style whose padstack the library leaves out for want of copper is no
// via the router may use.
TEST_F(StructureTest, ViaAndSpareListsLeaveOutStylesWithoutCopper) {
  addLayer("Top", 1, SignalLayerType);
  Shape* round = makeShape({.type = Circle, .layer = SignalLayerRef, .width = 20});
  pushShape(&addStyle("V1", viaDef | viaListed | used)->shapes, round);
  addStyle("V2", viaDef | viaListed | used);
  addStyle("P1", padDef | used | spare);
  pushShape(&addStyle("P2", padDef | used | spare)->shapes, round);
  // The marking has to come before the list is written. The test above does not call it, and there
  // styles without shapes are listed all the same. V1 and P2 have a circle and remain; V2 and P1
  // have none and drop out.
  EXPECT_TRUE(markPadstacksWithoutCopper());
  writeViaList(testText());
  EXPECT_EQ(takeTestText(),
            "  (via  \"V1\"\n"
            "    (spare \"P2\"\n"
            "    )\n"
            "  )\n");
}

// Twelve names, newest first, come out four to a row. The rows that follow are indented by eight
// characters, which puts their names under the first name after the opening word.
TEST_F(StructureTest, LongViaListWraps) {
  for (int i = 0; i < 12; ++i)
    addStyle(("VIA_STYLE_" + std::to_string(i)).c_str(), viaDef | viaListed);
  writeViaList(testText());
  EXPECT_EQ(takeTestText(),
            "  (via  \"VIA_STYLE_11\" \"VIA_STYLE_10\" \"VIA_STYLE_9\" \"VIA_STYLE_8\"\n"
            "        \"VIA_STYLE_7\" \"VIA_STYLE_6\" \"VIA_STYLE_5\" \"VIA_STYLE_4\"\n"
            "        \"VIA_STYLE_3\" \"VIA_STYLE_2\" \"VIA_STYLE_1\" \"VIA_STYLE_0\"\n"
            "    (spare\n"
            "    )\n"
            "  )\n");
}

}  // namespace
