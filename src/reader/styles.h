// The library section walk and padStyleDef/viaStyleDef items with their
// per-layer shapes.
#ifndef ORVEX_READER_STYLES_H_
#define ORVEX_READER_STYLES_H_

struct PadStyle;

int readLibrarySection();
// kind 1 viaStyleDef, 2 padStyleDef
int readPadStyleDef(int kind);
int readPadShape(PadStyle* style);
#endif  // ORVEX_READER_STYLES_H_
