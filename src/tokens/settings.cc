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
}
