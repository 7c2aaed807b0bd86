// The design units and the conversions of lengths into them.
#ifndef ORVEX_DESIGN_UNITS_H_
#define ORVEX_DESIGN_UNITS_H_

#include <string_view>

// The unit text of fileUnits as written ("mil", "mm" or "in" in any case),
// or null before any fileUnits item has been read.
const char* designUnits();

// True for "mil", "mm" and "in" in any letter case.
bool isUnitName(const char* text);

// Converts `value` in place from `unit` into the design units. Returns 1 (and
// writes the units-unknown line) when a conversion is needed but no fileUnits
// has been read; 0 otherwise. A unit that is not one of the three, or a null
// place, leaves the value alone.
int convertUnits(const char* unit, float* value);

// Stores the number at the start of `text`, converted from the unit named in
// it (case-sensitive search: "mm", then "in", then "mil"). Nothing happens for
// a null text or place. Returns 1 when the units are unknown, or when the
// number, or the length once converted, is not finite as a float (as
// refuseNotFinite, with the text up to its first blank).
int parseSuffixedLength(const char* text, float* value);

// A number read from the input (`text` as written, cut in the reason) that
// is not finite as a float would reach the design file as "inf": notes
// `the number "TEXT" is too large`, marks the design (Design::numberTooLarge)
// so that the reading fails even where an item reader would drop its item
// and go on, and gives 1. 0 for a finite number.
int refuseNotFinite(float number, std::string_view text);

// Stores `value` only where the place holds exactly -1.0.
void setIfUnset(float value, float* place);

// Writes the line for a length that needs the design units when none are
// known, once per design, and marks the design (Design::unitsUnknown) so that
// the reading fails even where a caller passes the status by.
void reportUnknownUnits();

#endif  // ORVEX_DESIGN_UNITS_H_
