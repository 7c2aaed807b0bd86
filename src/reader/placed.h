// The pcbDesign multiLayer group: placed patterns with their Images, board
// vias and free pads, and keepouts on every signal layer.
#ifndef ORVEX_READER_PLACED_H_
#define ORVEX_READER_PLACED_H_

#include <cstdint>

#include "design/blocks.h"
#include "design/placed.h"

struct AttrEntry;

// Called just after the keyword multiLayer of pcbDesign: placed patterns,
// board vias and pads, and polyKeepOut items (on every signal layer),
// through the group's ")". 0 success.
int readMultiLayer();

// Called just after the keyword pattern: places the CompInst its refDesRef
// names with the location, rotation, side, lock and attributes of the item,
// and gives it an Image of its pattern and component definition. Fails, with
// a log line, for a placement without patternRef or point, and without one
// for an unknown instance, an instance without compRef or originalName, or a
// pattern that does not exist. A pattern of a patternDefExtended is placed
// with the graphics its patternGraphicsNameRef names (else the pattern's
// default graphics, else its first); a graphics the pattern does not have
// fails with a log line. 0 success.
int readPatternInstance();

// Called just after the keyword via (`kind` 1) or pad (2): reads the style
// reference (marked used, and spare unless it is a listed via style), the
// place, the net, the rotation and the side (rotation and isFlipped groups
// that are not as expected are passed over). With a `list`, a new FreePad
// is added to it and a missing style or place fails with a log line;
// without one (the vias of a pattern) nothing is kept, and in a file of the
// newer form a net not read yet is no failure. 0 success.
int readFreePad(int16_t kind, BlockList<FreePad>* list);

// Called just after the keyword attr of a placed pattern: the name and the
// value (null when the value is a group) into `entry`, through the item's
// ")". 0 success.
int readAttrEntry(AttrEntry* entry);

#endif  // ORVEX_READER_PLACED_H_
