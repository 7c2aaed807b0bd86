/*
 * Appends points at the tail, pushes shapes at the head, and compares points axis by axis.
 */
#include "design/shapes.h"

#include <cmath>

void appendPoint(Shape* shape, Point* point) {
  if (shape->firstPoint == nullptr) {
    shape->firstPoint = point;
  } else {
    shape->lastPoint->next = point;
  }
  // The point's next must be null, or lastPoint would not be the tail.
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
  float dx = static_cast<float>(std::fabs(static_cast<double>(a->x) - b->x));
  // Each axis is tested alone: at tolerance 1, (0, 0) and (1, 1) coincide.
  if (dx > tolerance) return 0;
  float dy = static_cast<float>(std::fabs(static_cast<double>(a->y) - b->y));
  if (dy > tolerance) return 0;
  return 1;
}
