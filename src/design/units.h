// The design units and the conversions of lengths into them.
#ifndef ORVEX_DESIGN_UNITS_H_
#define ORVEX_DESIGN_UNITS_H_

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
// a null text or place. Returns 1 only when the units are unknown.
int parseSuffixedLength(const char* text, float* value);

// Stores `value` only where the place holds exactly -1.0.
void setIfUnset(float value, float* place);

// Writes the line for a length that needs the design units when none are
// known, once per design, and marks the design (Design::unitsUnknown) so that
// the reading fails even where a caller passes the status by.
void reportUnknownUnits();

#endif  // ORVEX_DESIGN_UNITS_H_
