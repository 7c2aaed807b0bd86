/*
 * Makes and links points and shapes and does the arithmetic on them. Points join at a shape's
 * tail, which keeps input order, and shapes at a list's head. For an arc, arcPathPoints works out
 * radius and start angle, then has pointOnArc compute the points between the two ends.
 */
#include "design/shapes.h"

#include <cmath>
#include <vector>

#include "base/memory.h"
#include "base/numbers.h"

Point* newPoint(float x, float y) {
  Point* point = newRecord<Point>();
  if (point == nullptr) return nullptr;
  point->x = x;
  point->y = y;
  return point;
}

void appendPoint(Shape* shape, Point* point) {
  if (shape->firstPoint == nullptr) {
    shape->firstPoint = point;
  } else {
    shape->lastPoint->next = point;
  }
  // The point's own next is not touched, so it must already be null for the list to end here.
  shape->lastPoint = point;
}

void pushShape(Shape** list, Shape* shape) {
  shape->next = *list;
  *list = shape;
}

int pointsCoincide(const Point* a, const Point* b, float tolerance) {
  if (a == nullptr || b == nullptr) return 0;
  // Without a usable tolerance, points within one design unit are the same.
  if (!(tolerance > 0.0f)) tolerance = 1.0f;
  // Each axis is tested alone: with tolerance 1, (0, 0) and (1, 1) coincide.
  float dx = static_cast<float>(std::fabs(static_cast<double>(a->x) - b->x));
  if (dx > tolerance) return 0;
  float dy = static_cast<float>(std::fabs(static_cast<double>(a->y) - b->y));
  if (dy > tolerance) return 0;
  return 1;
}

Point pointOnArc(const Point& centre, float radius, float angle) {
  float theta = toFloat(static_cast<double>(angle) / 360.0 * 6.2831856);
  float dx = toFloat(static_cast<double>(radius) * std::cos(static_cast<double>(theta)));
  float dy = toFloat(static_cast<double>(radius) * std::sin(static_cast<double>(theta)));
  return Point{toFloat(static_cast<double>(centre.x) + dx),
               toFloat(static_cast<double>(centre.y) + dy), nullptr};
}

void arcPathPoints(const Shape* arc, std::vector<Point>* points) {
  points->clear();
  const Point* start = arc->firstPoint;
  const Point* end = start != nullptr ? start->next : nullptr;
  const Point* centre = end != nullptr ? end->next : nullptr;
  if (centre == nullptr) return;
  // The start lies on an axis through the centre; which one gives the
  // start angle, and its distance the radius.
  float dx = toFloat(static_cast<double>(start->x) - centre->x);
  float dy = toFloat(static_cast<double>(start->y) - centre->y);
  float radius;
  float angle;
  // The larger offset picks the axis, so a small rounding error in the other does no harm: start
  // (10, 0.01) about (0, 0) gives radius 10, angle 0.
  if (std::fabs(dy) <= std::fabs(dx)) {
    radius = std::fabs(dx);
    angle = dx >= 0.0f ? 0.0f : 180.0f;
  } else {
    radius = std::fabs(dy);
    angle = dy > 0.0f ? 90.0f : 270.0f;
  }
  points->push_back(Point{start->x, start->y, nullptr});
  // Steps 5 to 85 give 17 points; the ends are copied, not computed, so they stay exact.
  for (int step = 5; step < 90; step += 5) {
    points->push_back(pointOnArc(*centre, radius, angle + static_cast<float>(step)));
  }
  points->push_back(Point{end->x, end->y, nullptr});
}
