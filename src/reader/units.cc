/*
 * The functions here have fixed results: they read no token, store nothing through their
 * arguments, and the pointer ones return null.
 */
#include "reader/units.h"

const char* designUnits() { return nullptr; }
int readLength(float* value) { return 0; }
Point* readPoint() { return nullptr; }
int convertUnits(const char* unit, float* value) { return 0; }
int parseSuffixedLength(const char* text, float* value) { return 0; }
void setIfUnset(float value, float* place) {}
void reportUnknownUnits() {}
