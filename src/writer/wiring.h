// The wiring section: existing wires of the signal layers, and the board's
// vias and free pads.
#ifndef ORVEX_WRITER_WIRING_H_
#define ORVEX_WRITER_WIRING_H_

#include <vector>

#include "design/shapes.h"
#include "design/wires.h"
#include "writer/contacts.h"

class DesignText;

struct FreePad;

// Wires on signal layers (others are passed over) with their nets, protected
// when they have no net or their net must not be ripped up; then every free
// via and pad, pads always protected, each on the padstack form chosen for
// it in a file of the newer form (with a warning line for a rotation that is
// not a quarter turn). A free pad without a style or a place is left out. 1, with the section left
// open, for a wire whose layer number names no Layer.
int writeWiringSection(DesignText& out);

// Room for the shape a board wire is written as.
struct WireRoom {
  LineShape line;
  Shape path;
  std::vector<Point> points;
  Shape joined;  // the path with its ends on the pins and vias they meet
  std::vector<Point> joinedPoints;
  ContactScratch contacts;
};

// The shape the wiring section writes for a board wire, built in `room`
// where the wire's own will not do (a line, or a quarter arc, which goes as
// the path through it: design/shapes.h); null when the section writes none:
// a wire on a layer that is not a signal layer, one without a form, a path
// of a single point. `unknownLayer` is set for a wire whose layer number
// names no Layer (null then).
const Shape* wiringShape(const Wire& wire, WireRoom* room, bool* unknownLayer);
// The path `wire` (of a net) with its ends where the router joins them to
// the pins and vias of its net (writer/contacts.h): an end near a pin's
// centre moved onto it, an end on copper off the centre joined to it by one
// more segment. The wire itself when neither end needs anything; else the
// path built in `room`.
const Shape* wireWithContacts(const Shape* wire, const ContactIndex& contacts, WireRoom* room);
// True when the wiring section writes the free pad as a via.
bool freePadWritten(const FreePad& pad);

#endif  // ORVEX_WRITER_WIRING_H_
