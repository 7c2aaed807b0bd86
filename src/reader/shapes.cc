#include "reader/shapes.h"

#include <cmath>

#include "base/memory.h"
#include "base/text.h"
#include "design/nets.h"
#include "design/shapes.h"
#include "reader/items.h"
#include "reader/values.h"
#include "tokens/cursor.h"

namespace {

// True when the group loop was ended by a ")" token (and not by the end of
// the input, which leaves the buffer holding an older token).
bool endedByClose(int matched, const char* text) {
  return matched == 1 && equalsIgnoreCase(text, ")");
}

}  // namespace

Shape* readPolygon(int16_t layer) {
  Shape* shape = newRecord<Shape>();
  if (shape == nullptr) return nullptr;
  char text[TokenTextSize] = {};
  int32_t code = 0;
  Net* net = nullptr;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return nullptr;
    if (isPointKeyword(text)) {
      Point* point = readPoint();
      if (point == nullptr) return nullptr;
      appendPoint(shape, point);
      if (matchNext(")", text) != 0) return nullptr;
    } else if (equalsIgnoreCase(text, "netNameRef")) {
      if (nextToken(&code, text, 0) != 0) return nullptr;
      // The polygon belongs to the net named last.
      net = findNet(text);
      if (net == nullptr) return nullptr;
      if (matchNext(")", text) != 0) return nullptr;
    } else if (skipGroup() != 0) {
      return nullptr;
    }
  }
  if (!endedByClose(matched, text)) return nullptr;
  shape->type = Polygon;
  shape->layer = layer;
  shape->net = net;
  return shape;
}
