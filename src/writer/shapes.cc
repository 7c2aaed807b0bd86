#include "writer/shapes.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "design/layers.h"
#include "design/shapes.h"
#include "writer/lists.h"
#include "writer/names.h"
#include "writer/output.h"

namespace {

// The design-file name of the shape's layer, or false when its number names
// no Layer (the shape is then left out entirely).
bool layerNameOf(const Shape* shape, std::string_view* name) {
  if (shape->layer == SignalLayerRef) {
    *name = "signal";
    return true;
  }
  if (shape->layer == PowerLayerRef) {
    *name = "power";
    return true;
  }
  const Layer* layer = findLayerByNumber(shape->layer);
  if (layer == nullptr) return false;
  *name = quotedLayerName(layer);
  return true;
}

void writeReals(float a, float b) { outRealPair(a, b); }

// The opening of a form: its keyword, the layer name and the width.
void writeHead(std::string_view opening, std::string_view layer, float width) {
  outWrite(opening);
  outWrite(layer);
  outChar(' ');
  outReal(width);
}

void writeCircle(std::string_view layer, const Shape* shape, float dx, float dy) {
  outWrite("    (circle ");
  outWrite(layer);
  outChar(' ');
  outReal(shape->width);
  // A pad centred on its padstack origin needs no centre.
  if (std::fabs(static_cast<double>(dx)) > 0.0001 || std::fabs(static_cast<double>(dy)) > 0.0001) {
    outChar(' ');
    writeReals(dx, dy);
  }
  outChar(')');
}

// A long oval is drawn as a round-ended segment along its longer side.
void writeOval(std::string_view layer, const Shape* shape, float dx, float dy) {
  float width = shape->width;
  float height = shape->height;
  float difference = std::fabs(width - height);
  if (!(static_cast<double>(difference) > 0.0001)) {
    writeCircle(layer, shape, dx, dy);
    return;
  }
  outWrite("    (path ");
  outWrite(layer);
  outChar(' ');
  if (width > height) {
    float half = (width - height) / 2.0f;
    float x1 = dx - half;
    float x2 = dx + half;
    outReal(height);
    outChar(' ');
    writeReals(x1, dy);
    outChar(' ');
    writeReals(x2, dy);
  } else {
    float half = (height - width) / 2.0f;
    float y1 = dy - half;
    float y2 = dy + half;
    outReal(width);
    outChar(' ');
    writeReals(dx, y1);
    outChar(' ');
    writeReals(dx, y2);
  }
  outChar(')');
}

void writeRect(std::string_view layer, const Shape* shape, float dx, float dy) {
  float halfWidth = shape->width / 2.0f;
  float halfHeight = shape->height / 2.0f;
  float left = dx - halfWidth;
  float bottom = dy - halfHeight;
  float right = dx + halfWidth;
  float top = dy + halfHeight;
  outWrite("    (rect ");
  outWrite(layer);
  outChar(' ');
  writeReals(left, bottom);
  outChar(' ');
  writeReals(right, top);
  outChar(')');
}

// The points of a path or polygon as a wrapped list, x negated when asked.
void writePointList(const Shape* shape, bool negateX) {
  const Point* first = shape->firstPoint;
  if (first != nullptr && (first->next == nullptr || first->next->next == nullptr)) {
    // One or two points, as every wire segment has, never reach the wrap
    // column (a pair is at most 25 characters): written straight.
    outWrite("      ");
    for (const Point* point = first; point != nullptr; point = point->next) {
      outChar(' ');
      outRealPair(negateX ? -point->x : point->x, point->y);
    }
    outChar(')');
    return;
  }
  writeListHead("      ");
  char item[RealPairTextSize];
  for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
    float x = negateX ? -point->x : point->x;
    writeListItem(std::string_view(item, formatRealPair(item, x, point->y)));
  }
  outChar(')');
}

void writeArc(std::string_view layer, const Shape* shape) {
  writeHead("    (qarc ", layer, shape->width);
  outWrite("\n     ");
  for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
    outChar(' ');
    writeReals(point->x, point->y);
  }
  outChar(')');
}

// The shape's type has a form and, where the form is a point list, the list
// holds a point.
bool hasContent(const Shape* shape) {
  switch (shape->type) {
    case Oval:
    case Rect:
    case Circle:
      return true;
    case Path:
    case Polygon:
    case Arc:
    case PlanePolygon:
      return shape->firstPoint != nullptr;
    default:
      return false;  // degenerate and untyped pad shapes have no form
  }
}

}  // namespace

bool shapeHasForm(const Shape* shape) {
  if (shape == nullptr || !hasContent(shape)) return false;
  return shape->layer == SignalLayerRef || shape->layer == PowerLayerRef ||
         findLayerByNumber(shape->layer) != nullptr;
}

void writeShape(const Shape* shape, float dx, float dy) {
  if (shape == nullptr || !hasContent(shape)) return;
  std::string_view layer;
  if (!layerNameOf(shape, &layer)) return;
  switch (shape->type) {
    case Oval:
      writeOval(layer, shape, dx, dy);
      break;
    case Rect:
      writeRect(layer, shape, dx, dy);
      break;
    case Circle:
      writeCircle(layer, shape, dx, dy);
      break;
    case Path:
      writeHead("    (path ", layer, shape->width);
      outChar('\n');
      writePointList(shape, false);
      break;
    case Arc:
      writeArc(layer, shape);
      break;
    case Polygon:
    case PlanePolygon:
      writeHead("    (polygon ", layer, shape->width);
      outChar('\n');
      // Only a pad polygon of a flipped padstack is mirrored; planes never are.
      writePointList(shape, shape->type == Polygon && shape->mirrored != 0);
      break;
    default:
      break;
  }
}
