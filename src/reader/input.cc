#include "reader/input.h"

int readInput(const char* inputName) { return 0; }
int readAsciiHeader() { return 0; }
void installOrvexSettings() {}
