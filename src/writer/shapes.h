// Shape output: any Shape as a path, rect, circle, qarc or polygon on the
// name of its layer.
#ifndef ORVEX_WRITER_SHAPES_H_
#define ORVEX_WRITER_SHAPES_H_

struct Shape;

// Writes the shape form only (no indentation before, no line end after).
// Ovals, rects and circles are shifted by (dx, dy); point lists are written
// as stored. Nothing at all for a layer number that names no Layer.
void writeShape(const Shape* shape, float dx, float dy);

#endif  // ORVEX_WRITER_SHAPES_H_
