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

#include "tokens/cursor.h"
#include "tokens/split.h"

constexpr int OperatorSlots = 24;
// A longer line is treated like one that cannot be held in memory (token
// positions are 32-bit).
constexpr size_t MaxLineLength = size_t{1} << 30;

struct ReaderSettings {
  int32_t statementMode;      // ";" ends a statement; never read a further line
  int32_t blanksSplitQuoted;  // a blank inside a quoted string still ends the token
  int32_t keepQuotes;         // quote characters stay part of the token text
  char quoteChar;             // '\0': no quote character
  char commentChar;           // a line starting with it is skipped; '\0': none
  std::string separators;     // first character is a placeholder
  std::array<std::string, OperatorSlots> operators;  // ends at the first empty one
};

// Where characters come from: a file read through a large buffer, or a text
// held in memory. Neither is set when there is no source.
struct CharSource {
  FILE* file = nullptr;
  std::vector<char> fileBuffer;  // bytes of the file not yet handed out
  size_t filePos = 0, fileLen = 0;
  bool fileEnded = false;
  bool hasText = false;
  std::string text;
  size_t textPos = 0;
};

// The saved state of an interrupted source.
struct SourceFrame {
  SourceFrame* below = nullptr;
  CharSource source;
  int32_t lineNumber = 0;
  bool hasRest = false;  // false when no line had been read
  std::string rest;      // the interrupted line from its first unread token on
  std::string sourceName;
  ReaderSettings settings{};
};

// The one token reader of the program.
struct TokenReader {
  CharSource source;
  std::string sourceName;
  int32_t lineNumber = 0;

  std::string line;          // the current line without its line end
  bool hasLine = false;      // a line has been read or restored since the last reset
  bool outOfMemory = false;  // a line or its token table could not be held

  std::vector<Token> tokens;      // entry 0 unused; entries 1..tokenCount
  std::vector<int32_t> resumeAt;  // per token: where splitting may restart to give it again
  int32_t tokenCount = 0;
  int32_t cursor = 0;  // number of the token last handed out, 0 before the first

  ReaderSettings settings{};
  // Derived from the settings for the splitter: bytes that form tokens of their
  // own, and bytes that begin a two-character operator.
  std::array<bool, 256> isSeparator{};
  std::array<bool, 256> startsOperator{};

  SourceFrame* stack = nullptr;
  SourceFrame* freeFrames = nullptr;

  // The buffer skipTo, readReal, readInt and readShort read their token into.
  char ownText[TokenTextSize] = {};
};

TokenReader& tokenReader();
// Closes every source and starts a fresh reader (tests, the benchmark).
void resetTokenReader();

// Opens `path` and pushes it with the file defaults; message 13 and 1 when it
// cannot be opened.
int pushFileSource(const char* path);
// Interrupts the current source and makes `file` or a copy of `text` current
// (an empty text when both are null). The interrupted source is saved only
// when there is one. 1 when memory runs out (nothing changed), else 0.
int pushSource(const char* name, FILE* file, const char* text, const char* separators);
// 0 when a saved source was resumed, -1 when nothing was saved, 1 with no source.
int popSource();
// A null separator text is empty; a null operator array, or a null entry, ends
// the operators.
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

// Recomputes the splitter's byte tables after the settings changed.
void refreshSettingsTables();

#endif  // ORVEX_TOKENS_SOURCES_H_
