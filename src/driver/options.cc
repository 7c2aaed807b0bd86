#include "driver/options.h"

int parseOptions(int, const char* const*, RunNames*) { return 1; }
int runTranslator(int, const char* const*) { return 1; }
