#include "writer/frame.h"

#include "reader/design.h"

namespace {
// The open wrapped list: the length of its line so far and the indent of
// its continuation lines.
int16_t listColumn = 0;
int16_t listIndent = 0;
}  // namespace

int writeDesignFile(const char*, const char*) { return 1; }
int writeParserSection() { return 0; }
int writeResolutionSection() { return 0; }

void writeListHead(std::string_view head) {
  listColumn = static_cast<int16_t>(head.size());
  listIndent = listColumn;
  outWrite(head);
}

void writeListItem(std::string_view item) {
  int column = listColumn + static_cast<int>(item.size()) + 1;
  if (column > 75) {
    outChar('\n');
    for (int i = 0; i < listIndent; ++i) outChar(' ');
    column = listIndent + static_cast<int>(item.size()) + 1;
  }
  listColumn = static_cast<int16_t>(column);
  outChar(' ');
  outWrite(item);
}

std::string substituteNameChars(std::string_view name) {
  std::string text(name);
  for (char& c : text) {
    if (c == ' ') c = '\x1f';
    else if (c == '\'') c = '\x1e';
  }
  return text;
}

std::string quoteName(std::string_view name) {
  std::string text = substituteNameChars(name);
  if (text.find_first_of("()") != std::string::npos) return "'" + text + "'";
  return text;
}
