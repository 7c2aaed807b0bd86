// The polygon body reader shared by pad shapes, keepouts and plane objects.
#ifndef ORVEX_READER_SHAPES_H_
#define ORVEX_READER_SHAPES_H_

#include <cstdint>

struct Shape;

// Reads a polygon body (after poly, pcbPoly or shapeOutline) through its ")".
// Returns the new Polygon on `layer` with its points in input order; null on
// failure (nothing is kept then).
Shape* readPolygon(int16_t layer);

#endif  // ORVEX_READER_SHAPES_H_
