// The line items of layer contents: what a line gives, and the Path it
// draws.
#ifndef ORVEX_READER_LINES_H_
#define ORVEX_READER_LINES_H_

#include <cstdint>

struct Net;
struct Shape;

// What a line item gives: its first point and its last one (each later
// point moves the end), its width and its net.
struct LineItem {
  int16_t points = 0;  // 0, 1 (the start only) or 2
  float ends[4] = {};  // x and y of the start, then of the end
  float width = 0.0f;
  Net* net = nullptr;
};

// Called just after the keyword line: reads the item through its ")" into
// `line`. 0 success.
int readLineItem(LineItem* line);

// The points of `item` as a new Path on `layer`, with its width and net
// (null when it names none). Null when memory is short.
Shape* lineShape(const LineItem& item, int16_t layer);

#endif  // ORVEX_READER_LINES_H_
