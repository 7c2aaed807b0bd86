#include "tokens/split.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "base/fastpaths.h"
#include "base/messages.h"
#include "base/numbers.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} <= 9; }
uint32_t digitOf(char c) {
  return static_cast<uint32_t>(static_cast<unsigned char>(c) - unsigned{'0'});
}

// Makes room for more entries (a shortage of memory goes up to the run
// sequence). The entries are kept from line to line, so a line costs no
// allocation once the table has grown to its token count.
void growTable(TokenTable& t) {
  const size_t wanted = std::max<size_t>(t.tokens.size() * 2, 257);
  t.tokens.resize(wanted);
  t.resumeAt.resize(wanted);
}

// Adds one token to the table.
inline void addToken(TokenTable& t, int32_t start, int32_t length, int32_t resume) {
  const size_t index = static_cast<size_t>(t.count) + 1;
  if (index >= t.tokens.size()) growTable(t);
  t.tokens[index] = Token{start, length, Text, 0, 0.0f};
  t.resumeAt[index] = resume;
  t.count = static_cast<int32_t>(index);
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
void findTokens(const ReaderSettings& s, const SplitTables& tables, std::string_view line,
                int32_t from, TokenTable& t) {
  const int32_t size = static_cast<int32_t>(line.size());
  const bool hasQuote = s.quoteChar != '\0';
  const int32_t windowEnd = t.count + TokenWindow;
  int32_t run = 0;         // characters counted into the open token, 0 when none is open
  bool quoted = false;     // inside a quoted string
  bool open = false;       // a token has been opened for the current run
  int32_t resetAt = from;  // where the splitting state was last fresh (after a separator)
  t.splitFrom = -1;
  for (int32_t i = from; i < size; ++i) {
    char c = line[i];
    // A run of bytes that can only extend the current token (the most of
    // every line) is taken in one step.
    const auto& plain = quoted ? tables.plainQuoted : tables.plain;
    if (plain[static_cast<unsigned char>(c)]) {
      int32_t end = i + 1;
      while (end < size && plain[static_cast<unsigned char>(line[end])]) ++end;
      run += end - i;
      if (!open) {
        addToken(t, i, run, resetAt);
        open = true;
      } else {
        t.tokens[static_cast<size_t>(t.count)].length = run;
      }
      i = end - 1;
      continue;
    }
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
        addToken(t, escaped ? at : i, 1, resetAt);
        open = true;
      } else {
        t.tokens[static_cast<size_t>(t.count)].length = run;
      }
      continue;
    }

    run = 0;
    quoted = false;
    open = false;
    if (isOperator) {
      addToken(t, i, 2, i);
      ++i;  // the operator's second character
    } else if (!isBlank(c)) {
      addToken(t, i, 1, i);
    }
    resetAt = i + 1;
    // After a separator the splitting state is fresh: the window can end here.
    if (t.count >= windowEnd && resetAt < size) {
      t.splitFrom = resetAt;
      return;
    }
  }
}

}  // namespace

bool quoteOpenAfter(const ReaderSettings& settings, std::string_view text, bool quoted) {
  if (settings.quoteChar == '\0') return false;
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    char c = text[i];
    bool escaped = false;
    if (c == '\\' && quoted && i + 1 < size) {
      ++i;
      c = text[i];
      escaped = true;
    }
    if (c == settings.quoteChar && !escaped) {
      quoted = !quoted;
    } else if (quoted && isBlank(c) && settings.blanksSplitQuoted != 0) {
      quoted = false;
    }
  }
  return quoted;
}

namespace {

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
// Parts of up to this many digits fit 32 bits and are converted to float as they are.
constexpr int64_t ShortPart = 9;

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
  {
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
  }
  return std::strtod(spelled.c_str(), nullptr);
}

// True when a token beginning with `c` can be a number: any other first
// byte makes it Text.
constexpr std::array<bool, 256> startsNumber = [] {
  std::array<bool, 256> table{};
  for (unsigned char c = '0'; c <= '9'; ++c) table[c] = true;
  for (unsigned char c : {'+', '-', '.', '/', 'e', 'E', ' '}) table[c] = true;
  return table;
}();
bool mayBeNumber(char c) { return startsNumber[static_cast<unsigned char>(c)]; }

// The general classification: any number of digits, exponents. A part of at
// most nine digits is taken as a float first, as the short path does; a
// longer one is summed exactly and rounded once.
void classifyAnyToken(std::string_view text, int32_t* code, int32_t* intValue, float* realValue) {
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
    if (parts[2].digits > 0 && parts[2].digits <= ShortPart) {
      fraction = static_cast<float>(parts[2].value);
      for (int64_t k = 0; k < fractionDigits; ++k) fraction = fraction / 10.0f;
    } else if (fractionDigits > 0) {
      fraction = toFloat(static_cast<double>(parts[2].value) / 10.0);
      for (int64_t k = 1; k < fractionDigits; ++k) fraction = fraction / 10.0f;
    }
    if (parts[1].digits <= ShortPart) {
      real = static_cast<float>(parts[1].value) + fraction;
    } else {
      real = toFloat(wholeValue(parts[1]) + static_cast<double>(fraction));
    }
    if (parts[1].sign < 0) real = -real;
  }
  if (part == 3 && denominator) {
    if (parts[3].digits <= ShortPart) {
      if (parts[3].value != 0) real = real / static_cast<float>(parts[3].value);
    } else {
      double divisor = wholeValue(parts[3]);
      if (divisor != 0.0) real = toFloat(static_cast<double>(real) / divisor);
    }
    if (parts[3].sign < 0) {
      real = -real;
      integer = -integer;
    }
  }
  if (part == 3 && !denominator && result != Text) real = toFloat(exponentValue(text));
  if (result == Text) {
    real = 0.0f;
    integer = 0;
  }

  if (integer > std::numeric_limits<int32_t>::max()) integer = std::numeric_limits<int32_t>::max();
  if (integer < std::numeric_limits<int32_t>::min()) integer = std::numeric_limits<int32_t>::min();
  *code = result;
  *intValue = static_cast<int32_t>(integer);
  *realValue = real;
}

// Reads the common form of a number from `p`: a sign, up to nine digits and
// a fraction of up to nine digits, with the values classifyToken gives it.
// Returns where the form ends (it may go on with more of the token), or null
// when the token does not begin with it. Reading stops at `end`, or, when
// `end` is null, at the first byte that cannot belong to the form.
inline const char* readShortNumber(const char* p, const char* end, Token& token) {
  if (!fastPaths().numberTiers) return nullptr;
  const auto more = [end](const char* q) { return end == nullptr || q != end; };
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* const digits = p;
  uint32_t whole = 0;
  while (more(p) && isDigit(*p) && p - digits < ShortPart) whole = whole * 10 + digitOf(*p++);
  if (p == digits || (more(p) && isDigit(*p))) return nullptr;
  int64_t integer = whole;
  if (!more(p) || *p != '.') {
    const float real = static_cast<float>(whole);
    token.code = Integer;
    token.intValue = static_cast<int32_t>(negative ? -integer : integer);
    token.realValue = negative ? -real : real;
    return p;
  }
  const char* const fractionDigits = ++p;
  uint32_t part = 0;
  while (more(p) && isDigit(*p) && p - fractionDigits < ShortPart) {
    const uint32_t digit = digitOf(*p++);
    part = part * 10 + digit;
    integer = integer * 10 + digit;
  }
  // Each division by ten and the sum are rounded to float.
  float fraction = static_cast<float>(part);
  for (ptrdiff_t k = p - fractionDigits; k > 0; --k) fraction = fraction / 10.0f;
  float real = static_cast<float>(whole) + fraction;
  if (negative) {
    real = -real;
    integer = -integer;
  }
  token.code = Real;
  token.intValue = static_cast<int32_t>(std::clamp<int64_t>(
      integer, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  token.realValue = real;
  return p;
}

}  // namespace

int splitLine(const ReaderSettings& settings, const SplitTables& tables, std::string_view line,
              TokenTable* table, int32_t from, int32_t keep) {
  TokenTable& t = *table;
  keep = std::clamp(keep, 0, from > 0 ? t.count : 0);
  // The kept tokens move to the front; the table never needs more room
  // than one window and the few tokens kept from the window before.
  if (keep > 0) {
    std::copy(t.tokens.begin() + (t.count - keep + 1), t.tokens.begin() + (t.count + 1),
              t.tokens.begin() + 1);
    std::copy(t.resumeAt.begin() + (t.count - keep + 1), t.resumeAt.begin() + (t.count + 1),
              t.resumeAt.begin() + 1);
  }
  t.count = keep;
  t.splitFrom = -1;
  if (line.size() > MaxLineLength) {
    t.count = 0;
    return 1;
  }
  findTokens(settings, tables, line, from, t);
  for (int32_t i = keep + 1; i <= t.count; ++i) {
    Token& token = t.tokens[static_cast<size_t>(i)];
    // Most tokens are words and parentheses: their first byte already says
    // that they are Text, which they are from the start.
    if (!mayBeNumber(line[static_cast<size_t>(token.start)])) continue;
    classifyToken(line.substr(static_cast<size_t>(token.start), static_cast<size_t>(token.length)),
                  &token.code, &token.intValue, &token.realValue);
  }
  return 0;
}

const char* readCommonNumber(const char* p, int32_t* code, int32_t* intValue, float* realValue) {
  Token token{};
  const char* end = readShortNumber(p, nullptr, token);
  if (end != nullptr) {
    *code = token.code;
    *intValue = token.intValue;
    *realValue = token.realValue;
  }
  return end;
}

void classifyToken(std::string_view text, int32_t* code, int32_t* intValue, float* realValue) {
  // The commonest numbers, read in one pass.
  if (!text.empty() && mayBeNumber(text[0])) {
    Token token{};
    const char* const end = text.data() + text.size();
    if (readShortNumber(text.data(), end, token) == end) {
      *code = token.code;
      *intValue = token.intValue;
      *realValue = token.realValue;
      return;
    }
  }
  classifyAnyToken(text, code, intValue, realValue);
}
