// The layerContents groups of patterns and of the board: the walk over their
// drawn items, which sends each item to its reader (reader/lines.h,
// reader/arcs.h, reader/texts.h, reader/keepouts.h, reader/planes.h,
// reader/shapes.h) and keeps what it gives in the list it belongs to.
#ifndef ORVEX_READER_CONTENTS_H_
#define ORVEX_READER_CONTENTS_H_

struct PatternDef;

// Called just after the keyword layerContents; `pattern` null reads the
// board's contents. The layerNumRef item names the layer of what follows; on
// the board, contents of a layer the board lacks are dropped whole. Lines
// and arcs (arc and triplePointArc) of the board layer become outline pieces,
// other board items board wires, keepouts (text boxes) and plane areas; a
// copperPour95 joins the plane areas on a plane layer and the pour areas
// elsewhere; the polygons of a polyCutOut become pour cut-outs. In a pattern
// they become its graphics and keepouts (a polyCutOut is skipped). 0
// success.
int readLayerContents(PatternDef* pattern);

#endif  // ORVEX_READER_CONTENTS_H_
