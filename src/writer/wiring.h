// The wiring section: existing wires of the signal layers, and the board's
// vias and free pads.
//
// The section formats its items in chunks, on worker threads (at most
// eight, FastPaths::wiringThreads) when it has more than one chunk and the
// file is of the older form, and writes the chunks in list order: the file
// is the same for any number of threads. The worker threads call
// wiringShape, wireWithContacts, freePadWritten and the writers of the
// items, each into a text of its own (DesignText) of the section's writing;
// through them writeShape, quotedLayerName, quotedPadstackName,
// writeQuotedName and ContactIndex::contactAt. Nothing a worker thread
// calls changes the design, and none writes to the log: every name they
// write was told by an earlier section if the file changes it (the nets in
// the network section, the layers in the parser section, the padstacks in
// the library section), and the newer form, whose free pads may warn, is
// formatted on the calling thread alone.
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
// not a quarter turn). A free pad without a style or a place is left out. 1,
// with the section left open, for a wire whose layer number names no Layer.
// REQUIRES: the library section has chosen the padstack forms of the free
// pads (newer form). Before the worker threads start it builds what they
// read: the layer index (findLayerByNumber), the styles without copper
// (markPadstacksWithoutCopper) and the ContactIndex; the design stays as
// it is until they end.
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
// names no Layer (null then). REQUIRES, on several threads at once: the
// layer index is built and the layers stay as they are; each thread has a
// room of its own.
const Shape* wiringShape(const Wire& wire, WireRoom* room, bool* unknownLayer);
// The path `wire` (of a net) with its ends where the router joins them to
// the pins and vias of its net (writer/contacts.h): an end near a pin's
// centre moved onto it, an end on copper off the centre joined to it by one
// more segment. The wire itself when neither end needs anything; else the
// path built in `room`, valid until the room's next use. Safe on several
// threads at once, each with a room of its own (ContactIndex::contactAt).
const Shape* wireWithContacts(const Shape* wire, const ContactIndex& contacts, WireRoom* room);
// True when the wiring section writes the free pad as a via. REQUIRES:
// markPadstacksWithoutCopper() has run since the styles last changed.
bool freePadWritten(const FreePad& pad);

#endif  // ORVEX_WRITER_WIRING_H_
