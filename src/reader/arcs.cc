#include "reader/arcs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/memory.h"
#include "base/numbers.h"
#include "base/text.h"
#include "reader/items.h"
#include "reader/values.h"

namespace {

// The four start angles a quarter arc can begin at; S and E as offsets of
// the radius from the centre.
struct QuarterRow {
  float angle;
  float startX, startY, endX, endY;
};
constexpr QuarterRow QuarterRows[] = {
    {0.0f, 1, 0, 0, 1},
    {90.0f, 0, 1, -1, 0},
    {180.0f, -1, 0, 0, -1},
    {270.0f, 0, -1, 1, 0},
};

const QuarterRow* rowAt(double angle) {
  for (const QuarterRow& row : QuarterRows) {
    if (std::fabs(angle - row.angle) < 0.0001) return &row;
  }
  return nullptr;
}

// The row for a quarter arc's start angle, trying the angle brought into
// [0, 360) when the angle as given is none of the four (360, -90, 450).
const QuarterRow* quarterRowFor(float startAngle) {
  const QuarterRow* row = rowAt(startAngle);
  if (row != nullptr) return row;
  if (!std::isfinite(startAngle)) return nullptr;
  double reduced = std::fmod(static_cast<double>(startAngle), 360.0);
  if (reduced < 0.0) reduced += 360.0;
  if (reduced >= 360.0) reduced = 0.0;
  return rowAt(reduced);
}

// Whether the start angle, cut toward zero to a whole number of degrees, is a
// multiple of 90 (a quarter arc can only start on an axis).
bool onQuarterAxis(float startAngle) {
  if (!std::isfinite(startAngle)) return false;
  return std::fmod(std::trunc(static_cast<double>(startAngle)), 90.0) == 0.0;
}

// One point of an arc at `angle` degrees: every product and sum is rounded
// to float, the angle itself too; cosine and sine run on the float angle.
Point* arcPoint(const Point* centre, float radius, float angle) {
  Point point = pointOnArc(*centre, radius, angle);
  return newPoint(point.x, point.y);
}

}  // namespace

int readArcItem(ArcItem* item) {
  *item = ArcItem{};
  return readItems([&] {
    if (isPointKeyword(tokenText)) {
      item->centre = readPoint();
      if (item->centre == nullptr || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "width")) {
      if (readLength(&item->width) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "radius")) {
      if (readLength(&item->radius) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "startAngle")) {
      if (readNumber(&item->startAngle) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "sweepAngle")) {
      if (readNumber(&item->sweepAngle) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
      if (readNetNameRef(&item->net) != 0) return 1;
    } else if (skipItem("arc") != 0) {
      return 1;
    }
    return 0;
  });
}

int readTriplePointArc(ArcItem* item) {
  *item = ArcItem{};
  Point* points[3] = {};  // the centre, the start and the end, in the order given
  int count = 0;
  if (readItems([&] {
        if (isPointKeyword(tokenText)) {
          Point* point = readPoint();
          if (point == nullptr || expectClose() != 0) return 1;
          // Each point after the third moves the end.
          points[count < 3 ? count++ : 2] = point;
        } else if (equalsIgnoreCase(tokenText, "width")) {
          if (readLength(&item->width) != 0 || expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
          if (readNetNameRef(&item->net) != 0) return 1;
        } else if (skipItem("triplePointArc") != 0) {
          return 1;
        }
        return 0;
      }) != 0) {
    return 1;
  }
  // What is missing is missing as in an arc item: without a start point no
  // radius and start angle, without an end point no sweep.
  item->centre = points[0];
  if (count < 2) return 0;
  const Point& centre = *points[0];
  const Point& start = *points[1];
  const double startX = static_cast<double>(start.x) - centre.x;
  const double startY = static_cast<double>(start.y) - centre.y;
  const double degreesPerRadian = 180.0 / std::numbers::pi;
  const double startAngle = std::atan2(startY, startX) * degreesPerRadian;
  item->radius = toFloat(std::hypot(startX, startY));
  item->startAngle = toFloat(startAngle);
  if (count < 3) return 0;
  const Point& end = *points[2];
  // Counter-clockwise from the start to the end, more than nothing and at
  // most a whole turn: an end on the start closes the circle.
  if (end.x == start.x && end.y == start.y) {
    item->sweepAngle = 360.0f;
    return 0;
  }
  const double endAngle =
      std::atan2(static_cast<double>(end.y) - centre.y, static_cast<double>(end.x) - centre.x) *
      degreesPerRadian;
  double sweep = endAngle - startAngle;
  if (sweep <= 0.0) sweep += 360.0;
  item->sweepAngle = toFloat(sweep);
  // A sweep too small for a float is still no sweep backwards.
  if (!(item->sweepAngle > 0.0f)) item->sweepAngle = std::numeric_limits<float>::denorm_min();
  return 0;
}

Shape* arcShape(int16_t layer, bool onBoardLayer, const ArcItem& item) {
  Shape* arc = newRecord<Shape>();
  if (arc == nullptr) return nullptr;
  arc->layer = layer;
  arc->width = item.width;
  arc->net = item.net;
  // Without a centre there is nothing to draw: a path without points.
  if (item.centre == nullptr) {
    arc->type = Path;
    return arc;
  }
  const float startAngle = item.startAngle;
  // Board-layer arcs always become point paths, so the outline can be joined
  // piece by piece; elsewhere a quarter turn starting on an axis stays an arc.
  bool quarter = onQuarterAxis(startAngle) &&
                 std::fabs(static_cast<double>(item.sweepAngle) - 90.0) < 0.001 && !onBoardLayer &&
                 quarterRowFor(startAngle) != nullptr;
  int drawn = quarter ? quarterArc(arc, item.centre, item.radius, startAngle)
                      : arcToPath(arc, item.centre, item.radius, startAngle, item.sweepAngle);
  return drawn == 0 ? arc : nullptr;
}

OutlineArc drawnArc(const ArcItem& item) {
  const float sweep = std::clamp(item.sweepAngle, -360.0f, 360.0f);
  const float middle = toFloat(static_cast<double>(item.startAngle) + sweep / 2.0);
  OutlineArc arc{};
  arc.centreX = item.centre->x;
  arc.centreY = item.centre->y;
  arc.radius = item.radius;
  arc.fullCircle = sweep >= 360.0f;
  const Point point = pointOnArc(*item.centre, item.radius, middle);
  arc.middleX = point.x;
  arc.middleY = point.y;
  return arc;
}

int quarterArc(Shape* shape, Point* centre, float radius, float startAngle) {
  const QuarterRow* row = quarterRowFor(startAngle);
  // A start angle off the axes has no quarter-arc form; draw the quarter
  // turn as a path instead.
  if (row == nullptr) return arcToPath(shape, centre, radius, startAngle, 90.0f);
  Point* start = newPoint(centre->x + row->startX * radius, centre->y + row->startY * radius);
  Point* end = newPoint(centre->x + row->endX * radius, centre->y + row->endY * radius);
  if (start == nullptr || end == nullptr) return 1;
  shape->type = Arc;
  appendPoint(shape, start);
  appendPoint(shape, end);
  appendPoint(shape, centre);
  return 0;
}

int arcToPath(Shape* shape, const Point* centre, float radius, float startAngle, float sweep) {
  shape->type = Path;
  // More than a full turn draws nothing more, only more points.
  sweep = std::clamp(sweep, -360.0f, 360.0f);
  float end = toFloat(static_cast<double>(startAngle) + sweep);
  float t = startAngle;
  while (t < end) {
    Point* point = arcPoint(centre, radius, t);
    if (point == nullptr) return 1;
    appendPoint(shape, point);
    float next = toFloat(static_cast<double>(t) + 5.0);
    // Far from zero a step of 5 degrees no longer changes the angle.
    if (!(next > t)) break;
    t = next;
  }
  Point* last = arcPoint(centre, radius, end);
  if (last == nullptr) return 1;
  appendPoint(shape, last);
  return 0;
}
