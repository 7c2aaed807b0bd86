// The token reader's state: the current source and the stack of interrupted
// ones, the settings that decide how lines are split, and line reading with
// continuation, comment lines and line counting.
#ifndef ORVEX_TOKENS_SOURCES_H_
#define ORVEX_TOKENS_SOURCES_H_

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tokens/split.h"

constexpr int OperatorSlots = 24;

struct ReaderSettings {
  int32_t statementMode;      // ";" ends a statement; never read a further line
  int32_t blanksSplitQuoted;  // a blank inside a quoted string still ends the token
  int32_t keepQuotes;         // quote characters stay part of the token text
  char quoteChar;
  char commentChar;           // a line starting with it is skipped
  std::string separators;     // first character is a placeholder
  std::array<std::string, OperatorSlots> operators;  // ends at the first empty one
};

// The saved state of an interrupted source.
struct SourceFrame {
  SourceFrame* below;
  FILE* file;
  std::vector<char> fileBuffer;
  size_t filePos, fileLen;
  bool hasText;
  std::string text;
  size_t textPos;
  int32_t lineNumber;
  bool hasRest;      // false when no line had been read
  std::string rest;  // the interrupted line from its first unread token on
  std::string sourceName;
  ReaderSettings settings;
};

// The one token reader of the program.
struct TokenReader {
  // current source: a file read through a large buffer, or a text in memory
  FILE* file = nullptr;
  std::vector<char> fileBuffer;
  size_t filePos = 0, fileLen = 0;
  bool fileEnded = false;
  bool hasText = false;
  std::string text;
  size_t textPos = 0;

  std::string sourceName;
  int32_t lineNumber = 0;
  std::string line;         // the current line without its line end
  bool lineAllocated = false;
  std::vector<Token> tokens;  // entry 0 unused
  int32_t tokenCount = 0;
  int32_t cursor = 0;
  ReaderSettings settings{};
  SourceFrame* stack = nullptr;
  SourceFrame* freeFrames = nullptr;
};

TokenReader& tokenReader();
// Closes every source and starts a fresh reader (tests, the benchmark).
void resetTokenReader();

// Opens `path` and pushes it with the file defaults; message 13 and 1 when it
// cannot be opened.
int pushFileSource(const char* path);
// Interrupts the current source and makes `file` or a copy of `text` current.
int pushSource(const char* name, FILE* file, const char* text, const char* separators);
// 0 when a saved source was resumed, -1 when nothing was saved, 1 with no source.
int popSource();
void setReaderSettings(int32_t statementMode, int32_t blanksSplitQuoted, int32_t keepQuotes,
                       char quoteChar, char commentChar, const char* separators,
                       const char* const* operators);
// Reads lines until one gives at least one token; 0 then, 1 otherwise.
int readNextLine();
// The next byte 0..255 of the current source, or -1. A carriage return just
// before a line feed is dropped.
int readChar();

const char* currentSourceName();
int32_t currentLineNumber();

#endif  // ORVEX_TOKENS_SOURCES_H_
