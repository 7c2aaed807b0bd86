// The outline pieces of the board (the lines and arcs drawn on the board
// layer) with what each arc piece was drawn as (OutlineArc, design/shapes.h).
#ifndef ORVEX_DESIGN_OUTLINE_H_
#define ORVEX_DESIGN_OUTLINE_H_

struct OutlineArc;
struct Shape;

// Puts `piece` at the head of the outline pieces; `arc` is null for a line.
void addOutlinePiece(Shape* piece, const OutlineArc* arc);

// What the outline piece was drawn as when it is an arc, else null.
const OutlineArc* outlineArcOf(const Shape* piece);

#endif  // ORVEX_DESIGN_OUTLINE_H_
