// The library section walk and padStyleDef/viaStyleDef items with their
// per-layer shapes.
#ifndef ORVEX_READER_STYLES_H_
#define ORVEX_READER_STYLES_H_

struct PadStyle;

// Called just after the keyword library; reads its name and hands every
// padStyleDef, viaStyleDef, patternDef and compDef item to its reader,
// skipping the others, through the section's ")". 0 success; on failure the
// records read so far stay in the design.
int readLibrarySection();

// Called just after the keyword viaStyleDef (`kind` 1) or padStyleDef (2):
// a new PadStyle at the head of the style list with its kind flags (a via
// style is used and listed from the start), its shapes and its hole offset
// ((0, 0) when none is given), through the item's ")". 0 success; the style
// stays in the list when a later part of the item fails.
int readPadStyleDef(int kind);

// Called just after the keyword padShape or viaShape: the shape on one layer
// (a layer number or the signal/plane pseudo layer), pushed onto the style's
// shapes unless it names no layer at all. Sizes below 0.00001 give a
// Degenerate shape; a Polygon takes its outline as the shape. 0 success.
int readPadShape(PadStyle* style);

#endif  // ORVEX_READER_STYLES_H_
