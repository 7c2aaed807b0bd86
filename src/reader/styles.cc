/*
 * Turns the library section of the input into pad and via styles, and passes pattern and component
 * definitions to their own readers. Control runs downward: readLibrarySection picks a reader by
 * keyword, readPadStyleDef creates the style and walks its items, and readPadShape adds at most
 * one shape to that style. The functions share the token reader's state: tokenText holds the
 * keyword when a callback starts, and a branch must consume its item through the ")" before
 * returning 0. A nonzero result stops the walk and is passed up.
 */
#include "reader/styles.h"

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "reader/items.h"
#include "reader/patterns.h"
#include "reader/shapes.h"
#include "reader/values.h"
#include "tokens/cursor.h"

namespace {

// Sizes below this make a pad shape that cannot be drawn.
constexpr double SmallestSize = 0.00001;

}  // namespace

int readLibrarySection() {
  // The library's own name is not used.
  if (readToken() != 0) return 1;
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "padStyleDef")) {
      return readPadStyleDef(2);
    } else if (equalsIgnoreCase(tokenText, "viaStyleDef")) {
      return readPadStyleDef(1);
    } else if (equalsIgnoreCase(tokenText, "patternDef")) {
      return readPatternDef();
    } else if (equalsIgnoreCase(tokenText, "patternDefExtended")) {
      return readPatternDefExtended();
    } else if (equalsIgnoreCase(tokenText, "compDef")) {
      return readCompDef();
    } else {
      // textStyleDef and everything else the library may hold
      return skipItem("library");
    }
  });
}

int readPadStyleDef(int kind) {
  if (readToken() != 0) return 1;
  // The name must be taken from tokenText here, before the walk below replaces it with the next
  // token.
  PadStyle* style = newPadStyle(tokenText);
  if (style == nullptr) return 1;
  if (kind == 1) {
    // A via style is always offered to the router, so it is used from the start.
    addPadStyleFlags(style, viaDef | used | viaListed);
  } else if (kind == 2) {
    addPadStyleFlags(style, padDef);
  }
  int ended = 0;
  int status = walkItems(
      [&] {
        if (equalsIgnoreCase(tokenText, "padShape") || equalsIgnoreCase(tokenText, "viaShape")) {
          if (readPadShape(style) != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "holeOffset")) {
          style->holeOffset = readPoint();
          if (style->holeOffset == nullptr) return 1;
          if (expectClose() != 0) return 1;
        } else if (skipItem(kind == 2 ? "padStyleDef" : "viaStyleDef") != 0) {
          return 1;
        }
        return 0;
      },
      &ended);
  if (status != 0) return 1;
  // The default is set before closedBy decides, so a style whose walk succeeded has a non-null
  // holeOffset even if the closing check then fails. A failure inside the walk can leave it null.
  if (style->holeOffset == nullptr) {
    style->holeOffset = newRecord<Point>();
    if (style->holeOffset == nullptr) return 1;
  }
  return closedBy(ended);
}

int readPadShape(PadStyle* style) {
  int16_t layerNumber = 0;
  int16_t layerRef = 0;
  // Stays 0 when the group gives no shape type; such a shape is still kept, with type 0 if its
  // sizes are large enough.
  int16_t shapeType = 0;
  float width = 0.0f;
  float height = 0.0f;
  Shape* outline = nullptr;
  int ended = 0;
  int status = walkItems(
      [&] {
        if (equalsIgnoreCase(tokenText, "layerNumRef")) {
          if (readShort(&layerNumber) != 0) return 1;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "layerType")) {
          if (readToken() != 0) return 1;
          // Other layer types leave layerRef alone, so Signal followed by NonSignal stays
          // SignalLayerRef.
          if (equalsIgnoreCase(tokenText, "Signal")) {
            layerRef = SignalLayerRef;
          } else if (equalsIgnoreCase(tokenText, "Plane")) {
            layerRef = PowerLayerRef;
          }
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "padShapeType") ||
                   equalsIgnoreCase(tokenText, "viaShapeType")) {
          if (readToken() != 0) return 1;
          if (equalsIgnoreCase(tokenText, "Ellipse") || equalsIgnoreCase(tokenText, "Oval")) {
            shapeType = Oval;
          } else if (equalsIgnoreCase(tokenText, "Rect") ||
                     equalsIgnoreCase(tokenText, "RndRect")) {
            shapeType = Rect;
          } else if (equalsIgnoreCase(tokenText, "Polygon")) {
            shapeType = Polygon;
          } else {
            // Names not matched above, such as Target, become circles as well.
            shapeType = Circle;
            // The types of plane shapes say how a pad meets the plane.
            int8_t connection = PlaneUnknown;
            if (equalsIgnoreCase(tokenText, "Direct") ||
                startsWithIgnoreCase(tokenText, "Thermal")) {
              connection = PlaneConnected;
            } else if (equalsIgnoreCase(tokenText, "NoConnect")) {
              connection = PlaneNoConnect;
            }
            // The first shape that names a connection decides for the style: NoConnect followed by
            // Thermal stays PlaneNoConnect.
            if (style->planeConnection == PlaneUnknown) style->planeConnection = connection;
          }
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "shapeWidth") ||
                   equalsIgnoreCase(tokenText, "outsideDiam")) {
          float value = 0.0f;
          if (readLength(&value) != 0) return 1;
          // A polygon takes its size from its outline.
          if (shapeType != Polygon) width = value;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "shapeHeight") ||
                   equalsIgnoreCase(tokenText, "insideDiam")) {
          if (readLength(&height) != 0) return 1;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "shapeOutline")) {
          // readPolygon consumes the closing ")" itself, so no expectClose follows. The layer
          // passed here is provisional and is replaced once the whole group has been read.
          outline = readPolygon(SignalLayerRef);
          if (outline == nullptr) return 1;
        } else if (skipItem((style->flags & viaDef) != 0 ? "viaShape" : "padShape") != 0) {
          // sides, rotation and anything else are not kept
          return 1;
        }
        return 0;
      },
      &ended);
  if (status != 0) return 1;
  // Checked before the layer test so that an unclosed group fails even when its shape would be
  // dropped.
  if (closedBy(ended) != 0) return 1;
  // A shape on no layer at all is never drawn.
  if (layerNumber == 0 && layerRef == 0) return 0;

  Shape* shape;
  if (shapeType == Polygon) {
    if (outline == nullptr) {
      noteReadFailure("a polygon pad shape without shapeOutline");
      return 1;
    }
    shape = outline;
    // A shapeHeight, or a shapeWidth that came before the shape type, may have been stored, so
    // both are cleared for the polygon.
    width = 0.0f;
    height = 0.0f;
  } else {
    shape = newRecord<Shape>();
    if (shape == nullptr) return 1;
    // A size that was never given is 0 and counts as too small, so shapeWidth 50 alone gives a
    // Degenerate shape of 50 by 0.
    bool degenerate = width < SmallestSize || height < SmallestSize;
    shape->type = degenerate ? static_cast<int16_t>(Degenerate) : shapeType;
  }
  pushShape(&style->shapes, shape);
  shape->layer = layerNumber != 0 ? layerNumber : layerRef;
  shape->width = width;
  shape->height = height;
  return 0;
}
