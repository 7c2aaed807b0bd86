// Splitting one line into tokens under the reader settings, and classifying
// each token as text, integer or real number. Needs no reader state: safe on
// any thread, each splitting into a token table of its own.
#ifndef ORVEX_TOKENS_SPLIT_H_
#define ORVEX_TOKENS_SPLIT_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "tokens/settings.h"

enum TokenCode : int32_t { EndOfInput = 0, Text = 1, Integer = 2, Real = 3 };

// One entry of the token table: a stretch of the line buffer and its values.
struct Token {
  int32_t start;     // index of the first character in the line buffer
  int32_t length;    // number of characters
  int32_t code;      // TokenCode
  int32_t intValue;  // meaningful for Integer
  float realValue;   // meaningful for Integer and Real
};

// The tokens of a window of one line: entries 1..count of `tokens` (entry 0
// is not used), for each the place in the line where splitting may restart
// to give that token again, and where the next window of the line begins.
// A long line is split a window at a time, so that its table stays small
// whatever the line's length.
struct TokenTable {
  std::vector<Token> tokens;
  std::vector<int32_t> resumeAt;
  int32_t count = 0;
  int32_t splitFrom = -1;  // -1: the table holds the last tokens of the line
};

// A window ends at the first separator after this many new tokens.
constexpr int32_t TokenWindow = 1 << 16;

// Splits `line` under `settings` (with `tables` derived from them) into
// `table` and classifies every token, from the start of the line, or from
// `from` (a splitFrom of the table) behind the `keep` last tokens of the
// window before, which become entries 1..keep. Returns 0; 1 for a line longer
// than MaxLineLength (the table left empty). A shortage of memory goes up to
// the run sequence.
int splitLine(const ReaderSettings& settings, const SplitTables& tables, std::string_view line,
              TokenTable* table, int32_t from = 0, int32_t keep = 0);

// Whether a quoted string is open after `text` when one was open before it
// (`quoted`), as splitLine opens and closes them under `settings`: an
// unescaped quote character opens or closes one, a backslash inside one
// escapes the character after it, and a blank closes one when blanks split
// quoted strings.
bool quoteOpenAfter(const ReaderSettings& settings, std::string_view text, bool quoted);

// Classifies one token text as Text, Integer or Real and gives its values.
// Each part of the number (before the point, after it, the denominator) of
// at most nine digits is converted to float; the part after the point is
// then divided by ten once per digit and added, each step rounded to float
// ("/" divides by the denominator in float too). Longer parts are summed
// exactly and rounded once. A number with an exponent gets the value the
// decimal text spells (a mantissa without digits counts as 1). intValue
// saturates at the 32-bit limits; a Text token has the values 0. All three
// places are required.
void classifyToken(std::string_view text, int32_t* code, int32_t* intValue, float* realValue);

// Reads the commonest form of a number at `p` (a sign, up to nine digits,
// a point and up to nine more) with the values classifyToken gives it, and
// returns where the form ends; null when the bytes at `p` do not begin with
// it, or the numberTiers fast path is off (base/fastpaths.h). Reading stops
// at the first byte that cannot belong to the form (the bytes must end in
// one, such as a NUL byte). For the matcher of the common forms
// (tokens/ahead.h), which reads numbers where they lie.
const char* readCommonNumber(const char* p, int32_t* code, int32_t* intValue, float* realValue);

#endif  // ORVEX_TOKENS_SPLIT_H_
