#include "tokens/sources.h"

TokenReader& tokenReader() {
  static TokenReader reader;
  return reader;
}
void resetTokenReader() {}
int pushFileSource(const char* path) { return 0; }
int pushSource(const char* name, FILE* file, const char* text, const char* separators) { return 0; }
int popSource() { return 0; }
void setReaderSettings(int32_t statementMode, int32_t blanksSplitQuoted, int32_t keepQuotes, char quoteChar, char commentChar, const char* separators, const char* const* operators) {}
int readNextLine() { return 0; }
int readChar() { return 0; }
const char* currentSourceName() { return nullptr; }
int32_t currentLineNumber() { return 0; }
