/*
 * Builds a polygon from the items of a body: a callback run by readItems appends each point,
 * resolves the net or skips the item, and a failure in it makes the result null.
 */
#include "reader/shapes.h"

#include <cmath>

#include "base/memory.h"
#include "base/text.h"
#include "design/nets.h"
#include "design/shapes.h"
#include "reader/items.h"
#include "reader/values.h"
#include "tokens/cursor.h"

Shape* readPolygon(int16_t layer) {
  Shape* shape = newRecord<Shape>();
  if (shape == nullptr) return nullptr;
  Net* net = nullptr;
  if (readItems([&] {
        if (isPointKeyword(tokenText)) {
          Point* point = readPoint();
          if (point == nullptr) return 1;
          appendPoint(shape, point);
          // readPoint leaves the item's ")" unread, so (pt 1 2 3) fails here on the 3.
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
          // The polygon belongs to the net named last.
          if (readNetNameRef(&net) != 0) return 1;
        } else if (skipItem("poly") != 0) {
          return 1;
        }
        return 0;
      }) != 0) {
    return nullptr;
  }
  shape->type = Polygon;
  shape->layer = layer;
  shape->net = net;
  return shape;
}
