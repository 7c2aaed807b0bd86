#include "writer/lists.h"

#include <cstdint>

#include "writer/output.h"

namespace {

// The open wrapped list: the length of its line so far and the indent of
// its continuation lines. A thread that formats part of a section has its
// own.
struct ListState {
  int16_t column = 0;
  int16_t indent = 0;
};
thread_local ListState list;

}  // namespace

void writeListHead(std::string_view head) {
  list.column = static_cast<int16_t>(head.size());
  list.indent = list.column;
  outWrite(head);
}

void writeListItem(std::string_view item) {
  int column = list.column + static_cast<int>(item.size()) + 1;
  if (column > 75) {
    outChar('\n');
    for (int i = 0; i < list.indent; ++i) outChar(' ');
    column = list.indent + static_cast<int>(item.size()) + 1;
  }
  list.column = static_cast<int16_t>(column);
  outChar(' ');
  outWrite(item);
}

void resetListState() { list = ListState{}; }
