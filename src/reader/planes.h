// The plane items of a board's layer contents: plane objects, copper pours
// and the cut-outs of pours.
#ifndef ORVEX_READER_PLANES_H_
#define ORVEX_READER_PLANES_H_

#include <cstdint>

struct Shape;

// Called just after the keyword planeObj: its pcbPoly outline as a
// PlanePolygon on `layer` with its width and its own net (not one its
// outline names); without an outline a PlanePolygon without points. Null on
// failure.
Shape* readPlaneObj(int16_t layer);

// Called just after the keyword copperPour95, the pour of the newer form:
// its outline and net as readPlaneObj() reads them, drawn at no width (the
// fill settings and islands are not kept). Marks the design as written in
// the newer form. Null on failure.
Shape* readCopperPour95(int16_t layer);

// Called just after the keyword polyCutOut: each poly or pcbPoly body in it
// is a region of `layer` where its pours and plane areas have no copper,
// and joins the pour cut-outs unless it has no point. 0 success.
int readPolyCutOut(int16_t layer);

#endif  // ORVEX_READER_PLANES_H_
