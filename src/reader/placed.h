// The pcbDesign multiLayer group: placed patterns with their Images, board
// vias and free pads, and keepouts on every signal layer.
#ifndef ORVEX_READER_PLACED_H_
#define ORVEX_READER_PLACED_H_

#include <cstdint>

struct AttrEntry;
struct FreePad;

int readMultiLayer();
int readPatternInstance();
// kind 1 via, 2 pad; the FreePad goes to the head of `list` (not kept when null).
int readFreePad(int16_t kind, FreePad** list);
int readAttrEntry(AttrEntry* entry);
#endif  // ORVEX_READER_PLACED_H_
