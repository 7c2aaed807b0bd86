#include "support/testing.h"

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/shapes.h"
#include "driver/run.h"
#include "reader/input.h"
#include "tokens/sources.h"
#include "writer/output.h"

void startFresh() {
  resetAllState();
  startLogCapture();
  startOutputCapture();
}

void startReading(const char* text, const char* units) {
  startFresh();
  pushSource(nullptr, nullptr, text, "# ()\"");
  installOrvexSettings();
  design().designUnits = units != nullptr ? copyString(units) : nullptr;
}

Point* makePoint(float x, float y) {
  Point* point = newRecord<Point>();
  point->x = x;
  point->y = y;
  return point;
}

Shape* makeShape(const ShapeSpec& spec) {
  Shape* shape = newRecord<Shape>();
  shape->type = spec.type;
  shape->layer = spec.layer;
  shape->width = spec.width;
  shape->height = spec.height;
  shape->mirrored = spec.mirrored;
  for (const auto& [x, y] : spec.points) appendPoint(shape, makePoint(x, y));
  return shape;
}
