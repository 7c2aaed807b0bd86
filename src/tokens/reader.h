// The token reader record: the current source and the stack of interrupted
// ones, the current line with its tokens, and the settings that split it.
//
// The program has one token reader (tokens/sources.h), without a lock.
// REQUIRES: one thread at a time uses it, through every operation of
// tokens/sources.h, tokens/cursor.h and tokens/ahead.h.
#ifndef ORVEX_TOKENS_READER_H_
#define ORVEX_TOKENS_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokens/settings.h"
#include "tokens/split.h"

// Where characters come from: a file read through a large buffer, or a text
// held in memory. Neither is set when there is no source.
struct CharSource {
  FILE* file = nullptr;
  // The block the file is read into; left unfilled until read, so that a
  // small file touches only the pages it needs. The bytes read are followed
  // by a NUL byte (the block has room for it), where the matcher of the
  // common forms stops.
  std::unique_ptr<char[]> fileBuffer;
  size_t fileBufferSize = 0;
  size_t filePos = 0, fileLen = 0;
  // Where in the file the block's first byte stands.
  uint64_t blockStart = 0;
  bool fileEnded = false;
  bool fileStarted = false;  // the first block has been read
  int readError = 0;         // the system's error number of a failed read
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

struct TokenReader {
  CharSource source;
  std::string sourceName;
  int32_t lineNumber = 0;

  // The current line without its line end: in the block the source is read
  // into, or in `lineText`. Valid until the next line is read.
  std::string_view line;
  std::string lineText;  // a line that does not lie whole in the block, or was given
  // Where in the source the line's first byte stands (-1 for a line given as
  // a text, such as the rest of an interrupted line), and for a line joined
  // from several physical lines, where the bytes after each join stand: the
  // index in the line and the place in the source, in line order.
  int64_t lineOffset = -1;
  std::vector<std::pair<int32_t, int64_t>> lineJoins;
  bool hasLine = false;      // a line has been read or restored since the last reset
  bool outOfMemory = false;  // a line or its token table could not be held
  bool badByte = false;      // the source holds a NUL byte

  TokenTable table;    // the tokens of the current line
  int32_t cursor = 0;  // number of the token last handed out, 0 before the first

  ReaderSettings settings{};
  SplitTables tables;  // derived from the settings by refreshSettingsTables()
  // A quoted string that a line does not close goes on over the line ends
  // (setQuotesSpanLines).
  bool quotesSpanLines = false;

  SourceFrame* stack = nullptr;
  SourceFrame* freeFrames = nullptr;

  // The buffer skipTo, readReal, readInt and readShort read their token into.
  char ownText[TokenTextSize] = {};
};

// Where the next byte of the source stands, counted from its start.
inline int64_t sourcePosition(const CharSource& s) {
  if (s.file != nullptr) return static_cast<int64_t>(s.blockStart + s.filePos);
  return static_cast<int64_t>(s.textPos);
}

// The line about to be read starts at the source's next byte.
inline void startLineAt(TokenReader& r) {
  r.lineOffset = sourcePosition(r.source);
  r.lineJoins.clear();
}

inline void countLine(TokenReader& r) {
  if (r.lineNumber < INT32_MAX) ++r.lineNumber;
}

#endif  // ORVEX_TOKENS_READER_H_
