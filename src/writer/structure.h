// The structure section: clearance, boundary, layers, planes, keepouts,
// grid and width, via lists.
#ifndef ORVEX_WRITER_STRUCTURE_H_
#define ORVEX_WRITER_STRUCTURE_H_

class DesignText;

// A rectangle of the board: the extents of some points.
struct Extents {
  float minX;
  float minY;
  float maxX;
  float maxY;
  void widen(float x, float y) {
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  // A coordinate that is not a number lies nowhere, so it is not outside.
  bool holds(float x, float y) const { return !(x < minX || x > maxX || y < minY || y > maxY); }
};

// Writes the whole section; 1 when the board has no outline (message 18) or
// the assembled outline cannot be allocated, and then stops at the boundary.
int writeStructureSection(DesignText& out);
// The rectangle around every point of every outline piece and of the
// wiring (widenOverWiring), with a margin of a twentieth of its larger side;
// then the outline joined from the pieces, kept in Design::boardOutline,
// with the board-edge clearance (writeBoardEdgeClearance). Outline pieces
// without points are passed over; when no piece has a point there is no
// outline.
int writeBoundary(DesignText& out);
// Widens `box` over every point of every wire and every via the wiring
// section writes (a quarter arc by the path through it), and writes the
// warning line that counts those reaching outside `outline`.
void widenOverWiring(const Extents& outline, Extents* box);
// The end of the outline's boundary. With a board-edge clearance the
// boundary names the clearance class "boundary", and the class's rule
// follows the boundary.
void writeBoardEdgeClearance(DesignText& out);
// Every signal and plane layer with its type, direction, nets and rules; the
// plane areas of each plane layer and, when the layer has areas and a net of
// its own, the board outline as its plane; after each signal layer, the
// copper pours on it that have a net, as planes.
void writeLayers(DesignText& out);
// Board keepouts on signal and plane layers and on the signal pseudo layer.
void writeKeepouts(DesignText& out);
void writeGridAndWidth(DesignText& out);
void writeViaList(DesignText& out);
#endif  // ORVEX_WRITER_STRUCTURE_H_
