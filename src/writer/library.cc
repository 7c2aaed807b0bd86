#include "writer/library.h"

int writeLibrarySection() { return 0; }
int writeImages() { return 0; }
int writePadstacks() { return 0; }
const Shape* shapeForLayer(const PadStyle* style, int16_t layer, Shape* copy) { return nullptr; }
