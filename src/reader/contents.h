// Layer contents of patterns and of the board: lines, arcs, polygons,
// keepouts, text boxes and plane objects; and the programState group.
#ifndef ORVEX_READER_CONTENTS_H_
#define ORVEX_READER_CONTENTS_H_

#include <cstdint>

struct Net;
struct PatternDef;
struct Point;
struct Shape;

// Called just after the keyword layerContents; `pattern` null reads the
// board's contents. The layerNumRef item names the layer of what follows; on
// the board, contents of a layer the board lacks are dropped whole. Lines
// and arcs (arc and triplePointArc) of the board layer become outline pieces,
// other board items board wires, keepouts (text boxes) and plane areas; a
// copperPour95 (read as a planeObj, width 0) joins the plane areas on a
// plane layer and the pour areas elsewhere, and marks the design as written
// in the newer form; the polygons of a polyCutOut become pour cut-outs. In
// a pattern they become its graphics and keepouts (a polyCutOut is
// skipped). 0 success.
int readLayerContents(PatternDef* pattern);

// What a line item gives: its first point and its last one (each later
// point moves the end), its width and its net.
struct LineItem {
  int16_t points = 0;  // 0, 1 (the start only) or 2
  float ends[4] = {};  // x and y of the start, then of the end
  float width = 0.0f;
  Net* net = nullptr;
};

// Called just after the keyword line: reads the item through its ")" into
// `line`. 0 success.
int readLineItem(LineItem* line);

// readLineItem() as a Path on `layer`. Null on failure.
Shape* readLine(int16_t layer);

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

// The Shape an arc item draws: a quarter turn that starts on an axis
// becomes an Arc (never on the board layer, `onBoardLayer` 1); any other arc
// a Path of points 5 degrees apart; an arc without a centre a Path without
// points. Null when memory runs out.
Shape* arcShape(int16_t layer, int32_t onBoardLayer, const ArcItem& item);

// readArcItem(), then arcShape(). Null on failure.
Shape* readArc(int16_t layer, int32_t onBoardLayer);

// Called just after the keyword text: the box the text covers as a Polygon,
// turned and justified as the item says. A text that cannot be read is
// dropped (null) and the rest of it skipped, so that the drawing around it is
// still read; a text without extent or anchor also writes TextOnSignalLayerIgnored.
Shape* readText(int16_t layer);

// Called just after the keyword planeObj: its pcbPoly outline as a
// PlanePolygon on `layer` with its width and its own net. Null on failure.
Shape* readPlaneObj(int16_t layer);

// The three points of a quarter arc (start, end, centre) into `shape`, made
// an Arc. 1 when memory runs out.
int quarterArc(Shape* shape, Point* centre, float radius, float startAngle);

// The points of an arc from `startAngle` over `sweep` degrees in 5-degree
// steps and its end point into `shape`, made a Path. 1 when memory runs out.
int arcToPath(Shape* shape, const Point* centre, float radius, float startAngle, float sweep);

// Called just after the keyword programState: the layers its layerDisabled
// items name are switched off for routing. 0 success.
int readProgramState();

#endif  // ORVEX_READER_CONTENTS_H_
