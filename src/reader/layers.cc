#include "reader/layers.h"

int readPcbDesignSection() { return 0; }
int readLayerDef() { return 0; }
Layer* newLayer(const char* name) { return nullptr; }
Layer* findLayer(const char* name) { return nullptr; }
Layer* findLayerByNumber(int16_t number) { return nullptr; }
