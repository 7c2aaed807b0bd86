#include "routeback/units.h"

#include <cmath>
#include <numeric>

#include "base/text.h"
#include "writer/resolution.h"

namespace {

// The length of each unit in tenths of a micrometre: every unit of either
// file is a whole number of them.
int64_t tenthsOfMicrometre(SessionUnit unit) {
  switch (unit) {
    case SessionUnit::Mil:
      return 254;
    case SessionUnit::Inch:
      return 254000;
    case SessionUnit::Millimetre:
      return 10000;
    case SessionUnit::Micrometre:
      return 10;
    case SessionUnit::None:
      break;
  }
  return 1;
}

SessionUnit boardUnit(const char* units) {
  if (equalsIgnoreCase(units, "mil")) return SessionUnit::Mil;
  if (equalsIgnoreCase(units, "mm")) return SessionUnit::Millimetre;
  return SessionUnit::Inch;
}

}  // namespace

SessionLengths::SessionLengths(SessionResolution resolution, const char* boardUnits) {
  const SessionUnit board = boardUnit(boardUnits != nullptr ? boardUnits : "");
  stepNumerator_ = tenthsOfMicrometre(resolution.unit);
  stepDenominator_ = static_cast<int64_t>(resolution.perUnit) * tenthsOfMicrometre(board);
  designFileSteps_ = resolution.unit == board && resolution.perUnit == resolutionSteps();
  const int64_t common = std::gcd(stepNumerator_, stepDenominator_);
  stepNumerator_ /= common;
  stepDenominator_ /= common;
  int64_t rest = stepDenominator_;
  while (rest % 2 == 0) rest /= 2;
  while (rest % 5 == 0) rest /= 5;
  finite_ = rest == 1;
  // A tenth of a step or finer: 10^-places <= numerator / (10 denominator).
  if (!finite_) {
    // Both stay below 10^17: the denominator is below 2^31 * 254000.
    int64_t scaled = stepNumerator_;
    while (scaled < stepDenominator_ * 10) {
      scaled *= 10;
      ++places_;
    }
  }
}

std::string SessionLengths::text(int32_t steps) const {
  std::string out;
  appendText(steps, &out);
  return out;
}

void SessionLengths::appendText(int32_t steps, std::string* out) const {
  // |steps| * numerator and the remainders times ten stay far within 64 bits:
  // numerator and denominator are below 2^31 * 254000.
  const int64_t magnitude = steps < 0 ? -static_cast<int64_t>(steps) : steps;
  const int64_t numerator = magnitude * stepNumerator_;
  int64_t whole = numerator / stepDenominator_;
  int64_t rest = numerator % stepDenominator_;
  // A denominator below 2^63 has fewer than 63 factors 2 or 5: a finite
  // decimal of it ends within 63 places.
  char fraction[64];
  int places = 0;
  const int most = finite_ ? 63 : places_;
  while (places < most && (rest != 0 || !finite_)) {
    rest *= 10;
    fraction[places++] = static_cast<char>('0' + rest / stepDenominator_);
    rest %= stepDenominator_;
  }
  // Half a unit of the last place or more rounds up.
  if (!finite_ && rest * 2 >= stepDenominator_) {
    int at = places;
    for (; at > 0 && fraction[at - 1] == '9'; --at) fraction[at - 1] = '0';
    if (at > 0) {
      ++fraction[at - 1];
    } else {
      ++whole;
    }
  }
  while (places > 0 && fraction[places - 1] == '0') --places;
  if (steps < 0 && (whole != 0 || places > 0)) out->push_back('-');
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (count > 0) out->push_back(digits[--count]);
  if (places > 0) {
    out->push_back('.');
    out->append(fraction, static_cast<size_t>(places));
  }
}

int64_t SessionLengths::steps(float boardLength) const {
  int64_t read = 0;
  if (designFileSteps_ && stepsOf(boardLength, &read)) return read;
  const double exact = static_cast<double>(boardLength) * static_cast<double>(stepDenominator_) /
                       static_cast<double>(stepNumerator_);
  const double rounded = std::floor(exact + 0.5);
  // Far beyond any session number: no session length is ever that one.
  if (!(std::fabs(rounded) < 9.0e18)) return rounded < 0 ? INT64_MIN : INT64_MAX;
  return static_cast<int64_t>(rounded);
}
