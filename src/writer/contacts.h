// Pin contact: the router joins a wire to a pin or via only where the wire
// ends on the pin's or via's centre, counted in whole steps of the
// resolution. The pins of every net are found at their centres as the
// router computes them from the design file, the vias and free pads at
// their places, all indexed by position; a wire end close to a pin's centre
// is moved onto it, and one inside the copper of a pin or via of its net
// but off the centre is joined to the centre by one more segment.
#ifndef ORVEX_WRITER_CONTACTS_H_
#define ORVEX_WRITER_CONTACTS_H_

#include <cstdint>
#include <memory>

#include "design/shapes.h"

struct Net;
struct PadStyle;
struct Point;

// What a wire end needs.
struct EndContact {
  enum Kind : uint8_t {
    None,  // nothing: it meets no pin or via of its net, or meets a centre
    Move,  // it lies within MoveSteps of a pin's centre: it goes there
    Join,  // it lies on the copper of a pin or via off the centre: one
           // segment more to the centre
  } kind = None;
  float x = 0;  // the centre, as the design file writes it
  float y = 0;
};

// A wire end this many steps of the resolution from a pin's centre, or
// less, is moved onto it.
constexpr double MoveSteps = 2.0;

// What one thread's lookups keep from one to the next: wire ends meet the
// same few styles on the same few layers over and over, so the padstack
// shape found last is kept. One per thread (a wiring chunk's room); it
// holds nothing of a ContactIndex, so it may serve several.
struct ContactScratch {
  const PadStyle* style = nullptr;
  int16_t layer = 0;
  bool hasForm = false;
  Shape room{};
  const Shape* shape = nullptr;
};

class ContactIndex {
 public:
  // Indexes the pins of every net of the design (through its nodes, on
  // placed parts, in the images the library writes: a pin whose padstack
  // has no copper is none) and every via and free pad the wiring writes
  // with a net. Without resolution steps (design units other than mil, mm
  // and in) it holds nothing. It files the vias on threads of its own and
  // has joined them when it returns. REQUIRES: the padstack forms of the
  // free pads are chosen (choosePadstackForms, newer form), the styles
  // without copper are marked (markPadstacksWithoutCopper) and the layer
  // index is built (findLayerByNumber); the design stays as it is while
  // the index lives, since it keeps the design's records.
  ContactIndex();
  ~ContactIndex();
  ContactIndex(const ContactIndex&) = delete;
  ContactIndex& operator=(const ContactIndex&) = delete;

  bool empty() const;
  // What the end (x, y) of a wire of `net` on the signal layer numbered
  // `layer` needs. A pin counts only where its padstack has copper on the
  // layer (a part on the back seen from there, its top and bottom layers
  // exchanged), a via only where its padstack has. Of several, the nearest
  // centre wins. Safe on any number of threads at once, each with its own
  // `scratch`.
  EndContact contactAt(const Net* net, int16_t layer, float x, float y,
                       ContactScratch* scratch) const;

 private:
  struct Tables;
  std::unique_ptr<Tables> tables_;
};

#endif  // ORVEX_WRITER_CONTACTS_H_
