// Narrowing of computed values to the 32-bit floats the design database
// holds. Pure: safe on any thread.
#ifndef ORVEX_BASE_NUMBERS_H_
#define ORVEX_BASE_NUMBERS_H_

#include <cfloat>
#include <cmath>
#include <limits>

// The float nearest to `value`, as the hardware rounds, defined over the
// whole double range: a value less than half a float step past the largest
// float still rounds to it, one at or past that point becomes an infinity of
// its sign, and NaN stays NaN.
inline float toFloat(double value) {
  static const double overflow = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value >= overflow) return std::numeric_limits<float>::infinity();
  if (value <= -overflow) return -std::numeric_limits<float>::infinity();
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

#endif  // ORVEX_BASE_NUMBERS_H_
