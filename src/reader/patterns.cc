#include "reader/patterns.h"

int readPatternDef() { return 0; }
int readPatternPad(PatternDef* pattern) { return 0; }
int readCompDef() { return 0; }
int readPadPinMap(CompDef* compDef) { return 0; }
PatternDef* newPatternDef(const char* name) { return nullptr; }
PatternDef* findPatternDef(const char* name) { return nullptr; }
CompDef* newCompDef(const char* name) { return nullptr; }
CompDef* findCompDef(const char* name) { return nullptr; }
PatternPad* newPatternPad(PatternDef* pattern) { return nullptr; }
PadPin* newPadPin(CompDef* compDef) { return nullptr; }
void setPatternPadNumber(PatternDef* pattern, PatternPad* pad, int16_t padNum) {}
void setPadPinNumber(CompDef* compDef, PadPin* pin, int16_t padNum) {}
int setPadPinName(CompDef* compDef, PadPin* pin, const char* pinName) { return 0; }
const char* findPinName(const CompDef* compDef, int16_t padNum) { return nullptr; }
bool findPadNumberOfPin(const CompDef* compDef, const char* pinName, int16_t* padNum) { return 0; }
PatternPad* findPatternPad(const PatternDef* pattern, int16_t padNum) { return nullptr; }
