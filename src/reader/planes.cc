/*
 * Turns the plane items of a layer into Shape records, with outlines from readPolygon() and
 * unknown items passed to skipItem(). readCopperPour95() builds on readPlaneObj(), and both hand
 * their shape back to the caller, while readPolyCutOut() files its regions in the design itself.
 */
#include "reader/planes.h"

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"
#include "design/shapes.h"
#include "reader/items.h"
#include "reader/shapes.h"
#include "reader/values.h"

Shape* readPlaneObj(int16_t layer) {
  Shape* plane = newRecord<Shape>();
  if (plane == nullptr) return nullptr;
  // Width and net wait in locals until the loop ends, because a pcbPoly read after them replaces
  // the whole record.
  float width = 0.0f;
  Net* net = nullptr;

  if (readItems([&] {
        if (equalsIgnoreCase(tokenText, "pcbPoly")) {
          plane = readPolygon(layer);
          if (plane == nullptr) return 1;
        } else if (equalsIgnoreCase(tokenText, "width")) {
          if (readLength(&width) != 0 || expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
          if (readNetNameRef(&net) != 0) return 1;
        } else if (skipItem("planeObj") != 0) {
          return 1;
        }
        return 0;
      }) != 0) {
    return nullptr;
  }
  plane->type = PlanePolygon;
  plane->layer = layer;
  plane->width = width;
  // The plane's own net decides, not one its outline body may name.
  plane->net = net;
  return plane;
}

Shape* readCopperPour95(int16_t layer) {
  markNewerDialect();
  Shape* pour = readPlaneObj(layer);
  // Overrides any width the item gave: (width 12) still yields 0.
  if (pour != nullptr) pour->width = 0.0f;
  return pour;
}

int readPolyCutOut(int16_t layer) {
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "poly") || equalsIgnoreCase(tokenText, "pcbPoly")) {
      Shape* region = readPolygon(layer);
      if (region == nullptr) return 1;
      // A cut-out without points cuts nothing.
      if (region->firstPoint != nullptr) pushShape(&design().pourCutOuts, region);
      return 0;
    }
    return skipItem("polyCutOut");
  });
}
