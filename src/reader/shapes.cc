#include "reader/shapes.h"

Shape* readPolygon(int16_t layer) { return nullptr; }
void appendPoint(Shape* shape, Point* point) {}
void pushShape(Shape** list, Shape* shape) {}
int pointsCoincide(const Point* a, const Point* b, float tolerance) { return 0; }
