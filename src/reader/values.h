// The value readers: lengths with an optional unit and points made of two.
#ifndef ORVEX_READER_VALUES_H_
#define ORVEX_READER_VALUES_H_

struct Point;

// Reads a number that stands on the current line and an optional unit token
// ("mil", "mm", "in" in any case; any other token is left for the next read);
// converts it into design units. 0 on success, 1 on failure (`value` is then
// left alone). The unit token goes through the current token.
int readLength(float* value);

// Two lengths into a new Point; null on failure.
Point* readPoint();

#endif  // ORVEX_READER_VALUES_H_
