// The arc items of layer contents (arc and triplePointArc): what an arc
// gives, and the quarter Arc or the Path of points it draws.
#ifndef ORVEX_READER_ARCS_H_
#define ORVEX_READER_ARCS_H_

#include <cstdint>

#include "design/shapes.h"

struct Net;

// What an arc item gives: the centre (null when none was given), the
// radius, the start angle and the sweep in degrees (counter-clockwise when
// positive), the width and the net; 0 for each number not given.
struct ArcItem {
  Point* centre = nullptr;
  float radius = 0.0f;
  float startAngle = 0.0f;
  float sweepAngle = 0.0f;
  float width = 0.0f;
  Net* net = nullptr;
};

// Called just after the keyword arc: reads the item through its ")" into
// `item`. 0 success.
int readArcItem(ArcItem* item);

// Called just after the keyword triplePointArc: its three points, the
// centre C, the start S and the end E in the order given (a later point
// moves E), give the arc from S counter-clockwise to E around C, of radius
// |S - C|: the start angle that of S - C, the sweep in (0, 360], a whole
// turn when E is S. Computed in double precision and rounded once. Without
// E there is no sweep, without S neither radius nor start angle, without C
// no centre, as when an arc item lacks them. 0 success.
int readTriplePointArc(ArcItem* item);

// The Shape an arc item draws on `layer`: a quarter turn that starts on an
// axis becomes an Arc, except on the board layer (`onBoardLayer`), whose
// arcs are all paths; any other arc a Path of points 5 degrees apart; an
// arc without a centre a Path without points. Null when memory runs out.
Shape* arcShape(int16_t layer, bool onBoardLayer, const ArcItem& item);

// The circle the arc of `item` lies on and the point halfway along it, for
// telling an outline piece drawn twice from another one between the same
// points. REQUIRES: `item` has a centre.
OutlineArc drawnArc(const ArcItem& item);

// The three points of a quarter arc (start, end, centre) into `shape`, made
// an Arc. 1 when memory runs out.
int quarterArc(Shape* shape, Point* centre, float radius, float startAngle);

// The points of an arc from `startAngle` over `sweep` degrees in 5-degree
// steps and its end point into `shape`, made a Path. 1 when memory runs out.
int arcToPath(Shape* shape, const Point* centre, float radius, float startAngle, float sweep);

#endif  // ORVEX_READER_ARCS_H_
