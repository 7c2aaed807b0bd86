// The token cursor: hands out one token at a time, reading further lines as
// needed, and the expectations and skips every section reader is built on.
// Each operation moves the one token reader: REQUIRES one thread at a time
// (tokens/reader.h).
#ifndef ORVEX_TOKENS_CURSOR_H_
#define ORVEX_TOKENS_CURSOR_H_

#include <cstdint>
#include <string_view>

#include "tokens/settings.h"
#include "tokens/split.h"

// Gives the next token's code and text (cut to 1023 characters), reading
// further lines unless `stayOnLine` or the statement mode is set. Non-zero
// when no token can be given; `text` then keeps what it held, and `code` is
// EndOfInput when a further line could not be read.
int nextToken(int32_t* code, char* text, int32_t stayOnLine);
// Steps back one token within the current line (never before its first).
void unreadToken();
// 1 when the token last handed out stood between quote characters in the
// line, so that a quoted "(" can be told from the parenthesis that opens a
// group; 0 otherwise.
int lastTokenQuoted();
// The whole text of the token last handed out, as it stands in the line (not
// cut to 1023 characters); empty when no token of the line was handed out.
// Valid until the next line is read.
std::string_view lastTokenWholeText();
// Where the token last handed out begins in the current source: the number
// of bytes of the source before its first byte (its opening quote left
// out), the source's line ends and joined lines counted as they stand.
// -1 when no token of the line was handed out, or the line was given as a
// text (the rest of an interrupted line) rather than read from the source.
int64_t lastTokenOffset();
// For a group that declares the quote character, as (string_quote ") does:
// takes the first byte after the blanks that follow the token last handed
// out, on its line, as the quote character (in the separator text too, in
// place of the one before), and splits the rest of the line after it again
// under the new settings, so that the declared byte itself opens no quoted
// string. 0 and the byte in `declared`; 1, with nothing changed, when the
// line holds nothing more, or the byte is a separator.
int takeQuoteCharDeclaration(char* declared);

// 0 when the next token equals `literal` ignoring case, 1 when it differs,
// -1 when no token is left. The token is consumed in every case.
int matchNext(const char* literal, char* text);
// Reads tokens until one equals `literal` ignoring case: 0 found, 1 not.
int skipTo(const char* literal);
// Consumes the rest of the current group through its matching ")".
int skipGroup();
// The next token's real value (an Integer token counts too): 0, or 1 when
// no token is left or it is Text. The token is consumed either way.
int readReal(float* value, int32_t stayOnLine);
// The next token's integer value: 0, or 1 unless it is an Integer token
// whose value fits 32 bits (`the number "TEXT" is out of range` otherwise).
int readInt(int32_t* value, int32_t stayOnLine);
// Like readInt on any line, for a 16-bit field: a number beyond -32768 to
// 32767 is out of range too.
int readShort(int16_t* value);

#endif  // ORVEX_TOKENS_CURSOR_H_
