/*
 * Checks compareCopper() against small boards and routed sessions built by hand in the global
 * design() and session(). Board copper is given in mil and session copper in whole steps of 1/100
 * mil, so a board width of 10 must meet a session width of 1000. Tables run through straight lines
 * and vias, while single tests cover the order of new segments and board wires drawn as paths or
 * arcs. Net, layer and style pointers belong to the current board, so a table test starts a fresh
 * board before it adds the copper of each case.
 */
#include "routeback/copper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/session.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/wires.h"
#include "routeback/units.h"
#include "support/testing.h"

namespace {

// A board line in mil: on layer 1 (Top, signal), 2 (Bottom, signal) or 3
// (a plane), of net A unless `net` says B or none.
struct BoardLine {
  int16_t layer;
  float x1, y1, x2, y2, width;
  char net = 'A';
};

// A session path in steps of 1/100 mil.
struct SessionWire {
  // Counts from 1; addSessionWire() takes 1 off it to index layers_, so it must be 1 to 3.
  int16_t layer;
  int32_t width;
  // Each neighbouring pair is one segment, so three points give two segments.
  std::vector<SessionPoint> points;
  char net = 'A';
  bool protect = false;
};

struct CoverCase {
  const char* what;
  std::vector<BoardLine> board;
  std::vector<SessionWire> session;
  // New segments, counted after splitting the paths and dropping repeats, in either direction.
  size_t added;
  // Board lines the session does not cover from end to end. This is the reverse comparison, so it
  // can differ from `added`: a session line inside a longer board line gives 0 added and 1 gone.
  size_t gone;
  size_t protectedAbsent = 0;
};

class Copper : public testing::Test {
 protected:
  void SetUp() override { fresh(); }

  // Runs from SetUp() and again for each table case. It replaces the layers, nets and styles, so
  // pointers taken before the call must not be used after it.
  void fresh() {
    startFresh();
    const char* names[] = {"Top", "Bottom", "Plane"};
    for (int16_t i = 0; i < 3; ++i) {
      layers_[i] = newLayer(names[i]);
      layers_[i]->number = static_cast<int16_t>(i + 1);
      layers_[i]->type = i < 2 ? SignalLayerType : PlaneLayerType;
    }
    // The layers have just been created and numbered here, so the index by number has to be
    // rebuilt before compareCopper() looks layers up.
    design().layerIndexStale = true;
    a_ = newNet("A");
    b_ = newNet("B");
    // Via styles with copper on every signal layer, as the wiring writes
    // their vias.
    v1_ = newPadStyle("V1");
    v2_ = newPadStyle("V2");
    for (PadStyle* style : {v1_, v2_}) {
      addPadStyleFlags(style, viaDef | used | viaListed);
      style->holeOffset = makePoint(0, 0);
      style->shapes = makeShape({.type = Circle, .layer = 10000, .width = 20, .height = 20});
    }
  }

  // Any letter but A and B gives no net; the tables write a blank for that.
  Net* net(char name) { return name == 'A' ? a_ : name == 'B' ? b_ : nullptr; }

  void addBoardLine(const BoardLine& line) {
    Wire* wire = design().boardWires.add();
    wire->ends[0] = line.x1;
    wire->ends[1] = line.y1;
    wire->ends[2] = line.x2;
    wire->ends[3] = line.y2;
    wire->width = line.width;
    wire->layer = line.layer;
    // Marks a plain line with two ends. compareCopper() counts only such wires as gone.
    wire->points = 2;
    wire->net = net(line.net);
  }

  void addSessionWire(const SessionWire& wire) {
    Session& s = session();
    SessionPath path{};
    path.net = net(wire.net);
    path.layer = layers_[wire.layer - 1];
    path.width = wire.width;
    // Must be read before the points are appended below, since it is the index at which this
    // path's points will start.
    path.firstPoint = static_cast<uint32_t>(s.points.size());
    path.pointCount = static_cast<uint32_t>(wire.points.size());
    path.protect = wire.protect;
    s.points.insert(s.points.end(), wire.points.begin(), wire.points.end());
    s.paths.push_back(path);
  }

  // Call after all copper is added. With 100 steps to the mil, a board end at 100.001 falls on
  // step 10000 and a width of 9.996 becomes 1000, which is why ends within half a step still
  // match.
  CopperChanges compare() {
    session().routesResolution = SessionResolution{SessionUnit::Mil, 100};
    return compareCopper(SessionLengths(session().routesResolution, "mil"));
  }

  Layer* layers_[3];
  Net* a_;
  Net* b_;
  PadStyle* v1_;
  PadStyle* v2_;
};

// Both directions are checked in each case. In the diagonal one, the board lines merge to the
// stretch 0 to 60000, which covers the session's 10000 to 50000, so nothing is added; neither
// board line (0 to 30000, 30000 to 60000) fits inside the session's stretch, so two are gone. The
// parallel line is one step off, which is enough to put it on another line.
TEST_F(Copper, SegmentsAreHeldByBoardLinesThatCoverThem) {
  const CoverCase cases[] = {
      {"the same ends", {{1, 0, 0, 100, 0, 10}}, {{1, 1000, {{0, 0}, {10000, 0}}}}, 0, 0},
      {"the ends the other way", {{1, 0, 0, 100, 0, 10}}, {{1, 1000, {{10000, 0}, {0, 0}}}}, 0, 0},
      {"two lines in line, merged",
       {{1, 0, 0, 50, 0, 10}, {1, 50, 0, 100, 0, 10}},
       {{1, 1000, {{0, 0}, {10000, 0}}}},
       0,
       0},
      {"one line split in two",
       {{1, 0, 0, 100, 0, 10}},
       {{1, 1000, {{0, 0}, {5000, 0}, {10000, 0}}}},
       0,
       0},
      {"lines in line with a gap",
       {{1, 0, 0, 40, 0, 10}, {1, 60, 0, 100, 0, 10}},
       {{1, 1000, {{0, 0}, {10000, 0}}}},
       1,
       0},
      {"a line covering part of it",
       {{1, 0, 0, 50, 0, 10}},
       {{1, 1000, {{0, 0}, {10000, 0}}}},
       1,
       0},
      {"a longer line on the same line",
       {{1, -50, 0, 150, 0, 10}},
       {{1, 1000, {{0, 0}, {10000, 0}}}},
       0,
       1},
      {"overlapping lines",
       {{1, 0, 0, 70, 0, 10}, {1, 30, 0, 100, 0, 10}},
       {{1, 1000, {{10000, 0}, {0, 0}}}},
       0,
       0},
      {"another width", {{1, 0, 0, 100, 0, 12}}, {{1, 1000, {{0, 0}, {10000, 0}}}}, 1, 1},
      {"another layer", {{2, 0, 0, 100, 0, 10}}, {{1, 1000, {{0, 0}, {10000, 0}}}}, 1, 1},
      {"another net", {{1, 0, 0, 100, 0, 10, 'B'}}, {{1, 1000, {{0, 0}, {10000, 0}}}}, 1, 1},
      {"a parallel line", {{1, 0, 0, 100, 0, 10}}, {{1, 1000, {{0, 1}, {10000, 1}}}}, 1, 1},
      {"a diagonal covered by two lines",
       {{1, 0, 0, 300, 300, 10}, {1, 300, 300, 600, 600, 10}},
       {{1, 1000, {{10000, 10000}, {50000, 50000}}}},
       0,
       2},
      {"a steep line", {{1, 0, 0, 100, 300, 10}}, {{1, 1000, {{0, 0}, {10000, 30000}}}}, 0, 0},
      {"a vertical line",
       {{1, 5, 0, 5, 50, 10}, {1, 5, 50, 5, 100, 10}},
       {{1, 1000, {{500, 10000}, {500, 0}}}},
       0,
       0},
      {"ends within half a step",
       {{1, 0.004f, 0, 100.001f, -0.003f, 9.996f}},
       {{1, 1000, {{0, 0}, {10000, 0}}}},
       0,
       0},
      {"a line on a plane layer", {{3, 0, 0, 100, 0, 10}}, {{1, 1000, {{0, 0}, {10000, 0}}}}, 1, 0},
      {"board copper of no net", {{1, 0, 0, 100, 0, 10, ' '}}, {}, 0, 0},
      {"a segment of no length", {}, {{1, 1000, {{0, 0}, {0, 0}}}}, 0, 0},
      {"the same new segment twice",
       {},
       {{1, 1000, {{0, 0}, {10000, 0}}}, {1, 1000, {{10000, 0}, {0, 0}}}},
       1,
       0},
      {"protected and held",
       {{1, 0, 0, 100, 0, 10}},
       {{1, 1000, {{0, 0}, {10000, 0}}, 'A', true}},
       0,
       0},
      {"protected and not held", {}, {{1, 1000, {{0, 0}, {10000, 0}}, 'A', true}}, 0, 0, 1},
      {"a board line the session does not hold", {{1, 0, 0, 100, 0, 10}}, {}, 0, 1},
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    for (const BoardLine& line : c.board) addBoardLine(line);
    for (const SessionWire& wire : c.session) addSessionWire(wire);
    const CopperChanges changes = compare();
    EXPECT_EQ(changes.lines.size(), c.added);
    EXPECT_EQ(changes.boardLinesGone, c.gone);
    EXPECT_EQ(changes.protectedSegmentsAbsent, c.protectedAbsent);
  }
}

TEST_F(Copper, NewSegmentsKeepTheSessionsOrderAndEnds) {
  addSessionWire({2, 800, {{0, 0}, {100, 0}, {100, 200}}, 'B'});
  const CopperChanges changes = compare();
  // Stops the test here on a wrong count, because the checks below index both entries.
  ASSERT_EQ(changes.lines.size(), 2u);
  EXPECT_EQ(changes.lines[0].layer, layers_[1]);
  EXPECT_EQ(changes.lines[0].net, b_);
  EXPECT_EQ(changes.lines[0].width, 800);
  EXPECT_EQ(changes.lines[0].from.x, 0);
  EXPECT_EQ(changes.lines[0].to.x, 100);
  EXPECT_EQ(changes.lines[1].from.x, 100);
  EXPECT_EQ(changes.lines[1].to.y, 200);
}

// A board wire drawn as a path (an arc) holds the segments along it, and is
// no line of the board to be missed.
TEST_F(Copper, APathOfTheBoardHoldsItsPieces) {
  Shape* arc =
      makeShape({.type = Path, .layer = 1, .width = 10, .points = {{0, 0}, {10, 5}, {20, 20}}});
  arc->net = a_;
  newShapeWire(arc);
  addSessionWire({1, 1000, {{0, 0}, {1000, 500}, {2000, 2000}}});
  const CopperChanges changes = compare();
  EXPECT_EQ(changes.lines.size(), 0u);
  EXPECT_EQ(changes.boardLinesGone, 0u);
}

// A quarter arc of the board is held by the path through it that the design
// file gives the router.
TEST_F(Copper, AQuarterArcOfTheBoardHoldsThePathThroughIt) {
  Shape* arc =
      makeShape({.type = Arc, .layer = 1, .width = 10, .points = {{10, 0}, {0, 10}, {0, 0}}});
  arc->net = a_;
  newShapeWire(arc);
  std::vector<Point> points;
  arcPathPoints(arc, &points);
  // More than two points means the arc is held as several segments, not as one chord.
  ASSERT_GT(points.size(), 2u);
  SessionWire wire{1, 1000, {}};
  // Must match the resolution set in compare(), so that the arc's points round to the same steps
  // on both sides.
  const SessionLengths lengths(SessionResolution{SessionUnit::Mil, 100}, "mil");
  for (const Point& point : points) {
    wire.points.push_back({static_cast<int32_t>(lengths.steps(point.x)),
                           static_cast<int32_t>(lengths.steps(point.y))});
  }
  addSessionWire(wire);
  EXPECT_EQ(compare().lines.size(), 0u);
}

struct ViaCase {
  const char* what;
  char boardNet;  // a via V1 of this net at (5, 5) on the board, ' ' for none
  // The pointers are only markers, replaced in the loop once the case's nets and styles exist: a
  // null style means V1 and any other V2, a net of 1 means no net and null means A.
  SessionVia via;
  size_t added;
  size_t gone;
  size_t protectedAbsent = 0;
};

// One step of difference, 501 against 500, already makes another via. A board pad of no net can
// hold a via of no net, but is never counted as gone.
TEST_F(Copper, ViasAreHeldByTheBoardsViaOfTheirStyleAndNetThere) {
  // The session's via: net (A unless set otherwise below), style, place.
  const ViaCase cases[] = {
      {"the same via", 'A', {nullptr, nullptr, 500, 500, false, 0}, 0, 0},
      {"another place", 'A', {nullptr, nullptr, 500, 501, false, 0}, 1, 1},
      {"another style", 'A', {nullptr, reinterpret_cast<PadStyle*>(2), 500, 500, false, 0}, 1, 1},
      {"another net", 'B', {nullptr, nullptr, 500, 500, false, 0}, 1, 1},
      {"protected, not on the board", 'B', {nullptr, nullptr, 500, 500, true, 0}, 0, 1, 1},
      {"a pad of no net", ' ', {reinterpret_cast<Net*>(1), nullptr, 500, 500, false, 0}, 0, 0},
  };
  for (const ViaCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    newFreePad(&design().freePads, c.boardNet == ' ' ? 2 : 1, v1_, net(c.boardNet), 5.0f, 5.0f);
    SessionVia via = c.via;
    via.net = via.net == reinterpret_cast<Net*>(1) ? nullptr : a_;
    via.style = via.style == nullptr ? v1_ : v2_;
    session().vias.push_back(via);
    // Listed twice, a new via is added once.
    session().vias.push_back(via);
    const CopperChanges changes = compare();
    EXPECT_EQ(changes.vias.size(), c.added);
    EXPECT_EQ(changes.boardViasGone, c.gone);
    // Doubled because protected vias are counted at each listing, whereas new ones are filed on
    // first sight and so added once.
    EXPECT_EQ(changes.protectedViasAbsent, 2 * c.protectedAbsent);
  }
}

}  // namespace
