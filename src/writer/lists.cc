/*
 * Writes a head and then its items, carrying column and indent between calls in the text's
 * ListState, so a head must come before its items.
 */
#include "writer/lists.h"

#include <cmath>

void writeListHead(DesignText& out, std::string_view head) {
  DesignText::ListState& list = out.list();
  list.column = static_cast<int16_t>(head.size());
  list.indent = list.column;
  out.write(head);
}

void writeListItem(DesignText& out, std::string_view item) {
  DesignText::ListState& list = out.list();
  // The 1 is the blank before the item: from column 9, 65 characters reach 75 and stay, 66 break.
  int column = list.column + static_cast<int>(item.size()) + 1;
  if (column > 75) {
    out.put('\n');
    for (int i = 0; i < list.indent; ++i) out.put(' ');
    column = list.indent + static_cast<int>(item.size()) + 1;
  }
  list.column = static_cast<int16_t>(column);
  out.put(' ');
  out.write(item);
}

void writeListItem(DesignText& out, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    out.markNonFinite();
    return;
  }
  char item[RealPairTextSize];
  writeListItem(out, std::string_view(item, formatRealPair(item, x, y)));
}
