#include "reader/styles.h"

#include "base/memory.h"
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

// True when the group loop was ended by a ")" token (and not by the end of
// the input, which leaves the buffer holding an older token).
bool endedByClose(int matched, const char* text) {
  return matched == 1 && equalsIgnoreCase(text, ")");
}

bool expectClose(char* text) { return matchNext(")", text) == 0; }

}  // namespace

int readLibrarySection() {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  // The library's own name is not used.
  if (nextToken(&code, text, 0) != 0) return 1;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    int status;
    if (equalsIgnoreCase(text, "padStyleDef")) {
      status = readPadStyleDef(2);
    } else if (equalsIgnoreCase(text, "viaStyleDef")) {
      status = readPadStyleDef(1);
    } else if (equalsIgnoreCase(text, "patternDef")) {
      status = readPatternDef();
    } else if (equalsIgnoreCase(text, "compDef")) {
      status = readCompDef();
    } else {
      // textStyleDef and everything else the library may hold
      status = skipGroup();
    }
    if (status != 0) return 1;
  }
  return endedByClose(matched, text) ? 0 : 1;
}

int readPadStyleDef(int kind) {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  if (nextToken(&code, text, 0) != 0) return 1;
  PadStyle* style = newPadStyle(text);
  if (style == nullptr) return 1;
  if (kind == 1) {
    // A via style is always offered to the router, so it is used from the start.
    addPadStyleFlags(style, viaDef | used | viaListed);
  } else if (kind == 2) {
    addPadStyleFlags(style, padDef);
  }
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "padShape") || equalsIgnoreCase(text, "viaShape")) {
      if (readPadShape(style) != 0) return 1;
    } else if (equalsIgnoreCase(text, "holeOffset")) {
      style->holeOffset = readPoint();
      if (style->holeOffset == nullptr) return 1;
      if (!expectClose(text)) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }
  if (style->holeOffset == nullptr) {
    style->holeOffset = newRecord<Point>();
    if (style->holeOffset == nullptr) return 1;
  }
  return endedByClose(matched, text) ? 0 : 1;
}

int readPadShape(PadStyle* style) {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  int16_t layerNumber = 0;
  int16_t layerRef = 0;
  int16_t shapeType = 0;
  float width = 0.0f;
  float height = 0.0f;
  Shape* outline = nullptr;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "layerNumRef")) {
      if (readShort(&layerNumber) != 0) return 1;
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "layerType")) {
      if (nextToken(&code, text, 0) != 0) return 1;
      if (equalsIgnoreCase(text, "Signal")) {
        layerRef = SignalLayerRef;
      } else if (equalsIgnoreCase(text, "Plane")) {
        layerRef = PowerLayerRef;
      }
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "padShapeType") || equalsIgnoreCase(text, "viaShapeType")) {
      if (nextToken(&code, text, 0) != 0) return 1;
      if (equalsIgnoreCase(text, "Ellipse") || equalsIgnoreCase(text, "Oval")) {
        shapeType = Oval;
      } else if (equalsIgnoreCase(text, "Rect") || equalsIgnoreCase(text, "RndRect")) {
        shapeType = Rect;
      } else if (equalsIgnoreCase(text, "Polygon")) {
        shapeType = Polygon;
      } else {
        shapeType = Circle;
      }
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "shapeWidth") || equalsIgnoreCase(text, "outsideDiam")) {
      float value = 0.0f;
      if (readLength(&value) != 0) return 1;
      // A polygon takes its size from its outline.
      if (shapeType != Polygon) width = value;
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "shapeHeight") || equalsIgnoreCase(text, "insideDiam")) {
      if (readLength(&height) != 0) return 1;
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "shapeOutline")) {
      outline = readPolygon(SignalLayerRef);
      if (outline == nullptr) return 1;
    } else if (skipGroup() != 0) {
      // sides, rotation and anything else are not kept
      return 1;
    }
  }
  if (!endedByClose(matched, text)) return 1;
  // A shape on no layer at all is never drawn.
  if (layerNumber == 0 && layerRef == 0) return 0;

  Shape* shape;
  if (shapeType == Polygon) {
    if (outline == nullptr) return 1;
    shape = outline;
    width = 0.0f;
    height = 0.0f;
  } else {
    shape = newRecord<Shape>();
    if (shape == nullptr) return 1;
    bool degenerate = width < SmallestSize || height < SmallestSize;
    shape->type = degenerate ? static_cast<int16_t>(Degenerate) : shapeType;
  }
  pushShape(&style->shapes, shape);
  shape->layer = layerNumber != 0 ? layerNumber : layerRef;
  shape->width = width;
  shape->height = height;
  return 0;
}
