// The structure section: clearance, boundary, layers, planes, keepouts,
// grid and width, via lists.
#ifndef ORVEX_WRITER_STRUCTURE_H_
#define ORVEX_WRITER_STRUCTURE_H_

// Writes the whole section; 1 when the board has no outline (message 18) or
// the assembled outline cannot be allocated, and then stops at the boundary.
int writeStructureSection();
// The rectangle around every point of every outline piece (5 % margin), then
// the outline joined from the pieces, kept in Design::boardOutline, with the
// board-edge clearance (writeBoardEdgeClearance). Outline pieces without points are passed over;
// when no piece has a point there is no outline.
int writeBoundary();
// The end of the outline's boundary. With a board-edge clearance the
// boundary names the clearance class "boundary", and the class's rule
// follows the boundary.
void writeBoardEdgeClearance();
// Every signal and plane layer with its type, direction, nets and rules; the
// plane areas of each plane layer and, when the layer has areas and a net of
// its own, the board outline as its plane; after each signal layer, the
// copper pours on it that have a net, as planes.
void writeLayers();
// Board keepouts on signal and plane layers and on the signal pseudo layer.
void writeKeepouts();
void writeGridAndWidth();
void writeViaList();
#endif  // ORVEX_WRITER_STRUCTURE_H_
