// The pcbDesign multiLayer group: placed patterns with their Images, board
// vias and free pads, and keepouts on every signal layer.
#ifndef ORVEX_READER_PLACED_H_
#define ORVEX_READER_PLACED_H_

#include <cstdint>

struct CompDef;
struct Net;
struct PadStyle;
struct PatternDef;
struct Point;

// One pairing of a pattern with a component definition, under a unique name.
struct Image {
  char* name;
  int16_t copies;   // how many further Images got names derived from this one
  PatternDef* pattern;
  CompDef* compDef;
  Image* next;
};

struct FreePad {
  Point* location;
  int16_t kind;     // 1 via item, 2 pad item
  Net* net;
  PadStyle* style;
  FreePad* next;
};

struct AttrEntry {
  char* name;
  char* value;      // null when the value was a group
  AttrEntry* next;
};

int readMultiLayer();
int readPatternInstance();
// kind 1 via, 2 pad; the FreePad goes to the head of `list` (not kept when null).
int readFreePad(int16_t kind, FreePad** list);
int readAttrEntry(AttrEntry* entry);
FreePad* newFreePad(FreePad** list);
Image* newImage(const char* name, CompDef* compDef, PatternDef* pattern);
// Newest Image named exactly `name`.
Image* findImage(const char* name);
// Newest Image of that very pairing.
Image* findImageFor(const CompDef* compDef, const PatternDef* pattern);

#endif  // ORVEX_READER_PLACED_H_
