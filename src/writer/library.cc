#include "writer/library.h"

#include <string>

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "writer/names.h"
#include "writer/output.h"
#include "writer/shapes.h"

namespace {

bool isRoutingLayer(const Layer* layer) {
  return layer->type == SignalLayerType || layer->type == PlaneLayerType;
}

// The mirrored padstack of a style that flipped pads use.
std::string flippedName(const char* styleName) {
  return quoteName(std::string("flipped__") + (styleName != nullptr ? styleName : ""));
}

void writePoint(const Point* point) {
  outReal(point->x);
  outChar(' ');
  outReal(point->y);
}

// The package outline: the pattern's polygon on its outline layer, else the
// box around its graphics, else nothing.
void writeImageOutline(const PatternDef* pattern) {
  int outlineLayer = -1;
  if (pattern->outlineLayer != nullptr) {
    if (const Layer* layer = findLayer(pattern->outlineLayer)) outlineLayer = layer->number;
  }
  float minX = 60000.0f, minY = 60000.0f;
  float maxX = -60000.0f, maxY = -60000.0f;
  const Shape* outline = nullptr;
  for (const Shape* shape = pattern->graphics; shape != nullptr; shape = shape->next) {
    if (shape->type == Polygon && outlineLayer != -1 && shape->layer == outlineLayer) {
      outline = shape;
      break;
    }
    if (shape->type != Path && shape->type != Polygon && shape->type != Arc &&
        shape->type != PlanePolygon) {
      continue;
    }
    for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
      if (point->x < minX) minX = point->x;
      if (point->y < minY) minY = point->y;
      if (point->x > maxX) maxX = point->x;
      if (point->y > maxY) maxY = point->y;
    }
  }
  if (outline != nullptr) {
    // An outline polygon without points draws no outline at all.
    if (outline->firstPoint == nullptr) return;
    outWrite("   (outline (path Top 10");
    for (const Point* point = outline->firstPoint; point != nullptr; point = point->next) {
      outWrite(point == outline->firstPoint ? " " : "\n             ");
      writePoint(point);
    }
    outWrite(")\n");
    outWrite("   )\n");
  } else if (minX < maxX && minY < maxY) {
    outWrite("   (outline (rect Top ");
    outReal(minX);
    outChar(' ');
    outReal(minY);
    outChar(' ');
    outReal(maxX);
    outChar(' ');
    outReal(maxY);
    outWrite("))\n");
  }
}

void writeImagePins(const Image* image, const PatternDef* pattern) {
  const Point* ref = pattern->refPoint;
  float rx = ref != nullptr ? ref->x : 0.0f;
  float ry = ref != nullptr ? ref->y : 0.0f;
  int16_t miscPins = 0;  // names pins the component definition leaves unnamed
  for (const PatternPad* pad = pattern->pads; pad != nullptr; pad = pad->next) {
    // The reader refuses pads without style or location; a pin needs both.
    if (pad->style == nullptr || pad->location == nullptr) continue;
    if (pad->flipped) {
      outPrintf("   (pin %s ", flippedName(pad->style->name).c_str());
    } else {
      outPrintf("   (pin %s ",
                quoteName(pad->style->name != nullptr ? pad->style->name : "").c_str());
    }
    const char* pinName =
        image->compDef != nullptr ? findPinName(image->compDef, pad->padNum) : nullptr;
    std::string buffer;
    if (pinName != nullptr) {
      buffer = pinName;
    } else {
      miscPins = static_cast<int16_t>(miscPins + 1);
      char text[32];
      std::snprintf(text, sizeof text, "MiscPinDes%hd", miscPins);
      buffer = text;
    }
    outPrintf("%s ", quoteName(buffer).c_str());
    outReal(pad->location->x - rx);
    outChar(' ');
    outReal(pad->location->y - ry);
    outChar(' ');
    if (static_cast<double>(pad->rotation) > 0.0001) {
      outWrite("(rotate ");
      outReal(pad->flipped ? -pad->rotation : pad->rotation);
      outChar(')');
    }
    outWrite(")\n");
  }
}

void writeImageKeepouts(const PatternDef* pattern) {
  for (const Shape* shape = pattern->keepouts; shape != nullptr; shape = shape->next) {
    if (shape->layer != SignalLayerRef) {
      const Layer* layer = findLayerByNumber(shape->layer);
      if (layer == nullptr || !isRoutingLayer(layer)) continue;
    }
    if (!shapeHasForm(shape)) continue;
    for (const char* kind : {"via_keepout", "wire_keepout", "bend_keepout"}) {
      outPrintf("   (%s\n", kind);
      writeShape(shape, 0.0f, 0.0f);
      outWrite("\n   )\n");
    }
  }
}

}  // namespace

int writeLibrarySection() {
  logWrite("# Writing library section.\n");
  outWrite(" (library \n");
  if (writeImages() != 0) return 1;
  if (writePadstacks() != 0) return 1;
  outWrite(" )\n");
  return 0;
}

int writeImages() {
  for (const Image* image = design().images; image != nullptr; image = image->next) {
    outPrintf("  (image %s\n", quoteName(image->name != nullptr ? image->name : "").c_str());
    if (const PatternDef* pattern = image->pattern) {
      writeImageOutline(pattern);
      writeImagePins(image, pattern);
      writeImageKeepouts(pattern);
    }
    outWrite("  )\n");
  }
  return 0;
}

int writePadstacks() {
  const Layer* top = nullptr;
  const Layer* bottom = nullptr;
  for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    if (!isRoutingLayer(layer) || layer->name == nullptr) continue;
    if (equalsIgnoreCase(layer->name, "top")) top = layer;
    if (equalsIgnoreCase(layer->name, "bottom")) bottom = layer;
  }
  for (const PadStyle* style = design().padStyles; style != nullptr; style = style->next) {
    if ((style->flags & used) == 0) continue;
    float dx = style->holeOffset != nullptr ? style->holeOffset->x : 0.0f;
    float dy = style->holeOffset != nullptr ? style->holeOffset->y : 0.0f;
    outPrintf("  (padstack %s\n", quoteName(padstackName(style)).c_str());
    for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
      if (!isRoutingLayer(layer)) continue;
      Shape copy{};
      const Shape* shape = shapeForLayer(style, layer->number, &copy);
      // A shape that writes nothing gets no entry; the padstack may be left
      // with none.
      if (!shapeHasForm(shape)) continue;
      outWrite("   (shape\n");
      writeShape(shape, dx, dy);
      outWrite(")\n");
    }
    outWrite("  )\n");
    if ((style->flags & usedFlipped) == 0) continue;
    // Seen from the other side: each shape mirrored, top and bottom exchanged.
    outPrintf("  (padstack %s\n", flippedName(style->name).c_str());
    for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
      if (!isRoutingLayer(layer)) continue;
      Shape copy{};
      const Shape* shape = shapeForLayer(style, layer->number, &copy);
      if (!shapeHasForm(shape)) continue;
      // A copy carries the mirror flag and the exchanged layer, so the stored
      // pad shape keeps its own.
      Shape mirrored = *shape;
      mirrored.mirrored = 1;
      mirrored.layer = layer->number;
      if (layer == top && bottom != nullptr)
        mirrored.layer = bottom->number;
      else if (layer == bottom && top != nullptr)
        mirrored.layer = top->number;
      outWrite("   (shape\n");
      writeShape(&mirrored, dx, dy);
      outWrite(")\n");
    }
    outWrite("  )\n");
  }
  return 0;
}

const Shape* shapeForLayer(const PadStyle* style, int16_t layer, Shape* copy) {
  const Shape* signalShape = nullptr;
  const Shape* powerShape = nullptr;
  for (const Shape* shape = style->shapes; shape != nullptr; shape = shape->next) {
    if (shape->layer == layer) return shape;
    // The walk runs newest first; the last one seen is the one given first.
    if (shape->layer == SignalLayerRef) signalShape = shape;
    if (shape->layer == PowerLayerRef) powerShape = shape;
  }
  const Layer* found = findLayerByNumber(layer);
  if (found == nullptr) return nullptr;
  const Shape* pseudo = nullptr;
  if (found->type == SignalLayerType)
    pseudo = signalShape;
  else if (found->type == PlaneLayerType)
    pseudo = powerShape;
  if (pseudo == nullptr || copy == nullptr) return nullptr;
  *copy = *pseudo;
  copy->layer = layer;
  return copy;
}
