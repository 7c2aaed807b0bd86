/*
 * Adds shape wires to the design's board wires, and presents either kind of wire as a Shape so
 * that callers can treat both alike.
 */
#include "design/wires.h"

#include "design/design.h"

// `shape` must not be null, since its layer and net are copied into the wire.
Wire* newShapeWire(Shape* shape) {
  Wire* wire = design().boardWires.add();
  if (wire == nullptr) return nullptr;
  wire->shape = shape;
  wire->points = ShapeWire;
  wire->layer = shape->layer;
  wire->net = shape->net;
  return wire;
}

const Shape* wireShape(const Wire& wire, LineShape* room) {
  // The union holds a Shape pointer only under this mark, so it is tested before the end points
  // are read.
  if (wire.points == ShapeWire) return wire.shape;
  *room = LineShape{};
  Shape& line = room->shape;
  line.type = Path;
  line.layer = wire.layer;
  line.width = wire.width;
  line.net = wire.net;
  // Point 1 takes ends[2] and ends[3]; the limit of 2 keeps the reads inside the array.
  for (int i = 0; i < wire.points && i < 2; ++i) {
    room->points[i].x = wire.ends[2 * i];
    room->points[i].y = wire.ends[2 * i + 1];
    appendPoint(&line, &room->points[i]);
  }
  // The result lies inside `room`, which must outlive its use.
  return &line;
}
