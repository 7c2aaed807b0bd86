// The Point and Shape records that hold every piece of geometry, and the
// operations on point lists and shape lists.
#ifndef ORVEX_DESIGN_SHAPES_H_
#define ORVEX_DESIGN_SHAPES_H_

#include <cstdint>
#include <vector>

struct Net;

// A coordinate pair in design units that can be linked into a point list.
struct Point {
  float x;
  float y;
  Point* next;
};

constexpr int16_t SignalLayerRef = 10000;  // every signal layer
constexpr int16_t PowerLayerRef = 10001;   // every power layer

enum ShapeType : int16_t {
  Degenerate = -1,
  Oval = 1,
  Rect = 2,
  Circle = 3,
  Path = 4,
  Polygon = 5,
  Arc = 6,
  PlanePolygon = 7,
};

// The small fields come first, so that a Shape takes 48 bytes: the board
// wires are most of the design database.
struct Shape {
  int16_t layer;     // layer number, SignalLayerRef or PowerLayerRef
  int16_t type;      // ShapeType, or 0 when no shape type was named
  int16_t mirrored;  // a Polygon is written with every x negated
  int16_t chained;   // outline piece already joined into the board outline
  float width;
  float height;
  Point* firstPoint;
  Point* lastPoint;
  Net* net;
  Shape* next;
};

// An outline piece that was drawn as an arc (its points are those of the
// arc's path): the circle it lies on and the point halfway along it, so
// that an arc drawn twice can be told from another arc between the same two
// points (the other half of a circle).
struct OutlineArc {
  float centreX;
  float centreY;
  float radius;
  float middleX;
  float middleY;
  bool fullCircle;  // a whole turn: a closed contour by itself
};

// The operations that make or link records change the design: REQUIRES one
// thread at a time (newPoint takes its Point from the arena). The others
// only read their arguments and are safe on any thread.
// A new Point at (x, y), not linked; null when memory is short.
Point* newPoint(float x, float y);
// Links `point` at the end of the shape's point list (input order).
void appendPoint(Shape* shape, Point* point);
// Puts `shape` at the head of `list` (newest first).
void pushShape(Shape** list, Shape* shape);
// 1 when a and b are equal within the tolerance (0 or below means 1.0).
int pointsCoincide(const Point* a, const Point* b, float tolerance);

// The point of a circle at `angle` degrees (not linked): the angle in
// radians, each product and each sum rounded to a float, the cosine and
// sine taken of the float angle.
Point pointOnArc(const Point& centre, float radius, float angle);

// The points of a path through an Arc shape (its start, end and centre, a
// quarter turn counterclockwise): the start, a point every 5 degrees after
// it, the end; none for a shape of fewer than three points. `points` is
// cleared first; the points are not linked.
void arcPathPoints(const Shape* arc, std::vector<Point>* points);

#endif  // ORVEX_DESIGN_SHAPES_H_
