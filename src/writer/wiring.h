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

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "design/blocks.h"
#include "design/shapes.h"
#include "design/wires.h"
#include "writer/contacts.h"

class DesignText;

struct FreePad;
struct Net;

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

// The ContactIndex of a design file's wiring section, made on a thread of
// its own from start() on, while the sections before the wiring are
// written (with the wiring threads switched on, FastPaths::wiringThreads;
// else, without start(), or with no thread to be had, by index()).
// REQUIRES before start(): the styles without copper are marked
// (markPadstacksWithoutCopper), the layer index and the patterns' indexes
// are built (findLayerByNumber, buildPatternIndexes); and until index()
// has returned nothing the index reads changes: the nets and their nodes,
// the placed parts, their patterns, pads and definitions, the styles, the
// layers, and the free pads' nets, styles and places (their padstack forms
// may be chosen meanwhile: the index does not read them).
class WiringContacts {
 public:
  WiringContacts() = default;
  // Starts the thread.
  void start();
  // Waits for the thread.
  ~WiringContacts();
  WiringContacts(const WiringContacts&) = delete;
  WiringContacts& operator=(const WiringContacts&) = delete;

  // The index, made; what stopped the thread (memory ran short) is thrown
  // here, once.
  const ContactIndex& index();

 private:
  std::optional<ContactIndex> index_;
  std::thread thread_;
  std::exception_ptr failure_;
};

// The same, with the ContactIndex of `contacts`.
int writeWiringSection(DesignText& out, WiringContacts& contacts);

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
// How many wires drawn before and after a wire, in the board's list, are
// looked at for one that meets an end of it. A trace is drawn as its
// segments one after the other, so the wire that goes on from an end is
// among the few drawn next to it.
constexpr size_t NeighbourWires = 8;

// One board wire of the list in order, with the wires drawn just before and
// after it at hand: the caller walks the whole list (or a run of it) with
// next(). Reads only the wires: REQUIRES that no wire is added while it
// lives; safe on several threads at once, each with a window of its own.
class WireWindow {
 public:
  using Walk = BlockList<Wire>::Iterator;
  // The window of the first wire of the board's list.
  WireWindow();
  // The window of the wire `at`; `behind` is the wire `lag` places before
  // it in the list (lag at most NeighbourWires: fewer at the list's head).
  WireWindow(Walk behind, size_t lag, Walk at);

  const Wire& wire() const { return *at_; }
  Walk at() const { return at_; }
  // The window of the next wire of the list.
  void next();
  // True when another wire of `net` within NeighbourWires places of this
  // one, on the signal layer numbered `layer`, has an end of its path (the
  // path the wiring section writes, before any end is moved or joined) on
  // the same whole step of the resolution as (x, y).
  bool othersMeet(const Net* net, int16_t layer, float x, float y) const;

 private:
  Walk behind_;
  size_t lag_ = 0;
  Walk at_;
  int32_t steps_ = 0;
};

// The path `wire` (of a net) with its ends where the router joins them to
// the pins and vias of its net (writer/contacts.h): an end near a pin's
// centre moved onto it, an end on copper off the centre joined to it by one
// more segment, unless another wire goes on from that end (`window`, the
// window of the board wire `wire` is written for): the router joins wire to
// wire at their common end, so the end is no loose one. The wire itself
// when neither end needs anything; else the path built in `room`, valid
// until the room's next use. Safe on several threads at once, each with a
// room of its own (ContactIndex::contactAt).
const Shape* wireWithContacts(const Shape* wire, const ContactIndex& contacts,
                              const WireWindow& window, WireRoom* room);
// True when the wiring section writes the free pad as a via. REQUIRES:
// markPadstacksWithoutCopper() has run since the styles last changed.
bool freePadWritten(const FreePad& pad);

#endif  // ORVEX_WRITER_WIRING_H_
