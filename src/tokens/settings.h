// How lines are split into tokens: the reader settings of a source and the
// byte tables derived from them.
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

// What one byte does to the one-pass scanner outside a quoted string.
enum ScanClass : uint8_t {
  ScanPlain,      // extends the token
  ScanBlank,      // ends the token
  ScanSeparator,  // ends the token and forms one of its own
  ScanQuote,      // opens a quoted string
  ScanLineEnd,    // a line feed (in the read block only)
  ScanReturn,     // a carriage return (in the read block only): a line end before a line feed
  ScanStop,       // anything the scanner leaves to the general splitter
};

// Derived from the settings for the splitter: bytes that form tokens of their
// own, bytes that begin a two-character operator, and the bytes that can only
// extend the current token, outside and inside a quoted string.
//
// When the settings are ones the one-pass scanner handles (no operators,
// quote characters dropped from the token text, blanks not splitting a
// quoted string), the scanner's byte classes are set: for a line in the read
// block (where a line feed ends the line and a backslash, a carriage return
// and a NUL byte need the general line reading) and for a line already read;
// inside a quoted string the scanner stops at the bytes marked in the
// `stopsQuoted` tables. `scan` is set with them unless the lineScanner fast
// path is off (base/fastpaths.h).
struct SplitTables {
  std::array<bool, 256> isSeparator{};
  std::array<bool, 256> startsOperator{};
  std::array<bool, 256> plain{};
  std::array<bool, 256> plainQuoted{};
  bool scan = false;
  // Set with the scanner's byte classes when a blank, "(", ")" and the quote
  // character '"' split as the input format has them and every letter,
  // digit, point and sign is plain, so that a line of a common form can be
  // matched on its bytes (tokens/ahead.h).
  bool wholeLines = false;
  std::array<uint8_t, 256> blockClass{};
  std::array<uint8_t, 256> lineClass{};
  std::array<bool, 256> blockStopsQuoted{};
  std::array<bool, 256> lineStopsQuoted{};
};

// Fills `tables` from `settings`; the first character of the separator text
// only holds its place, and the operators end at the first empty one.
void deriveSplitTables(const ReaderSettings& settings, SplitTables* tables);

#endif  // ORVEX_TOKENS_SETTINGS_H_
