// Pattern definitions (footprints with pads, keepouts and graphics) and
// component definitions (pin maps): their records, lists and lookups.
#ifndef ORVEX_DESIGN_PATTERNS_H_
#define ORVEX_DESIGN_PATTERNS_H_

#include <cstdint>

struct Point;
struct Shape;
struct PadStyle;

struct PatternPad {
  int16_t padNum;
  Point* location;  // null when absent
  float rotation;
  int32_t flipped;
  PadStyle* style;
  PatternPad* next;
};

struct PatternFamily;

struct PatternDef {
  char* name;
  char* outlineLayer;  // layer name of the package outline; null when none
  Point* refPoint;     // (0, 0) when the item gives none
  PatternPad* pads;    // newest first
  Shape* keepouts;     // newest first
  Shape* graphics;     // newest first
  PatternDef* next;
  // One graphics of a patternDefExtended: its name (null when none), the
  // family of all graphics of that item, and the next member in file order.
  // A patternDef has neither name nor family.
  char* graphicsName;
  PatternFamily* family;
  PatternDef* nextInFamily;
};

// The PatternDefs of one patternDefExtended, one per graphics.
struct PatternFamily {
  PatternDef* first;  // file order through nextInFamily
  PatternDef* last;
  char* defaultGraphics;  // the graphics a placement gets when it names none; null when none
};

struct PadPin {
  int16_t padNum;
  char* pinName;  // null when the map gives none
  PadPin* next;
};

struct CompDef {
  char* name;
  PadPin* pins;  // newest first
  CompDef* next;
};

PatternDef* newPatternDef(const char* name);
// Links `pattern` as the last member of `family`.
void joinPatternFamily(PatternFamily* family, PatternDef* pattern);
// The first member of the family whose graphics name equals `graphics`
// ignoring case; null when none.
PatternDef* findPatternGraphics(const PatternFamily* family, const char* graphics);
PatternDef* findPatternDef(const char* name);
CompDef* newCompDef(const char* name);
CompDef* findCompDef(const char* name);
PatternPad* newPatternPad(PatternDef* pattern);
PadPin* newPadPin(CompDef* compDef);
// Pad numbers and pin names change after a record is made; these setters keep
// the lookups below right.
void setPatternPadNumber(PatternDef* pattern, PatternPad* pad, int16_t padNum);
void setPadPinNumber(CompDef* compDef, PadPin* pin, int16_t padNum);
int setPadPinName(CompDef* compDef, PadPin* pin, const char* pinName);  // 1 when memory runs out
// The three lookups below build the index of a pattern's pads or of a
// definition's pins in the design (Design::padIndexes, pinIndexes) when
// first asked for it. REQUIRES: one thread at a time uses them, while no
// other thread reads those indexes or changes the pads and pins.
// pinName of the newest PadPin with that pad number; null when none.
const char* findPinName(const CompDef* compDef, int16_t padNum);
// padNum of the newest PadPin whose pinName equals `pinName` ignoring case;
// false when none.
bool findPadNumberOfPin(const CompDef* compDef, const char* pinName, int16_t* padNum);
// The newest pad of the pattern with that number; null when none.
PatternPad* findPatternPad(const PatternDef* pattern, int16_t padNum);
// Builds the pad index of every pattern and the pin index of every
// definition of the design now. Until the pads or pins change again the
// three lookups above then only read them, and are safe on any number of
// threads at once.
void buildPatternIndexes();

#endif  // ORVEX_DESIGN_PATTERNS_H_
