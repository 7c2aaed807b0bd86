// The comparison of the session's copper with the board's: which wire
// segments and vias of the routed board are new, and how much of the
// board's own copper the session no longer holds.
#ifndef ORVEX_ROUTEBACK_COPPER_H_
#define ORVEX_ROUTEBACK_COPPER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "design/session.h"

struct Layer;
struct Net;
struct PadStyle;
class SessionLengths;

// A wire segment or via of the session that the board does not hold, in
// steps of the routes' resolution.
struct NewLine {
  const Layer* layer;
  Net* net;
  int32_t width;
  SessionPoint from, to;
};
struct NewVia {
  PadStyle* style;
  Net* net;
  int32_t x, y;
};

struct CopperChanges {
  // In the session's order; each at most once.
  std::vector<NewLine> lines;
  std::vector<NewVia> vias;
  // Lines and vias of a net on the board that no segment or via of the
  // session holds (removed or rerouted by the router).
  size_t boardLinesGone = 0;
  size_t boardViasGone = 0;
  // Protected segments and vias of the session that the board does not
  // hold: they are not added.
  size_t protectedSegmentsAbsent = 0;
  size_t protectedViasAbsent = 0;
};

// Splits every path of session() into its segments and compares them, and
// its vias, with the copper the design file holds for design() (its wiring
// as the wiring section writes it: arcs as paths, wire ends on the pins they
// meet; the vias and free pads it writes), both in whole steps of the
// routes' resolution (`lengths`). A segment is held when board lines of its
// net, layer and width cover it along its whole length (one line with the
// same end points, in either direction, or several in line); a via is held
// when the board has a via or free pad of its style and net at its place;
// protected entries are always held. The board's copper is compared the
// same way against the session's. Linear in the copper of both (each line
// filed once under the line it lies on).
CopperChanges compareCopper(const SessionLengths& lengths);

#endif  // ORVEX_ROUTEBACK_COPPER_H_
