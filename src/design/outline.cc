/*
 * Keeps the board outline pieces as a list in the design, with arc data filed under the piece's
 * address; lines get no entry.
 */
#include "design/outline.h"

#include "design/design.h"
#include "design/shapes.h"

void addOutlinePiece(Shape* piece, const OutlineArc* arc) {
  Design& d = design();
  pushShape(&d.outlinePieces, piece);
  if (arc != nullptr) d.outlineArcs[piece] = *arc;
}

const OutlineArc* outlineArcOf(const Shape* piece) {
  const Design& d = design();
  if (d.outlineArcs.empty()) return nullptr;
  auto found = d.outlineArcs.find(piece);
  return found != d.outlineArcs.end() ? &found->second : nullptr;
}
