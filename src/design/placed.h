// Placed parts: Images (pairings of a pattern with a component definition),
// board vias and free pads, and the attributes of placed patterns.
#ifndef ORVEX_DESIGN_PLACED_H_
#define ORVEX_DESIGN_PLACED_H_

#include <cstdint>
#include <string_view>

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
// How the placement section reads an attribute of a placed part: a length
// (the SPACE_... spacings, COMPONENT_HEIGHT and ComponentHeight, where a
// unit word after the number converts it into the design units), a plain
// number (PROPERTY_POWER_DIS), or not as a number at all. Keys in any
// letter case.
enum class AttrNumber { None, Length, Plain };
AttrNumber attrNumberKind(const char* name);
// The number such an attribute's value holds: the leading number of its
// first blank-separated word, as a C text-to-number conversion reads it (0
// without one), narrowed to a float (not finite beyond the float range).
// For a Length, a unit word after it ("mil", "mm", "in" in any case) that
// differs from the design units converts it (with the units unknown, it
// stays as written). *numberWord, when given, gets the first word.
float attrNumberValue(const char* value, AttrNumber kind, std::string_view* numberWord = nullptr);

FreePad* newFreePad(BlockList<FreePad>* list, int16_t kind, PadStyle* style, Net* net, float x,
                    float y);

Image* newImage(const char* name, CompDef* compDef, PatternDef* pattern);
// Newest Image named exactly `name`.
Image* findImage(const char* name);
// Newest Image of that very pairing.
Image* findImageFor(const CompDef* compDef, const PatternDef* pattern);

#endif  // ORVEX_DESIGN_PLACED_H_
