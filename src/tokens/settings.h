// How lines are split into tokens: the reader settings of a source and the
// byte tables derived from them. Plain records and a pure derivation: safe
// on any thread.
#ifndef ORVEX_TOKENS_SETTINGS_H_
#define ORVEX_TOKENS_SETTINGS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Every token text handed out fits this buffer (1023 characters and an end mark).
constexpr int TokenTextSize = 1024;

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

// Derived from the settings for the splitter: bytes that form tokens of their
// own, bytes that begin a two-character operator, and the bytes that can only
// extend the current token, outside and inside a quoted string.
struct SplitTables {
  std::array<bool, 256> isSeparator{};
  std::array<bool, 256> startsOperator{};
  std::array<bool, 256> plain{};
  std::array<bool, 256> plainQuoted{};
  // Set when a line of a common form can be matched on its bytes where it
  // lies in the block read from the source (tokens/ahead.h): the settings
  // split as the board format does. The bytes that extend a token there,
  // outside a quoted string and inside one, are the plain ones but for the
  // line end, the carriage return, the backslash and the NUL byte.
  bool wholeLines = false;
  std::array<bool, 256> blockPlain{};
  std::array<bool, 256> blockPlainQuoted{};
};

// Fills `tables` from `settings`; the first character of the separator text
// only holds its place, and the operators end at the first empty one.
void deriveSplitTables(const ReaderSettings& settings, SplitTables* tables);

#endif  // ORVEX_TOKENS_SETTINGS_H_
