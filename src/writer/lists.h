// The wrapped list writer: long lists of pins, nets and classes broken
// before column 75.
#ifndef ORVEX_WRITER_LISTS_H_
#define ORVEX_WRITER_LISTS_H_

#include <string_view>

// Starts a wrapped list line; the head carries its own blanks and "(". Its
// length is the indent of every continuation line.
void writeListHead(std::string_view head);
// Adds one item, breaking the line before it would pass column 75.
void writeListItem(std::string_view item);

// Forgets the open list (a fresh start).
void resetListState();

#endif  // ORVEX_WRITER_LISTS_H_
