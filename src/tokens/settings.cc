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
}
