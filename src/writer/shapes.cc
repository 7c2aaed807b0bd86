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
bool layerNameOf(DesignText& out, const Shape* shape, std::string_view* name) {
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
  *name = quotedLayerName(out, layer);
  return true;
}

void writeReals(DesignText& out, float a, float b) { out.realPair(a, b); }

// The opening of a form: its keyword, the layer name and the width.
void writeHead(DesignText& out, std::string_view opening, std::string_view layer, float width) {
  out.write(opening);
  out.write(layer);
  out.put(' ');
  out.real(width);
}

void writeCircle(DesignText& out, std::string_view layer, const Shape* shape, float dx, float dy) {
  out.write("    (circle ");
  out.write(layer);
  out.put(' ');
  out.real(shape->width);
  // A pad centred on its padstack origin needs no centre.
  if (std::fabs(static_cast<double>(dx)) > 0.0001 || std::fabs(static_cast<double>(dy)) > 0.0001) {
    out.put(' ');
    writeReals(out, dx, dy);
  }
  out.put(')');
}

// A long oval is drawn as a round-ended segment along its longer side.
void writeOval(DesignText& out, std::string_view layer, const Shape* shape, float dx, float dy) {
  float width = shape->width;
  float height = shape->height;
  float difference = std::fabs(width - height);
  if (!(static_cast<double>(difference) > 0.0001)) {
    writeCircle(out, layer, shape, dx, dy);
    return;
  }
  out.write("    (path ");
  out.write(layer);
  out.put(' ');
  if (width > height) {
    float half = (width - height) / 2.0f;
    float x1 = dx - half;
    float x2 = dx + half;
    out.real(height);
    out.put(' ');
    writeReals(out, x1, dy);
    out.put(' ');
    writeReals(out, x2, dy);
  } else {
    float half = (height - width) / 2.0f;
    float y1 = dy - half;
    float y2 = dy + half;
    out.real(width);
    out.put(' ');
    writeReals(out, dx, y1);
    out.put(' ');
    writeReals(out, dx, y2);
  }
  out.put(')');
}

void writeRect(DesignText& out, std::string_view layer, const Shape* shape, float dx, float dy) {
  float halfWidth = shape->width / 2.0f;
  float halfHeight = shape->height / 2.0f;
  float left = dx - halfWidth;
  float bottom = dy - halfHeight;
  float right = dx + halfWidth;
  float top = dy + halfHeight;
  out.write("    (rect ");
  out.write(layer);
  out.put(' ');
  writeReals(out, left, bottom);
  out.put(' ');
  writeReals(out, right, top);
  out.put(')');
}

// The points of a path or polygon as a wrapped list, x negated when asked.
void writePointList(DesignText& out, const Shape* shape, bool negateX) {
  const Point* first = shape->firstPoint;
  if (first != nullptr && (first->next == nullptr || first->next->next == nullptr)) {
    // One or two points, as every wire segment has, never reach the wrap
    // column (a pair is at most 25 characters): written straight.
    out.write("      ");
    for (const Point* point = first; point != nullptr; point = point->next) {
      out.put(' ');
      out.realPair(negateX ? -point->x : point->x, point->y);
    }
    out.put(')');
    return;
  }
  writeListHead(out, "      ");
  for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
    writeListItem(out, negateX ? -point->x : point->x, point->y);
  }
  out.put(')');
}

void writeArc(DesignText& out, std::string_view layer, const Shape* shape) {
  writeHead(out, "    (qarc ", layer, shape->width);
  out.write("\n     ");
  for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
    out.put(' ');
    writeReals(out, point->x, point->y);
  }
  out.put(')');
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

void writeShape(DesignText& out, const Shape* shape, float dx, float dy) {
  if (shape == nullptr || !hasContent(shape)) return;
  std::string_view layer;
  if (!layerNameOf(out, shape, &layer)) return;
  switch (shape->type) {
    case Oval:
      writeOval(out, layer, shape, dx, dy);
      break;
    case Rect:
      writeRect(out, layer, shape, dx, dy);
      break;
    case Circle:
      writeCircle(out, layer, shape, dx, dy);
      break;
    case Path:
      writeHead(out, "    (path ", layer, shape->width);
      out.put('\n');
      writePointList(out, shape, false);
      break;
    case Arc:
      writeArc(out, layer, shape);
      break;
    case Polygon:
    case PlanePolygon:
      writeHead(out, "    (polygon ", layer, shape->width);
      out.put('\n');
      // Only a pad polygon of a flipped padstack is mirrored; planes never are.
      writePointList(out, shape, shape->type == Polygon && shape->mirrored != 0);
      break;
    default:
      break;
  }
}
