#include "tokens/cursor.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "base/text.h"
#include "tokens/sources.h"

namespace {

bool hasSource(const TokenReader& r) { return r.source.file != nullptr || r.source.hasText; }

// Copies the token's text into `text`, cut to what the buffer holds.
void copyTokenText(const TokenReader& r, const Token& token, char* text) {
  const int32_t longest = TokenTextSize - 1;
  const int32_t length = token.length < longest ? token.length : longest;
  std::memcpy(text, r.line.data() + token.start, static_cast<size_t>(length));
  text[length] = '\0';
  // A cut quoted text still ends with its closing quote, so that it reads as
  // one quoted string; an escape just before that quote would swallow it.
  if (length < token.length && r.settings.keepQuotes != 0 &&
      r.line[static_cast<size_t>(token.start) + token.length - 1] == r.settings.quoteChar) {
    text[length - 1] = r.settings.quoteChar;
    if (text[length - 2] == '\\') text[length - 2] = ' ';
  }
}

// A value was wanted but no token came: the line ended where the value must
// stand on it, or the input ended.
void noteMissingToken(const char* expected, int32_t stayOnLine) {
  if (stayOnLine != 0) {
    noteReadFailure("expected %s, found the end of the line", expected);
  } else {
    noteExpected(expected, nullptr);
  }
}

// Moves the cursor to the next token, reading further lines as nextToken
// does; the token, or null when none can be given (`code` then as there).
const Token* advance(int32_t* code, int32_t stayOnLine) {
  TokenReader& r = tokenReader();
  if (r.cursor <= r.table.count) ++r.cursor;  // beyond the line it stays beyond
  if (r.settings.statementMode != 0 && r.cursor <= r.table.count) {
    const Token& token = r.table.tokens[static_cast<size_t>(r.cursor)];
    // The ";" counts as read.
    if (token.length == 1 && r.line[static_cast<size_t>(token.start)] == ';') return nullptr;
  }
  while (r.cursor > r.table.count) {
    // A long line is split a window at a time.
    if (splitRestOfLine()) continue;
    if (!hasSource(r)) return nullptr;
    if (r.settings.statementMode != 0 || stayOnLine != 0) return nullptr;
    if (readNextLine() != 0) {
      if (code != nullptr) *code = EndOfInput;
      return nullptr;
    }
    r.cursor = 1;
  }
  return &r.table.tokens[static_cast<size_t>(r.cursor)];
}

}  // namespace

int nextToken(int32_t* code, char* text, int32_t stayOnLine) {
  const Token* token = advance(code, stayOnLine);
  if (token == nullptr) return 1;
  if (code != nullptr) *code = token->code;
  if (text != nullptr) copyTokenText(tokenReader(), *token, text);
  return 0;
}

void unreadToken() {
  TokenReader& r = tokenReader();
  if (r.cursor > 0) --r.cursor;
}

int lastTokenQuoted() {
  const TokenReader& r = tokenReader();
  if (r.cursor < 1 || r.cursor > r.table.count) return 0;
  const Token& token = r.table.tokens[r.cursor];
  const char quote = r.settings.quoteChar;
  if (quote == '\0' || token.start < 1) return 0;
  size_t after = static_cast<size_t>(token.start) + static_cast<size_t>(token.length);
  if (after >= r.line.size()) return 0;
  return r.line[static_cast<size_t>(token.start) - 1] == quote && r.line[after] == quote ? 1 : 0;
}

std::string_view lastTokenWholeText() {
  const TokenReader& r = tokenReader();
  if (r.cursor < 1 || r.cursor > r.table.count) return {};
  const Token& token = r.table.tokens[r.cursor];
  return std::string_view(r.line).substr(static_cast<size_t>(token.start),
                                         static_cast<size_t>(token.length));
}

int64_t lastTokenOffset() {
  const TokenReader& r = tokenReader();
  if (r.cursor < 1 || r.cursor > r.table.count || r.lineOffset < 0) return -1;
  const int32_t start = r.table.tokens[static_cast<size_t>(r.cursor)].start;
  // The bytes after a join stand where that physical line began.
  for (auto join = r.lineJoins.rbegin(); join != r.lineJoins.rend(); ++join) {
    if (join->first <= start) return join->second + (start - join->first);
  }
  return r.lineOffset + start;
}

int takeQuoteCharDeclaration(char* declared) {
  TokenReader& r = tokenReader();
  if (r.cursor < 1 || r.cursor > r.table.count) return 1;
  const Token& token = r.table.tokens[static_cast<size_t>(r.cursor)];
  size_t at = static_cast<size_t>(token.start) + static_cast<size_t>(token.length);
  // A quoted token ends with its closing quote.
  if (lastTokenQuoted() != 0) ++at;
  while (at < r.line.size() && (r.line[at] == ' ' || r.line[at] == '\t')) ++at;
  if (at >= r.line.size()) return 1;
  const char quote = r.line[at];
  ReaderSettings& settings = r.settings;
  if (quote != settings.quoteChar && r.tables.isSeparator[static_cast<unsigned char>(quote)]) {
    return 1;
  }
  std::string rest(r.line.substr(at + 1));
  // The separator text keeps its first character, which only holds its place.
  std::string& separators = settings.separators;
  for (size_t i = 1; i < separators.size(); ++i) {
    if (separators[i] == settings.quoteChar) separators[i] = quote;
  }
  settings.quoteChar = quote;
  refreshSettingsTables();
  splitText(rest);
  *declared = quote;
  return 0;
}

int matchNext(const char* literal, char* text) {
  TokenReader& r = tokenReader();
  char* buffer = text != nullptr ? text : r.ownText;
  int32_t code = EndOfInput;
  if (nextToken(&code, buffer, 0) != 0) return -1;
  return equalsIgnoreCase(buffer, literal != nullptr ? literal : "") ? 0 : 1;
}

int skipTo(const char* literal) {
  TokenReader& r = tokenReader();
  const char* wanted = literal != nullptr ? literal : "";
  int32_t code = EndOfInput;
  while (nextToken(&code, r.ownText, 0) == 0) {
    if (equalsIgnoreCase(r.ownText, wanted)) return 0;
  }
  noteReadFailure("expected \"%s\", found the end of the input", wanted);
  return 1;
}

int skipGroup() {
  // The tokens passed over are the cursor's own: they go to its scratch
  // buffer, never to a reader's token.
  char* text = tokenReader().ownText;
  int64_t depth = 0;
  for (;;) {
    int result = matchNext(")", text);
    if (result == -1) {
      noteExpected("\")\"", nullptr);
      return result;
    }
    if (result == 0) {
      if (depth == 0) return 0;
      --depth;
    } else if (std::strcmp(text, "(") == 0) {
      ++depth;
    }
  }
}

namespace {

// The next token when it is a number (an Integer one with `integer`), read
// straight from the token table; else null, with the reason noted as
// `expected` and, for a token of another kind, its text, copied into the
// cursor's own buffer.
const Token* numberToken(const char* expected, bool integer, int32_t stayOnLine) {
  TokenReader& r = tokenReader();
  const Token* token = advance(nullptr, stayOnLine);
  if (token == nullptr) {
    noteMissingToken(expected, stayOnLine);
    return nullptr;
  }
  if (integer ? token->code != Integer : token->code == Text) {
    copyTokenText(r, *token, r.ownText);
    noteExpected(expected, r.ownText);
    return nullptr;
  }
  return token;
}

}  // namespace

int readReal(float* value, int32_t stayOnLine) {
  const Token* token = numberToken("a number", false, stayOnLine);
  if (token == nullptr) return 1;
  // Integer tokens carry their real value too.
  if (value != nullptr) *value = token->realValue;
  return 0;
}

namespace {

// True when the digits of an Integer token's text spell a number within
// 32 bits. The classification holds a larger one at the nearest limit, so
// only a value at a limit needs the look.
bool fitsInt32(const Token& token, std::string_view text) {
  if (token.intValue != INT32_MAX && token.intValue != INT32_MIN) return true;
  int64_t magnitude = 0;
  bool negative = false, signSeen = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (magnitude <= (int64_t{1} << 40)) magnitude = magnitude * 10 + (c - '0');
    } else if ((c == '-' || c == '+') && !signSeen) {
      negative = c == '-';
      signSeen = true;
    }
  }
  const int64_t whole = negative ? -magnitude : magnitude;
  return whole >= INT32_MIN && whole <= INT32_MAX;
}

// A whole number that does not fit its field fails its read: a layer
// number that wrapped would name another layer.
int refuseOutOfRange(const TokenReader& r, const Token& token) {
  char* text = tokenReader().ownText;
  copyTokenText(r, token, text);
  noteReadFailure("the number \"%.40s\" is out of range", text);
  return 1;
}

}  // namespace

int readInt(int32_t* value, int32_t stayOnLine) {
  const Token* token = numberToken("an integer", true, stayOnLine);
  if (token == nullptr) return 1;
  const TokenReader& r = tokenReader();
  const std::string_view text = std::string_view(r.line).substr(static_cast<size_t>(token->start),
                                                                static_cast<size_t>(token->length));
  if (!fitsInt32(*token, text)) return refuseOutOfRange(r, *token);
  if (value != nullptr) *value = token->intValue;
  return 0;
}

int readShort(int16_t* value) {
  int32_t whole = 0;
  if (readInt(&whole, 0) != 0) return 1;
  if (whole < INT16_MIN || whole > INT16_MAX) {
    const TokenReader& r = tokenReader();
    return refuseOutOfRange(r, r.table.tokens[static_cast<size_t>(r.cursor)]);
  }
  if (value != nullptr) *value = static_cast<int16_t>(whole);
  return 0;
}
