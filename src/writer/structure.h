// The structure section: clearance, boundary, layers, planes, keepouts,
// grid and width, via lists.
#ifndef ORVEX_WRITER_STRUCTURE_H_
#define ORVEX_WRITER_STRUCTURE_H_

struct Shape;

int writeStructureSection();
int writeBoundary();
void writeLayers();
void writeKeepouts();
void writeGridAndWidth();
void writeViaList();
// Appends `piece` and every piece that chains after it to `outline`.
void chainOutline(Shape* piece, Shape* outline);

#endif  // ORVEX_WRITER_STRUCTURE_H_
