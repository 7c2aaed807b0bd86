#include "tokens/settings.h"

#include "base/fastpaths.h"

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

  // The scanner takes no operator, no kept quote and no blank that splits a
  // quoted string; a quote character that is also a line byte or the escape
  // is left to the general splitter too. Its byte classes are derived all
  // the same: the common forms read lines by them.
  const char quote = settings.quoteChar;
  const bool scannable = settings.operators[0].empty() && settings.keepQuotes == 0 &&
                         settings.blanksSplitQuoted == 0 && quote != '\\' && quote != '\n' &&
                         quote != '\r';
  tables->scan = scannable && fastPaths().lineScanner;
  for (size_t c = 0; c < 256; ++c) {
    ScanClass line = ScanPlain;
    if (quote != '\0' && c == static_cast<unsigned char>(quote)) {
      line = ScanQuote;
    } else if (c == ' ' || c == '\t') {
      line = ScanBlank;
    } else if (tables->startsOperator[c]) {
      line = ScanStop;
    } else if (tables->isSeparator[c]) {
      line = ScanSeparator;
    }
    tables->lineClass[c] = line;
    tables->lineStopsQuoted[c] = !tables->plainQuoted[c];
    tables->blockClass[c] = line;
    tables->blockStopsQuoted[c] = !tables->plainQuoted[c];
  }
  // In the read block the line end, a continuation or a carriage return and
  // the NUL byte (also the mark behind the last byte read) need a look.
  tables->blockClass['\n'] = ScanLineEnd;
  tables->blockClass['\r'] = ScanReturn;
  tables->blockClass['\\'] = ScanStop;
  tables->blockClass['\0'] = ScanStop;
  for (unsigned char c : {'\n', '\r', '\\', '\0'}) tables->blockStopsQuoted[c] = true;

  bool formatBytes =
      scannable && tables->blockClass[' '] == ScanBlank && tables->blockClass['\t'] == ScanBlank &&
      tables->blockClass['('] == ScanSeparator && tables->blockClass[')'] == ScanSeparator &&
      tables->blockClass['"'] == ScanQuote && settings.commentChar != '(' &&
      settings.commentChar != ' ' && settings.commentChar != '\t';
  for (unsigned c = 0; c < 128 && formatBytes; ++c) {
    const bool letterOrDigit =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool inNumbers = c == '.' || c == '-' || c == '+';
    if ((letterOrDigit || inNumbers) && tables->blockClass[c] != ScanPlain) formatBytes = false;
  }
  tables->wholeLines = formatBytes;
}
