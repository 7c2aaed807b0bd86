// The resolution of the design file: the steps per design unit in which the
// router counts every coordinate, and coordinates rounded to those steps the
// way the router rounds what it reads.
#ifndef ORVEX_WRITER_RESOLUTION_H_
#define ORVEX_WRITER_RESOLUTION_H_

#include <cstdint>

// The steps per design unit the resolution section declares: 100000 for
// "in", 100 for "mil", 1000 for "mm" (any letter case); 0 for any other
// units or none.
int32_t resolutionSteps();

// The whole steps of `value` as the router reads it from the design file:
// the decimal number of its "%g" text times the steps per unit, rounded
// half up (toward the larger number) exactly. False without steps, for a
// value that is not finite, and for one of 2^52 steps or more.
bool stepsOf(float value, int64_t* steps);

// `value` on the nearest whole step as stepsOf rounds it, as a float; the
// value itself where stepsOf gives no steps.
float roundToResolution(float value);

// floor(value + 0.5): half up to a whole number.
double roundHalfUp(double value);

#endif  // ORVEX_WRITER_RESOLUTION_H_
