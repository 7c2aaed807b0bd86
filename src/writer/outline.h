// The board outline joined from its pieces, with the spatial index that
// finds each next piece without walking the list.
#ifndef ORVEX_WRITER_OUTLINE_H_
#define ORVEX_WRITER_OUTLINE_H_

struct Shape;

// Appends `piece` and every piece that chains after it to `outline`: from the
// current end, the first unchained outline piece in list order whose first
// (or else last, then walked backwards) point meets it within the current
// piece's width (1.0 for no width). The points are moved, not copied.
// Iterative, and linear in the pieces apart from ends that crowd together.
void chainOutline(Shape* piece, Shape* outline);

#endif  // ORVEX_WRITER_OUTLINE_H_
