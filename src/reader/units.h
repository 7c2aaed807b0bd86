// The design units, the shared current token of the input reader, and the
// value readers: lengths with an optional unit, points, suffixed values.
#ifndef ORVEX_READER_UNITS_H_
#define ORVEX_READER_UNITS_H_

#include <cstdint>

#include "tokens/cursor.h"

// A coordinate pair in design units that can be linked into a point list.
struct Point {
  float x;
  float y;
  Point* next;
};

// The input reader's shared current token.
extern char tokenText[TokenTextSize];
extern int32_t tokenCode;

// The unit text of fileUnits as written ("mil", "mm" or "in" in any case),
// or null before any fileUnits item has been read.
const char* designUnits();

// Reads a number that stands on the current line and an optional unit token
// ("mil", "mm", "in" in any case; any other token is left for the next read);
// converts it into design units. 0 on success, 1 on failure (`value` is then
// left alone). The unit token goes through tokenText.
int readLength(float* value);
// Two lengths into a new Point; null on failure.
Point* readPoint();
// Converts `value` in place from `unit` into the design units. Returns 1 (and
// writes the units-unknown line) when a conversion is needed but no fileUnits
// has been read; 0 otherwise.
int convertUnits(const char* unit, float* value);
// Stores the number at the start of `text`, converted from the unit named in
// it (case-sensitive search: "mm", then "in", then "mil"). Nothing happens for
// a null text or place. Returns 1 only when the units are unknown.
int parseSuffixedLength(const char* text, float* value);
// Stores `value` only where the place holds exactly -1.0.
void setIfUnset(float value, float* place);

// Writes the line for a length that needs the design units when none are
// known, once per design, and marks the design (Design::unitsUnknown) so that
// the reading fails even where a caller passes the status by.
void reportUnknownUnits();

// Item helpers over the shared current token.
// Reads the next token into tokenText; non-zero when none is left.
int readToken();
// The ")" that closes the item just read must follow: 0 when it does.
int expectClose();
// A loop over "(" items has ended with `matchResult` (from matchNext); the
// token that ended it must close the group: 0 when it does.
int closedBy(int matchResult);
// The keywords of a point entry, "pt" and "point", in any letter case.
bool isPointKeyword(const char* keyword);

#endif  // ORVEX_READER_UNITS_H_
