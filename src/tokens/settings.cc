#include "tokens/settings.h"

void deriveSplitTables(const ReaderSettings& settings, SplitTables* tables) {
  tables->isSeparator.fill(false);
  tables->startsOperator.fill(false);
  const std::string& separators = settings.separators;
  for (size_t i = 1; i < separators.size(); ++i) {
    tables->isSeparator[static_cast<unsigned char>(separators[i])] = true;
  }
  for (const std::string& op : settings.operators) {
    if (op.empty()) break;
    tables->startsOperator[static_cast<unsigned char>(op[0])] = true;
  }
  // Outside quotes a byte extends the token unless it is the quote
  // character, a blank, the start of an operator or a separator; inside them
  // unless it is the quote character, the backslash of an escape, or a blank
  // that still splits.
  for (size_t c = 0; c < 256; ++c) {
    const bool quote =
        settings.quoteChar != '\0' && c == static_cast<unsigned char>(settings.quoteChar);
    const bool blank = c == ' ' || c == '\t';
    tables->plain[c] = !quote && !blank && !tables->startsOperator[c] && !tables->isSeparator[c];
    tables->plainQuoted[c] = !quote && c != '\\' && !(blank && settings.blanksSplitQuoted != 0);
  }

  // Lines of the common forms (tokens/ahead.h) are matched on their bytes
  // under settings that split as the board format does: no operators, quote
  // characters dropped from the token text, blanks that do not split a
  // quoted string, the double quote as the quote character, "(" and ")"
  // tokens of their own, every letter, digit, point and sign plain, and a
  // comment character no line of a form begins with.
  const char comment = settings.commentChar;
  bool formatBytes = settings.operators[0].empty() && settings.keepQuotes == 0 &&
                     settings.blanksSplitQuoted == 0 && settings.quoteChar == '"' &&
                     tables->isSeparator['('] && tables->isSeparator[')'] && comment != '(' &&
                     comment != ' ' && comment != '\t';
  for (unsigned c = 0; c < 128 && formatBytes; ++c) {
    const bool letterOrDigit =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool inNumbers = c == '.' || c == '-' || c == '+';
    if ((letterOrDigit || inNumbers) && !tables->plain[c]) formatBytes = false;
  }
  tables->wholeLines = formatBytes;
  // In the read block the line end, a carriage return, the backslash of a
  // continuation and the NUL byte (also the mark behind the last byte read)
  // need the line reading.
  for (size_t c = 0; c < 256; ++c) {
    const bool lineByte = c == '\n' || c == '\r' || c == '\\' || c == '\0';
    tables->blockPlain[c] = tables->plain[c] && !lineByte;
    tables->blockPlainQuoted[c] = tables->plainQuoted[c] && !lineByte;
  }
}
