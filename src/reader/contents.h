// Layer contents of patterns and of the board: lines, arcs, polygons,
// keepouts, text boxes and plane objects; and the programState group.
#ifndef ORVEX_READER_CONTENTS_H_
#define ORVEX_READER_CONTENTS_H_

#include <cstdint>

struct PatternDef;
struct Point;
struct Shape;

// `pattern` null reads the board's layer contents.
int readLayerContents(PatternDef* pattern);
Shape* readLine(int16_t layer);
Shape* readArc(int16_t layer, int32_t onBoardLayer);
Shape* readText(int16_t layer);
Shape* readPlaneObj(int16_t layer);
int quarterArc(Shape* shape, Point* centre, float radius, float startAngle);
int arcToPath(Shape* shape, const Point* centre, float radius, float startAngle, float sweep);
int readProgramState();

#endif  // ORVEX_READER_CONTENTS_H_
