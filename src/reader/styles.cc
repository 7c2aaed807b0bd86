#include "reader/styles.h"

int readLibrarySection() { return 0; }
int readPadStyleDef(int kind) { return 0; }
int readPadShape(PadStyle* style) { return 0; }
PadStyle* newPadStyle(const char* name) { return nullptr; }
void addPadStyleFlags(PadStyle* style, uint16_t flags) {}
PadStyle* findPadStyle(const char* name, uint16_t mask) { return nullptr; }
std::string padstackName(const PadStyle* style) { return {}; }
