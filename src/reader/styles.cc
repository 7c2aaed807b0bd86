#include "reader/styles.h"

#include "base/memory.h"
#include "base/text.h"
#include "reader/design.h"
#include "reader/patterns.h"
#include "reader/shapes.h"
#include "reader/units.h"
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

// True when style `a` was defined after style `b` (it stands nearer the head).
bool definedLater(const PadStyle* a, const PadStyle* b) {
  const Design& d = design();
  auto ia = d.padStyleSerial.find(a);
  auto ib = d.padStyleSerial.find(b);
  if (ia != d.padStyleSerial.end() && ib != d.padStyleSerial.end()) return ia->second > ib->second;
  // A style that did not come from newPadStyle: fall back to the list order.
  for (const PadStyle* s = d.padStyles; s != nullptr; s = s->next) {
    if (s == a) return true;
    if (s == b) return false;
  }
  return false;
}

// Files `style` under its name when it is the newest style of that kind.
void indexStyle(std::unordered_map<std::string, PadStyle*>& index, PadStyle* style) {
  if (style->name == nullptr) return;
  auto [entry, inserted] = index.try_emplace(style->name, style);
  if (!inserted && entry->second != style && definedLater(style, entry->second)) {
    entry->second = style;
  }
}

PadStyle* indexed(const std::unordered_map<std::string, PadStyle*>& index, const char* name) {
  auto entry = index.find(name);
  return entry == index.end() ? nullptr : entry->second;
}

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

PadStyle* newPadStyle(const char* name) {
  PadStyle* style = newRecord<PadStyle>();
  if (style == nullptr) return nullptr;
  style->name = copyString(name);
  if (style->name == nullptr) return nullptr;
  Design& d = design();
  style->next = d.padStyles;
  d.padStyles = style;
  d.padStyleSerial[style] = static_cast<uint32_t>(d.padStyleSerial.size() + 1);
  return style;
}

void addPadStyleFlags(PadStyle* style, uint16_t flags) {
  uint16_t gained = static_cast<uint16_t>(flags & ~style->flags);
  style->flags |= flags;
  if (gained & viaDef) indexStyle(design().viaStyleByName, style);
  if (gained & padDef) indexStyle(design().padStyleByName, style);
}

PadStyle* findPadStyle(const char* name, uint16_t mask) {
  if (name == nullptr) return nullptr;
  const Design& d = design();
  if (mask == viaDef) return indexed(d.viaStyleByName, name);
  if (mask == padDef) return indexed(d.padStyleByName, name);
  if (mask == (viaDef | padDef)) {
    PadStyle* via = indexed(d.viaStyleByName, name);
    PadStyle* pad = indexed(d.padStyleByName, name);
    if (via == nullptr) return pad;
    if (pad == nullptr || via == pad) return via;
    return definedLater(via, pad) ? via : pad;
  }
  for (PadStyle* style = d.padStyles; style != nullptr; style = style->next) {
    if ((style->flags & mask) != 0 && style->name != nullptr &&
        std::string_view(style->name) == name) {
      return style;
    }
  }
  return nullptr;
}

std::string padstackName(const PadStyle* style) {
  if (style == nullptr || style->name == nullptr) return {};
  // A via style sharing its exact name with a pad style needs a padstack name
  // of its own.
  if ((style->flags & viaDef) != 0 && findPadStyle(style->name, padDef) != nullptr) {
    return std::string("QRZVIA_") + style->name;
  }
  return style->name;
}
