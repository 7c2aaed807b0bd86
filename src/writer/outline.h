// The board outline joined from its pieces into closed contours, with the
// spatial index that finds each next piece without walking the list.
#ifndef ORVEX_WRITER_OUTLINE_H_
#define ORVEX_WRITER_OUTLINE_H_

#include <cstddef>

#include "design/shapes.h"

// Appends `piece` and every piece that chains after it to `outline`: from the
// current end, the first unchained outline piece in list order whose first
// (or else last, then walked backwards) point meets it within the current
// piece's width (1.0 for no width). The points are moved, not copied.
// Iterative, and linear in the pieces apart from ends that crowd together.
void chainOutline(Shape* piece, Shape* outline);

// What assembleOutline() found besides the board's own contour.
struct OutlineContours {
  // The contour from the head piece did not come back to its start and was
  // closed with a straight edge from `openFrom` (its last point) to
  // `openTo` (its first).
  bool closedWithEdge = false;
  Point openFrom{};
  Point openTo{};
  // The other contours that close, as Polygons of width 0 on the signal
  // pseudo layer, in the order found, linked by `next`.
  Shape* cutOuts = nullptr;
  // Pieces of the other contours that do not close.
  size_t leftOut = 0;
};

// Joins the outline pieces into closed contours. When the walk from `head`
// (a piece with points), as chainOutline() walks, takes every piece and
// comes back to its start, that walk is the board's contour. Otherwise a
// piece whose two ends lie on those of a piece before it in list order,
// within its own width and in either direction, and of the same kind (a
// line, or an arc of the same circle through the same middle), is drawn
// twice and takes no part; a line whose ends meet each other is never taken
// for a copy. The contour from `head` is walked forward into `boundary`,
// then, when it does not come back to its first point, back from that point
// (a piece met by its last point goes before it as it is, one met by its
// first point turned round); if it is still open, its first point is
// appended once more. Then each piece left, from the first in list order,
// starts a contour walked the same way: one that comes back to its first
// point (or a whole circle alone; never a line alone) is a cut-out, any
// other is left out. Linear in the pieces apart from ends that crowd
// together. 1 when memory runs short, else 0.
int assembleOutline(Shape* head, Shape* boundary, OutlineContours* contours);

#endif  // ORVEX_WRITER_OUTLINE_H_
