#include "writer/shapes.h"

void writeShape(const Shape* shape, float dx, float dy) {}
