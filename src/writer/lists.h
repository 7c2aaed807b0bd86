// The wrapped list writer: long lists of pins, nets and classes broken
// before column 75.
#ifndef ORVEX_WRITER_LISTS_H_
#define ORVEX_WRITER_LISTS_H_

#include <string_view>

#include "writer/text.h"

// Starts a wrapped list line in `out`; the head carries its own blanks and
// "(". Its length is the indent of every continuation line. The list stays
// open in `out` (DesignText::list) until the next head.
void writeListHead(DesignText& out, std::string_view head);
// Adds one item to the list open in `out`, breaking the line before it
// would pass column 75.
void writeListItem(DesignText& out, std::string_view item);
// Adds the item "%g %g" of the two floats; none when one is not finite
// (the text then stops before the item, DesignText::markNonFinite).
void writeListItem(DesignText& out, float x, float y);

#endif  // ORVEX_WRITER_LISTS_H_
