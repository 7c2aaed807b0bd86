#include "writer/structure.h"

int writeStructureSection() { return 0; }
int writeBoundary() { return 0; }
void writeLayers() {}
void writeKeepouts() {}
void writeGridAndWidth() {}
void writeViaList() {}
void chainOutline(Shape* piece, Shape* outline) {}
