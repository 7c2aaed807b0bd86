#include "reader/placed.h"

int readMultiLayer() { return 0; }
int readPatternInstance() { return 0; }
int readFreePad(int16_t kind, FreePad** list) { return 0; }
int readAttrEntry(AttrEntry* entry) { return 0; }
FreePad* newFreePad(FreePad** list) { return nullptr; }
Image* newImage(const char* name, CompDef* compDef, PatternDef* pattern) { return nullptr; }
Image* findImage(const char* name) { return nullptr; }
Image* findImageFor(const CompDef* compDef, const PatternDef* pattern) { return nullptr; }
