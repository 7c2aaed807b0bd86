// Placed parts: Images (pairings of a pattern with a component definition),
// board vias and free pads, and the attributes of placed patterns.
#ifndef ORVEX_DESIGN_PLACED_H_
#define ORVEX_DESIGN_PLACED_H_

#include <cstdint>

#include "design/blocks.h"

struct CompDef;
struct Net;
struct PadStyle;
struct PatternDef;
struct Point;

// One pairing of a pattern with a component definition, under a unique name.
struct Image {
  char* name;
  int16_t copies;  // how many further Images got names derived from this one
  PatternDef* pattern;
  CompDef* compDef;
  Image* next;
};

// A via or pad item of the board. A board holds as many vias as wires, so
// the record is small: its place inline, its small numbers in a byte each.
struct FreePad {
  Net* net;
  PadStyle* style;
  float x;  // its place
  float y;
  float rotation;  // degrees; 0 when the item gives none
  int8_t kind;     // 1 via item, 2 pad item
  int8_t flipped;  // 1 when the item lies on the bottom side
  // The padstack form the writer chose for it (writer/forms.h); 0, the
  // style's own padstack, until then.
  int16_t padstackForm;
};

struct AttrEntry {
  char* name;
  char* value;  // null when the value was a group
  AttrEntry* next;
};

// A new via (kind 1) or pad (kind 2) item at (x, y), the newest of `list`,
// neither turned nor flipped; null when memory is short.
FreePad* newFreePad(BlockList<FreePad>* list, int16_t kind, PadStyle* style, Net* net, float x,
                    float y);

Image* newImage(const char* name, CompDef* compDef, PatternDef* pattern);
// Newest Image named exactly `name`.
Image* findImage(const char* name);
// Newest Image of that very pairing.
Image* findImageFor(const CompDef* compDef, const PatternDef* pattern);

#endif  // ORVEX_DESIGN_PLACED_H_
