#include "reader/contents.h"

int readLayerContents(PatternDef* pattern) { return 0; }
Shape* readLine(int16_t layer) { return nullptr; }
Shape* readArc(int16_t layer, int32_t onBoardLayer) { return nullptr; }
Shape* readText(int16_t layer) { return nullptr; }
Shape* readPlaneObj(int16_t layer) { return nullptr; }
int quarterArc(Shape* shape, Point* centre, float radius, float startAngle) { return 0; }
int arcToPath(Shape* shape, const Point* centre, float radius, float startAngle, float sweep) { return 0; }
int readProgramState() { return 0; }
