// Lengths between the session's resolution and the board's file units: a
// session number as the board's text, and a board length as a session
// number.
#ifndef ORVEX_ROUTEBACK_UNITS_H_
#define ORVEX_ROUTEBACK_UNITS_H_

#include <cstdint>
#include <string>

#include "design/session.h"

class SessionLengths {
 public:
  // From steps of `resolution` into the board's units `boardUnits` ("mil",
  // "mm" or "in" in any letter case). REQUIRES: a resolution with its unit
  // set and boardUnits one of the three.
  SessionLengths(SessionResolution resolution, const char* boardUnits);

  // The board's text for `steps` steps: a decimal number without exponent
  // and without trailing zeros ("1234.5", "0.25", "-3"). It is the exact
  // value where a finite decimal has it, else rounded to the places that keep
  // a tenth of a step, so that it reads back as the same number of steps.
  std::string text(int32_t steps) const;
  // The same text appended to `out`.
  void appendText(int32_t steps, std::string* out) const;

  // A board length as the nearest whole number of steps (a half step up).
  // In the resolution of the design file, that is the number the router
  // read: the decimal of the length's text in the design file, rounded
  // exactly (writer/resolution.h); in any other, the length itself.
  int64_t steps(float boardLength) const;

 private:
  // One step is stepNumerator / stepDenominator board units.
  int64_t stepNumerator_ = 1;
  int64_t stepDenominator_ = 1;
  // The denominator has no prime factors but 2 and 5: every text is exact.
  bool finite_ = true;
  // Otherwise the places written.
  int places_ = 0;
  // The resolution is that of the design file.
  bool designFileSteps_ = false;
};

#endif  // ORVEX_ROUTEBACK_UNITS_H_
