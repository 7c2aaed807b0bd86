/*
 * Reads a keepout's single polygon, checking its opening and keyword before readPolygon() takes
 * over.
 */
#include "reader/keepouts.h"

#include "base/messages.h"
#include "base/text.h"
#include "design/shapes.h"
#include "reader/items.h"
#include "reader/shapes.h"
#include "tokens/cursor.h"

int readKeepoutBody(int16_t layer, Shape** keepouts) {
  if (int open = matchNext("(", tokenText); open != 0) {
    noteExpected("\"(\"", open > 0 ? tokenText : nullptr);
    return 1;
  }
  if (readToken() != 0) return 1;
  if (!equalsIgnoreCase(tokenText, "poly") && !equalsIgnoreCase(tokenText, "pcbPoly")) {
    noteExpected("\"poly\" or \"pcbPoly\"", tokenText);
    return 1;
  }
  Shape* polygon = readPolygon(layer);
  if (polygon == nullptr) return 1;
  // Pushed before the close is checked: "(poly (pt 0 0)) extra)" fails, yet its polygon stays in
  // the list.
  pushShape(keepouts, polygon);
  return expectClose();
}
