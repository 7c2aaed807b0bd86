#include "writer/wiring.h"

int writeWiringSection() { return 0; }
