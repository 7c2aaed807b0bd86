// Splitting the current line into tokens and classifying each token as
// text, integer or real number.
#ifndef ORVEX_TOKENS_SPLIT_H_
#define ORVEX_TOKENS_SPLIT_H_

#include <cstdint>
#include <string_view>

enum TokenCode : int32_t { EndOfInput = 0, Text = 1, Integer = 2, Real = 3 };

// One entry of the token table: a stretch of the line buffer and its values.
struct Token {
  int32_t start;     // index of the first character in the line buffer
  int32_t length;    // number of characters
  int32_t code;      // TokenCode
  int32_t intValue;  // meaningful for Integer
  float realValue;   // meaningful for Integer and Real
};

// Splits the token reader's line buffer under its current settings into the
// token table (entries 1..count) and classifies every token. Sets the token
// count and the cursor to 0 first.
void splitLine();

// Copies `text` into the line buffer and splits it. When the line or its
// tokens cannot be held, the table is left empty and the reader gives no
// further line.
void splitText(std::string_view text);

// Classifies one token text as Text, Integer or Real and gives its values.
// Digits before and after a point are taken one at a time, each division by
// ten and the sum rounded to float; "/" introduces a denominator and "e" an
// exponent. A number with an exponent gets the value the decimal text spells
// (a mantissa without digits counts as 1). intValue saturates at the 32-bit
// limits; a Text token has the real value 0. All three places are required.
void classifyToken(std::string_view text, int32_t* code, int32_t* intValue, float* realValue);

#endif  // ORVEX_TOKENS_SPLIT_H_
