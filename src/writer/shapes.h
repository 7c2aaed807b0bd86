// Shape output: any Shape as a path, rect, circle, qarc or polygon on the
// name of its layer.
#ifndef ORVEX_WRITER_SHAPES_H_
#define ORVEX_WRITER_SHAPES_H_

class DesignText;

struct Shape;

// True when writeShape writes a form with something in it: a type that has
// a form, a layer that exists (a pseudo layer or a Layer's number), and for a
// path, polygon or quarter arc at least one point. An entry that only holds
// the shape (a padstack's shape, a wire, a keepout, a plane, an image
// outline) is left out whole when this is false: readers of the design file
// refuse a shape entry without a shape and a path without coordinates.
bool shapeHasForm(const Shape* shape);

// Writes the shape form only (no indentation before, no line end after)
// into `out`. Ovals, rects and circles are shifted by (dx, dy); point
// lists are written as stored. Nothing at all when the shape has no form
// (shapeHasForm). A coordinate that is not finite stops `out` there
// (DesignText::markNonFinite). Both may be called on several threads at
// once (the wiring threads), each writing its own text. REQUIRES then: the
// layer index is built and the layers stay as they are
// (findLayerByNumber).
void writeShape(DesignText& out, const Shape* shape, float dx, float dy);

#endif  // ORVEX_WRITER_SHAPES_H_
