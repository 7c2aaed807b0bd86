#include "writer/resolution.h"

#include <cmath>

#include "base/numbers.h"
#include "base/text.h"
#include "design/units.h"
#include "writer/text.h"

namespace {

constexpr int64_t LargestSteps = int64_t{1} << 52;

// The steps per unit as a power of ten; -1 without steps.
int stepsExponent() {
  switch (resolutionSteps()) {
    case 100000:
      return 5;
    case 100:
      return 2;
    case 1000:
      return 3;
    default:
      return -1;
  }
}

// The number of a "%g" text as digits times a power of ten: at most seven
// digits (six, and one more never hurts), an optional sign, a point and an
// exponent. False for anything else.
bool decimalOf(const char* text, size_t length, bool* negative, int64_t* digits, int* exponent) {
  size_t at = 0;
  *negative = false;
  if (at < length && (text[at] == '-' || text[at] == '+')) *negative = text[at++] == '-';
  int64_t value = 0;
  int scale = 0;
  int count = 0;
  bool point = false;
  for (; at < length; ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++count > 18) return false;
      value = value * 10 + (c - '0');
      if (point) --scale;
    } else {
      break;
    }
  }
  if (count == 0) return false;
  if (at < length && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool minus = false;
    if (at < length && (text[at] == '-' || text[at] == '+')) minus = text[at++] == '-';
    int power = 0;
    size_t first = at;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
      if (power < 10000) power = power * 10 + (text[at] - '0');
    }
    if (at == first) return false;
    scale += minus ? -power : power;
  }
  if (at != length) return false;
  *digits = value;
  *exponent = scale;
  return true;
}

// floor(n / d) for d > 0.
int64_t floorDivide(int64_t n, int64_t d) {
  int64_t q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}

}  // namespace

int32_t resolutionSteps() {
  const char* units = designUnits();
  if (units == nullptr) return 0;
  if (equalsIgnoreCase(units, "in")) return 100000;
  if (equalsIgnoreCase(units, "mil")) return 100;
  if (equalsIgnoreCase(units, "mm")) return 1000;
  return 0;
}

double roundHalfUp(double value) { return std::floor(value + 0.5); }

bool stepsOf(float value, int64_t* steps) {
  const int perUnit = stepsExponent();
  if (perUnit < 0 || !std::isfinite(value)) return false;
  // The router sees the text of the number, which may hold fewer digits
  // than the float.
  char text[RealTextSize];
  const size_t length = formatReal(text, value);
  bool negative = false;
  int64_t digits = 0;
  int exponent = 0;
  if (!decimalOf(text, length, &negative, &digits, &exponent)) return false;
  int64_t signedDigits = negative ? -digits : digits;
  int power = exponent + perUnit;
  if (power >= 0) {
    // Whole steps already; only their size may be too large.
    for (int i = 0; i < power; ++i) {
      if (signedDigits > LargestSteps || signedDigits < -LargestSteps) return false;
      signedDigits *= 10;
    }
    if (signedDigits >= LargestSteps || signedDigits <= -LargestSteps) return false;
    *steps = signedDigits;
    return true;
  }
  // At most 18 digits below the point count; beyond them the value rounds
  // to zero steps.
  if (power < -18) {
    *steps = 0;
    return true;
  }
  int64_t divisor = 1;
  for (int i = 0; i < -power; ++i) divisor *= 10;
  // floor(n / d + 1/2) = floor((2n + d) / 2d); n and d are below 10^18.
  *steps = floorDivide(2 * signedDigits + divisor, 2 * divisor);
  if (*steps >= LargestSteps || *steps <= -LargestSteps) return false;
  return true;
}

float roundToResolution(float value) {
  int64_t steps = 0;
  if (!stepsOf(value, &steps)) return value;
  return toFloat(static_cast<double>(steps) / resolutionSteps());
}
