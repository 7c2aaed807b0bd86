#include "tokens/split.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "base/messages.h"
#include "base/numbers.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Adds one token to the table; false when the table cannot grow.
bool addToken(TokenTable& t, int32_t start, int32_t length, int32_t resume) {
  try {
    t.tokens.push_back(Token{start, length, Text, 0, 0.0f});
    t.resumeAt.push_back(resume);
  } catch (const std::bad_alloc&) {
    logMessage(1, nullptr, nullptr, static_cast<long>((t.tokens.size() + 1) * sizeof(Token)));
    return false;
  }
  ++t.count;
  return true;
}

// True when an operator begins at `i`; `c` is line[i] and begins at least one.
bool operatorAt(const ReaderSettings& s, std::string_view line, size_t i, char c) {
  if (i + 1 >= line.size()) return false;
  for (const std::string& op : s.operators) {
    if (op.empty()) break;
    char second = op.size() > 1 ? op[1] : '\0';
    if (op[0] == c && line[i + 1] == second) return true;
  }
  return false;
}

// First pass: finds where every token of the line starts and how long it is.
// False when the token table could not hold them all.
bool findTokens(const ReaderSettings& s, const SplitTables& tables, std::string_view line,
                TokenTable& t) {
  const int32_t size = static_cast<int32_t>(line.size());
  const bool hasQuote = s.quoteChar != '\0';
  int32_t run = 0;      // characters counted into the open token, 0 when none is open
  bool quoted = false;  // inside a quoted string
  bool open = false;    // a token has been opened for the current run
  int32_t resetAt = 0;  // where the splitting state was last fresh (after a separator)
  for (int32_t i = 0; i < size; ++i) {
    char c = line[i];
    const int32_t at = i;
    bool escaped = false;
    bool separator = false;
    bool isOperator = false;
    // Inside quotes a backslash keeps the next character from closing the string.
    if (c == '\\' && quoted && i + 1 < size) {
      ++run;
      ++i;
      c = line[i];
      escaped = true;
    }
    const bool isQuote = hasQuote && c == s.quoteChar && !escaped;
    if (isQuote) {
      quoted = !quoted;
    } else if (quoted) {
      separator = isBlank(c) && s.blanksSplitQuoted != 0;
    } else if (isBlank(c)) {
      separator = true;
    } else if (tables.startsOperator[static_cast<unsigned char>(c)]) {
      // A character that begins an operator is never a plain separator.
      isOperator = operatorAt(s, line, static_cast<size_t>(i), c);
      separator = isOperator;
    } else {
      separator = tables.isSeparator[static_cast<unsigned char>(c)];
    }

    if (!separator) {
      if (isQuote && s.keepQuotes == 0) continue;  // dropped: neither opens nor extends
      ++run;
      // A run opens its token at its first counted character; an escape that
      // opens a token starts it at the backslash.
      if (!open) {
        if (!addToken(t, escaped ? at : i, 1, resetAt)) return false;
        open = true;
      } else {
        t.tokens.back().length = run;
      }
      continue;
    }

    run = 0;
    quoted = false;
    open = false;
    if (isOperator) {
      if (!addToken(t, i, 2, i)) return false;
      ++i;  // the operator's second character
    } else if (!isBlank(c)) {
      if (!addToken(t, i, 1, i)) return false;
    }
    resetAt = i + 1;
  }
  return true;
}

// The digits of one part of a number. Digits that no longer fit 64 bits are
// counted in `dropped`: they scale an integer part and are below any float's
// precision in a fraction.
struct DigitRun {
  uint64_t value = 0;
  int64_t digits = 0;
  int64_t dropped = 0;
  int sign = 0;  // 0 none, 1 plus, -1 minus
};

constexpr uint64_t DigitLimit = (std::numeric_limits<uint64_t>::max() - 9) / 10;
// Beyond this the integer value is far outside 32 bits and stays where it is.
constexpr int64_t IntegerLimit = int64_t{1} << 40;

void addDigit(DigitRun& run, int digit) {
  ++run.digits;
  if (run.dropped == 0 && run.value <= DigitLimit) {
    run.value = run.value * 10 + static_cast<uint64_t>(digit);
  } else {
    ++run.dropped;
  }
}

double wholeValue(const DigitRun& run) {
  double value = static_cast<double>(run.value);
  if (run.dropped > 0) value *= std::pow(10.0, static_cast<double>(run.dropped));
  return value;
}

// The decimal number an exponent token spells, read in double precision. A
// mantissa without digits counts as 1.
double exponentValue(std::string_view text) {
  std::string spelled;
  try {
    std::string exponent;
    bool inExponent = false, afterPoint = false, hasMantissaDigit = false;
    char mantissaSign = '+', exponentSign = '+';
    std::string mantissa;
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        if (inExponent) {
          exponent.push_back(c);
        } else {
          mantissa.push_back(c);
          hasMantissaDigit = true;
        }
      } else if (c == '+' || c == '-') {
        (inExponent ? exponentSign : mantissaSign) = c;
      } else if (c == '.') {
        if (!afterPoint) mantissa.push_back('.');
        afterPoint = true;
      } else if (c == 'e' || c == 'E') {
        inExponent = true;
      }
      // Blanks and a "/" that was passed over add nothing.
    }
    spelled.push_back(mantissaSign);
    spelled += hasMantissaDigit ? mantissa : std::string("1");
    spelled.push_back('e');
    spelled.push_back(exponentSign);
    spelled += exponent.empty() ? std::string("0") : exponent;
  } catch (const std::bad_alloc&) {
    logMessage(1, nullptr, nullptr, static_cast<long>(text.size() + 8));
    return 0.0;
  }
  return std::strtod(spelled.c_str(), nullptr);
}

}  // namespace

int splitLine(const ReaderSettings& settings, const SplitTables& tables, std::string_view line,
              TokenTable* table) {
  TokenTable& t = *table;
  t.count = 0;
  t.tokens.clear();
  t.resumeAt.clear();
  bool held = line.size() <= MaxLineLength;
  if (held) {
    try {
      t.tokens.push_back(Token{});  // entry 0 is not used
      t.resumeAt.push_back(0);
    } catch (const std::bad_alloc&) {
      held = false;
    }
  }
  if (!held || !findTokens(settings, tables, line, t)) {
    t.count = 0;
    return 1;
  }
  for (int32_t i = 1; i <= t.count; ++i) {
    Token& token = t.tokens[static_cast<size_t>(i)];
    classifyToken(line.substr(static_cast<size_t>(token.start), static_cast<size_t>(token.length)),
                  &token.code, &token.intValue, &token.realValue);
  }
  return 0;
}

void classifyToken(std::string_view text, int32_t* code, int32_t* intValue, float* realValue) {
  DigitRun parts[4];    // 1 before the point, 2 after it, 3 exponent or denominator
  int64_t integer = 0;  // the digits of parts 1 and 2 together
  int part = 1;
  bool denominator = false;
  int32_t result = Integer;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      int digit = c - '0';
      addDigit(parts[part], digit);
      if (part <= 2 && integer <= IntegerLimit) integer = integer * 10 + digit;
    } else if (c == ' ') {
      // blanks inside a quoted number are passed over
    } else if (c == '+' || c == '-') {
      DigitRun& current = parts[part];
      if ((part == 1 || part == 3) && current.digits == 0 && current.sign == 0) {
        current.sign = c == '-' ? -1 : 1;
      } else {
        result = Text;
      }
    } else if (c == '.') {
      if (part == 1) {
        part = 2;
      } else {
        result = Text;
      }
    } else if (c == '/') {
      if (parts[1].value != 0 && result != Text) {
        if (part == 3) {
          result = Text;
        } else {
          part = 3;
          denominator = true;
        }
      }
    } else if (c == 'e' || c == 'E') {
      if (part == 3) {
        result = Text;
      } else {
        // A bare exponent marker stands for a mantissa of 1.
        if (part == 1 && parts[1].digits == 0) {
          parts[1].value = 1;
          integer = 1;
        }
        part = 3;
        denominator = false;
      }
    } else {
      result = Text;
    }
  }

  if (parts[1].sign < 0) integer = -integer;
  float real = 0.0f;
  if (result != Text) {
    if (part >= 2) result = Real;
    // Each division by ten and the sum are rounded to float, as the digits
    // of a coordinate are taken in one at a time.
    float fraction = 0.0f;
    int64_t fractionDigits = parts[2].digits - parts[2].dropped;
    if (fractionDigits > 0) {
      fraction = toFloat(static_cast<double>(parts[2].value) / 10.0);
      for (int64_t k = 1; k < fractionDigits; ++k) fraction = fraction / 10.0f;
    }
    real = toFloat(wholeValue(parts[1]) + static_cast<double>(fraction));
    if (parts[1].sign < 0) real = -real;
  }
  if (part == 3 && denominator) {
    double divisor = wholeValue(parts[3]);
    if (divisor != 0.0) real = toFloat(static_cast<double>(real) / divisor);
    if (parts[3].sign < 0) {
      real = -real;
      integer = -integer;
    }
  }
  if (part == 3 && !denominator && result != Text) real = toFloat(exponentValue(text));
  if (result == Text) real = 0.0f;

  if (integer > std::numeric_limits<int32_t>::max()) integer = std::numeric_limits<int32_t>::max();
  if (integer < std::numeric_limits<int32_t>::min()) integer = std::numeric_limits<int32_t>::min();
  *code = result;
  *intValue = static_cast<int32_t>(integer);
  *realValue = real;
}
