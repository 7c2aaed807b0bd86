// The value readers: lengths with an optional unit, points made of two, and
// the net reference of an item.
#ifndef ORVEX_READER_VALUES_H_
#define ORVEX_READER_VALUES_H_

struct Net;
struct Point;

// Where a length stands: a text item is the one place where a length that
// cannot be read drops the item instead of failing the read.
enum LengthPlace { OutsideText, InsideText };

// Reads a number that stands on the current line and an optional unit token
// ("mil", "mm", "in" in any case; any other token is left for the next read);
// converts it into design units. A number with its unit glued on (60mil,
// 1.524MM, .5e1in) is read as well, as one token, and marks the design as
// written in the newer form of the format; inside a text it is read only
// once the design is so marked. 0 on success, 1 on failure (`value` is then
// left alone). The unit token goes through the current token.
int readLength(float* value, LengthPlace place = OutsideText);

// A length or a number that is not finite as a float (also after the unit
// conversion) fails with its reason line: "the number "TEXT" is too large".

// Reads a plain number without a unit (an angle), on any line. 0 on success,
// 1 on failure (`value` is then left alone).
int readNumber(float* value);

// Two lengths into a new Point; null on failure.
Point* readPoint(LengthPlace place = OutsideText);
// readPoint() into two numbers, with no Point record. 0 success.
int readPointValues(float* x, float* y, LengthPlace place = OutsideText);

// Called just after the keyword netNameRef: reads the net name, which must
// name a Net read before, and the ")" that closes the item. 0 success (the
// Net in `net`); 1 when the name names no net or the item is not closed
// (`net` is then left alone unless the net was found).
int readNetNameRef(Net** net);

#endif  // ORVEX_READER_VALUES_H_
