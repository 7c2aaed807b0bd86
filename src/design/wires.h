// Board wires: the copper drawn on the board's signal layers, as the wiring
// section writes it.
#ifndef ORVEX_DESIGN_WIRES_H_
#define ORVEX_DESIGN_WIRES_H_

#include <cstdint>

#include "design/shapes.h"

struct Net;

// A wire that is a shape of its own rather than a drawn line.
constexpr int16_t ShapeWire = -1;

// A drawn line held by its end points, or any other copper (an arc drawn as
// a path, a polygon) held as its Shape: a board has a million lines, so a
// line takes no Shape and Points of its own.
struct Wire {
  union {
    float ends[4];  // a line: x and y of its start, then of its end
    Shape* shape;   // points == ShapeWire
  };
  float width;
  int16_t layer;
  int16_t points;  // a line's points: 0, 1 (its start) or 2; or ShapeWire
  Net* net;
};

// Room to see a line as the Shape it stands for.
struct LineShape {
  Shape shape;
  Point points[2];
};

// A new board wire (the newest of Design::boardWires) that is `shape`;
// null when memory is short. REQUIRES: one thread at a time, while no
// other thread walks the board wires (design/blocks.h).
Wire* newShapeWire(Shape* shape);

// The wire as a Shape: the Path of a line, built in `room`, or the wire's
// own Shape. Reads only the wire: safe on several threads at once, each
// with a room of its own.
const Shape* wireShape(const Wire& wire, LineShape* room);

#endif  // ORVEX_DESIGN_WIRES_H_
