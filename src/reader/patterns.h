// The readers of patternDef and compDef items in the library section.
#ifndef ORVEX_READER_PATTERNS_H_
#define ORVEX_READER_PATTERNS_H_

struct CompDef;
struct PatternDef;

int readPatternDef();
int readPatternPad(PatternDef* pattern);
int readCompDef();
int readPadPinMap(CompDef* compDef);
#endif  // ORVEX_READER_PATTERNS_H_
