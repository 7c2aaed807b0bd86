// The polyKeepOut item, read alike by every group that holds one: the
// layer contents of the board and of patterns, and the multiLayer groups of
// both.
#ifndef ORVEX_READER_KEEPOUTS_H_
#define ORVEX_READER_KEEPOUTS_H_

#include <cstdint>

struct Shape;

// Called just after the keyword polyKeepOut: its one body, which must be a
// poly or pcbPoly group, as a Polygon on `layer` pushed onto `keepouts`,
// then the ")" that closes the item. 0 success.
int readKeepoutBody(int16_t layer, Shape** keepouts);

#endif  // ORVEX_READER_KEEPOUTS_H_
