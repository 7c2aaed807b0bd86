/*
 * Feeds text bodies through the token reader into readPolygon and checks the resulting points, net
 * and layer, and also tests pushShape, appendPoint and pointsCoincide on records built by hand. A
 * reading test first calls startReading, then adds the nets the body refers to, then reads.
 * Successful reads are followed by nextWord, which must give "after" to prove that the body's own
 * ")" was consumed and nothing beyond it.
 */
#include "reader/shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "design/nets.h"
#include "design/shapes.h"
#include "support/testing.h"
#include "tokens/cursor.h"

namespace {

std::vector<std::pair<float, float>> pointsOf(const Shape* shape) {
  std::vector<std::pair<float, float>> points;
  for (const Point* p = shape->firstPoint; p != nullptr; p = p->next)
    points.emplace_back(p->x, p->y);
  return points;
}

using Points = std::vector<std::pair<float, float>>;

TEST(ReadPolygon, KeepsPointsInInputOrderWithoutClosingThem) {
  startReading("(pt 0 0) (pt 100 0) (pt 100 100)) after");
  Shape* shape = readPolygon(3);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->type, Polygon);
  EXPECT_EQ(shape->layer, 3);
  EXPECT_EQ(pointsOf(shape), (Points{{0, 0}, {100, 0}, {100, 100}}));
  // The last point is still (100, 100): the outline is left open, with (0, 0) not repeated at the
  // end.
  EXPECT_EQ(shape->lastPoint->x, 100);
  EXPECT_EQ(shape->lastPoint->y, 100);
  EXPECT_EQ(shape->net, nullptr);
  EXPECT_EQ(shape->width, 0);
  EXPECT_EQ(shape->height, 0);
  EXPECT_EQ(nextWord(), "after");
}

TEST(ReadPolygon, EmptyBodyGivesPolygonWithoutPointsOrNet) {
  startReading(") after");
  Shape* shape = readPolygon(SignalLayerRef);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->type, Polygon);
  EXPECT_EQ(shape->layer, SignalLayerRef);
  EXPECT_EQ(shape->firstPoint, nullptr);
  EXPECT_EQ(shape->lastPoint, nullptr);
  EXPECT_EQ(shape->net, nullptr);
  EXPECT_EQ(nextWord(), "after");
}

TEST(ReadPolygon, LaterNetNameRefDecidesTheNet) {
  startReading("(netNameRef GND) (pt 1 2) (NETNAMEREF \"vcc\")) after");
  newNet("GND");
  // The nets must exist before readPolygon runs, since a name is looked up while the body is read;
  // "vcc" is expected to find VCC despite the different case.
  Net* vcc = newNet("VCC");
  Shape* shape = readPolygon(1);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->net, vcc);
  EXPECT_EQ(pointsOf(shape), (Points{{1, 2}}));
  EXPECT_EQ(nextWord(), "after");
}

TEST(ReadPolygon, SkipsUnknownItemsAndTakesKeywordsInAnyCase) {
  // The fill item holds groups two levels deep, so skipping it must match nested parentheses to
  // reach the next point.
  startReading("(width 10) (PT 1 2) (fill (solid (yes))) (Point 3 4) (pOiNt 5 6)) after");
  Shape* shape = readPolygon(1);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(pointsOf(shape), (Points{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(nextWord(), "after");
}

TEST(ReadPolygon, FailsOnMalformedBodies) {
  const char* bodies[] = {
      "(netNameRef NOSUCH) (pt 0 0))",  // a net that was never defined
      "(pt 1 2 3))",                    // the point is not closed
      "(pt 1))",                        // half a point
      "(pt 1 2)",                       // the body is never closed
      "(pt 1 2) end )",                 // a word where ")" belongs
      "(netNameRef GND extra))",
      "(other (nested)",  // the skipped group runs off the end
      "(",
  };
  for (const char* body : bodies) {
    startReading(body);
    // GND is defined so that its body fails on the extra word and not on an unknown net.
    newNet("GND");
    EXPECT_EQ(readPolygon(1), nullptr) << body;
  }
}

TEST(PushShape, ListRunsNewestFirst) {
  Shape a{}, b{}, c{};
  Shape* list = nullptr;
  pushShape(&list, &a);
  pushShape(&list, &b);
  pushShape(&list, &c);
  EXPECT_EQ(list, &c);
  EXPECT_EQ(c.next, &b);
  EXPECT_EQ(b.next, &a);
  EXPECT_EQ(a.next, nullptr);
}

TEST(AppendPoint, AppendsAtTheEnd) {
  Shape shape{};
  Point p{1, 1, nullptr}, q{2, 2, nullptr}, r{3, 3, nullptr};
  appendPoint(&shape, &p);
  EXPECT_EQ(shape.firstPoint, &p);
  EXPECT_EQ(shape.lastPoint, &p);
  appendPoint(&shape, &q);
  appendPoint(&shape, &r);
  EXPECT_EQ(shape.firstPoint, &p);
  EXPECT_EQ(p.next, &q);
  EXPECT_EQ(q.next, &r);
  EXPECT_EQ(shape.lastPoint, &r);
}

// The axes are compared one by one, not by distance: (0, 0) and (0.5, -0.5) lie about 0.71 apart
// yet coincide at tolerance 0.5. A tolerance of -3 acts like 0 and allows one unit, so a
// difference of 1 passes and 1.25 does not.
TEST(PointsCoincide, ComparesEachAxisWithinTheTolerance) {
  struct Case {
    float ax, ay, bx, by;
    float tolerance;
    int expected;
  } cases[] = {
      {0, 0, 1, 1, 0.0f, 1},  // no tolerance: one design unit
      {0, 0, 1.5f, 0, 0.0f, 0},
      {0, 0, 0, -1, -3.0f, 1},
      {0, 0, 0, 1.25f, -3.0f, 0},
      {0, 0, 0.5f, -0.5f, 0.5f, 1},  // a difference at the tolerance counts as equal
      {0, 0, 0.5f, 0.6f, 0.5f, 0},
      {0, 0, 0.6f, 0, 0.5f, 0},
      {10, 20, 10, 20, 0.001f, 1},
      {-5, 7, -5.0001f, 7.0001f, 0.001f, 1},
      // 0.6f - 0.1f is a little above 0.5 in double, but exactly 0.5 as a float
      {0.1f, 0, 0.6f, 0, 0.5f, 1},
      {0, 0.1f, 0, 0.6f, 0.5f, 1},
  };
  for (const Case& c : cases) {
    Point a{c.ax, c.ay, nullptr};
    Point b{c.bx, c.by, nullptr};
    EXPECT_EQ(pointsCoincide(&a, &b, c.tolerance), c.expected)
        << "(" << c.ax << "," << c.ay << ") (" << c.bx << "," << c.by << ") tol " << c.tolerance;
    // Swapping the points must not change the answer.
    EXPECT_EQ(pointsCoincide(&b, &a, c.tolerance), c.expected);
  }
}

}  // namespace
