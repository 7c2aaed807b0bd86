// The source stack of the token reader: pushing and resuming sources,
// installing settings, and line reading with continuation, comment lines and
// line counting.
#ifndef ORVEX_TOKENS_SOURCES_H_
#define ORVEX_TOKENS_SOURCES_H_

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "base/platform.h"
#include "tokens/reader.h"

// The one token reader of the program (nothing reads it before main starts).
// REQUIRES: one thread at a time (tokens/reader.h).
extern TokenReader tokenReaderState;
inline TokenReader& tokenReader() { return tokenReaderState; }
// Closes every source and starts a fresh reader (tests, the benchmark).
void resetTokenReader();

// Opens `path` and pushes it with the file defaults; CannotOpenFile with the
// system's reason, and 1, when it cannot be opened or is a directory (errno
// then holds the reason).
int pushFileSource(const char* path);
// Pushes the open file `file` under the name `name` with the file defaults,
// as pushFileSource does once the file is open; the file is closed when the
// source is popped.
void pushOpenedFile(const char* name, FILE* file);
// Interrupts the current source and makes `file` or a copy of `text` current
// (an empty text when both are null). The interrupted source is saved only
// when there is one. Returns 0; a shortage of memory goes up to the run
// sequence and leaves the reader as it was.
int pushSource(const char* name, FILE* file, const char* text, const char* separators);
// 0 when a saved source was resumed, -1 when nothing was saved, 1 with no source.
int popSource();
// A null separator text is empty; a null operator array, or a null entry, ends
// the operators.
void setReaderSettings(int32_t statementMode, int32_t blanksSplitQuoted, int32_t keepQuotes,
                       char quoteChar, char commentChar, const char* separators,
                       const char* const* operators);
// From the next line read on, a quoted string that its line does not close
// goes on over the line ends (each one stays in the string, and every line
// is counted) until its closing quote; a line that begins with the comment
// character outside such a string is still a comment. Off in a fresh reader.
void setQuotesSpanLines(bool on);

// Reads lines until one gives at least one token; 0 then, 1 otherwise.
// A line that cannot be held (MemoryShortage), a NUL byte or a failed read
// (`cannot read NAME (REASON)`; its reason noted)
// fails the source: no further line is given until it is popped, and
// readerFailed() tells the end of the input from that failure.
int readNextLine();
// True when the current source failed rather than ended.
bool readerFailed();
// When the token table holds a window of a longer line: splits the line's
// next window behind the last tokens of this one and puts the cursor on its
// first new token; true then, false at the end of the line.
bool splitRestOfLine();
// The next byte 0..255 of the current source, or -1. A carriage return just
// before a line feed is dropped.
int readChar();

const char* currentSourceName();
// The identity of the current source's file (unknown for a text source).
FileIdentity currentSourceIdentity();
int32_t currentLineNumber();

// The reason line and the abort line (ReadingAborted) of a failed read, both
// naming the current source and its line; `nameIfNone` is named instead
// when no source could be opened.
void logReadingAborted(const char* nameIfNone);

// Recomputes the splitter's byte tables after the settings changed.
void refreshSettingsTables();

// Copies `text` into the line buffer and splits it (a shortage of memory
// goes up to the run sequence).
void splitText(std::string_view text);

#endif  // ORVEX_TOKENS_SOURCES_H_
