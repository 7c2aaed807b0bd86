#include "reader/lines.h"

#include "base/memory.h"
#include "base/text.h"
#include "design/shapes.h"
#include "reader/items.h"
#include "reader/values.h"

int readLineItem(LineItem* line) {
  *line = LineItem{};
  return readItems([&] {
    if (isPointKeyword(tokenText)) {
      // The first point starts the line; each later one moves its end.
      const int at = line->points == 0 ? 0 : 2;
      if (readPointValues(&line->ends[at], &line->ends[at + 1]) != 0) return 1;
      if (line->points < 2) ++line->points;
      if (expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "width")) {
      if (readLength(&line->width) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
      if (readNetNameRef(&line->net) != 0) return 1;
    } else if (skipItem("line") != 0) {
      return 1;
    }
    return 0;
  });
}

Shape* lineShape(const LineItem& item, int16_t layer) {
  Shape* line = newRecord<Shape>();
  if (line == nullptr) return nullptr;
  line->type = Path;
  line->layer = layer;
  line->width = item.width;
  line->net = item.net;
  for (int i = 0; i < item.points; ++i) {
    Point* point = newPoint(item.ends[2 * i], item.ends[2 * i + 1]);
    if (point == nullptr) return nullptr;
    appendPoint(line, point);
  }
  return line;
}
