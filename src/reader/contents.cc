#include "reader/contents.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "base/memory.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/outline.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/wires.h"
#include "reader/items.h"
#include "reader/placed.h"
#include "reader/shapes.h"
#include "reader/values.h"
#include "tokens/ahead.h"
#include "tokens/cursor.h"

namespace {

Point* newPoint(float x, float y) {
  Point* point = newRecord<Point>();
  if (point == nullptr) return nullptr;
  point->x = x;
  point->y = y;
  return point;
}

// The four start angles a quarter arc can begin at; S and E as offsets of
// the radius from the centre.
struct QuarterRow {
  float angle;
  float startX, startY, endX, endY;
};
constexpr QuarterRow QuarterRows[] = {
    {0.0f, 1, 0, 0, 1},
    {90.0f, 0, 1, -1, 0},
    {180.0f, -1, 0, 0, -1},
    {270.0f, 0, -1, 1, 0},
};

const QuarterRow* rowAt(double angle) {
  for (const QuarterRow& row : QuarterRows) {
    if (std::fabs(angle - row.angle) < 0.0001) return &row;
  }
  return nullptr;
}

// The row for a quarter arc's start angle, trying the angle brought into
// [0, 360) when the angle as given is none of the four (360, -90, 450).
const QuarterRow* quarterRowFor(float startAngle) {
  const QuarterRow* row = rowAt(startAngle);
  if (row != nullptr) return row;
  if (!std::isfinite(startAngle)) return nullptr;
  double reduced = std::fmod(static_cast<double>(startAngle), 360.0);
  if (reduced < 0.0) reduced += 360.0;
  if (reduced >= 360.0) reduced = 0.0;
  return rowAt(reduced);
}

// Whether the start angle, cut toward zero to a whole number of degrees, is a
// multiple of 90 (a quarter arc can only start on an axis).
bool onQuarterAxis(float startAngle) {
  if (!std::isfinite(startAngle)) return false;
  return std::fmod(std::trunc(static_cast<double>(startAngle)), 90.0) == 0.0;
}

// One point of an arc at `angle` degrees: every product and sum is rounded
// to float, the angle itself too; cosine and sine run on the float angle.
Point* arcPoint(const Point* centre, float radius, float angle) {
  Point point = pointOnArc(*centre, radius, angle);
  return newPoint(point.x, point.y);
}

// Skips what is left of a text item once `depth` groups inside it are open.
void skipRestOfText(int depth) {
  for (int i = 0; i <= depth; ++i) {
    if (skipGroup() != 0) return;
  }
}

// +1 for a token that opens a group, -1 for one that closes it, else 0.
int parenthesisDepth(const char* token) {
  if (equalsIgnoreCase(token, "(")) return 1;
  if (equalsIgnoreCase(token, ")")) return -1;
  return 0;
}

// After a number or point reader failed inside a text item: whether the token
// it gave up on opened or closed a group (+1, -1), else 0.
int depthChangeOfFailedNumber() {
  unreadToken();
  if (nextToken(&tokenCode, tokenText, 1) != 0) return 0;
  return parenthesisDepth(tokenText);
}

// Offsets of the anchor inside the text box, by justification code.
void anchorOffsets(int code, float width, float height, float* dx, float* dy) {
  float halfW = width / 2;
  float halfH = height / 2;
  switch (code) {
    case 1:
      *dx = halfW;
      *dy = 0;
      break;
    case 2:
      *dx = width;
      *dy = 0;
      break;
    case 4:
      *dx = 0;
      *dy = halfH;
      break;
    case 5:
      *dx = halfW;
      *dy = halfH;
      break;
    case 6:
      *dx = width;
      *dy = halfH;
      break;
    case 8:
      *dx = 0;
      *dy = height;
      break;
    case 9:
      *dx = halfW;
      *dy = height;
      break;
    case 10:
      *dx = width;
      *dy = height;
      break;
    default:
      *dx = 0;
      *dy = 0;
      break;
  }
}

int justifyCode(const char* text, int current) {
  struct Justify {
    const char* name;
    int code;
  };
  static constexpr Justify Codes[] = {
      {"Left", 4},        {"Right", 6},     {"Center", 5},      {"LowerRight", 2},
      {"LowerCenter", 1}, {"UpperLeft", 8}, {"UpperCenter", 9}, {"UpperRight", 10},
  };
  for (const Justify& j : Codes) {
    if (equalsIgnoreCase(text, j.name)) return j.code;
  }
  return current;
}

// The keepout box of a text: the extent placed by justification around the
// anchor, turned by the rotation and mirrored when flipped.
Shape* textBox(int16_t layer, const Point* anchor, const Point* extent, int justify, float rotation,
               bool flipped) {
  float w = extent->x;
  float h = extent->y;
  float dx = 0;
  float dy = 0;
  anchorOffsets(justify, w, h, &dx, &dy);
  float xs[4] = {-dx, w - dx, w - dx, -dx};
  float ys[4] = {-dy, -dy, h - dy, h - dy};
  if (rotation != 0) {
    double radians = static_cast<double>(rotation) * 3.141592654 / 180;
    float c = static_cast<float>(std::cos(radians));
    float s = static_cast<float>(std::sin(radians));
    for (int i = 0; i < 4; ++i) {
      double x = xs[i];
      double y = ys[i];
      xs[i] = toFloat(x * c - y * s);
      ys[i] = toFloat(x * s + y * c);
    }
  }
  Shape* box = newRecord<Shape>();
  if (box == nullptr) return nullptr;
  box->type = Polygon;
  box->layer = layer;
  for (int i = 0; i < 4; ++i) {
    float x = flipped ? -xs[i] : xs[i];
    Point* corner = newPoint(x + anchor->x, ys[i] + anchor->y);
    if (corner == nullptr) return nullptr;
    appendPoint(box, corner);
  }
  return box;
}

// Where a drawn line or arc goes: the board layer's pieces form the board
// outline; an outline piece without any point cannot join it and is dropped.
// `arc` is what an arc piece was drawn as, null for a line.
int keepLineOrArc(PatternDef* pattern, bool onBoardLayer, Shape* shape, const OutlineArc* arc) {
  if (pattern != nullptr) {
    pushShape(&pattern->graphics, shape);
  } else if (onBoardLayer) {
    if (shape->firstPoint != nullptr) addOutlinePiece(shape, arc);
  } else {
    return newShapeWire(shape) != nullptr ? 0 : 1;
  }
  return 0;
}

// The circle and the middle of a drawn arc, for telling an outline piece
// drawn twice from another one between the same points.
OutlineArc drawnArc(const ArcItem& item) {
  const float sweep = std::clamp(item.sweepAngle, -360.0f, 360.0f);
  const float middle = toFloat(static_cast<double>(item.startAngle) + sweep / 2.0);
  OutlineArc arc{};
  arc.centreX = item.centre->x;
  arc.centreY = item.centre->y;
  arc.radius = item.radius;
  arc.fullCircle = sweep >= 360.0f;
  const Point point = pointOnArc(*item.centre, item.radius, middle);
  arc.middleX = point.x;
  arc.middleY = point.y;
  return arc;
}

// Reads an arc item (arc or triplePointArc), turns it into its Shape and
// keeps it where its layer's lines go.
template <class ReadItem>
int readAndKeepArc(ReadItem&& readItem, PatternDef* pattern, bool onBoardLayer,
                   int16_t layerNumber) {
  ArcItem item;
  if (readItem(&item) != 0) return 1;
  Shape* arc = arcShape(layerNumber, onBoardLayer ? 1 : 0, item);
  if (arc == nullptr) return 1;
  OutlineArc drawn{};
  const bool known = onBoardLayer && item.centre != nullptr;
  if (known) drawn = drawnArc(item);
  return keepLineOrArc(pattern, onBoardLayer, arc, known ? &drawn : nullptr);
}

// A polyCutOut of the board: each poly or pcbPoly body in it is a region
// of the layer where its pours and plane areas have no copper.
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

int readKeepoutPolygon(PatternDef* pattern, int16_t layer) {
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
  pushShape(pattern != nullptr ? &pattern->keepouts : &design().boardKeepouts, polygon);
  return expectClose();
}

// attr of a pattern's drawing: PackageOutlineLayer names its outline layer.
int readPatternAttr(PatternDef* pattern) {
  AttrEntry entry{};
  if (readAttrEntry(&entry) != 0) return 1;
  if (entry.value != nullptr && equalsIgnoreCase(entry.name, "PackageOutlineLayer")) {
    pattern->outlineLayer = copyString(entry.value);
    if (pattern->outlineLayer == nullptr) return 1;
  }
  return 0;
}

// programState > layerState > layerDisabled: the innermost level names the
// layers whose routing is switched off.
int readDisabledLayers() {
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "layerNumRef")) {
      int16_t number = 0;
      if (readShort(&number) != 0 || expectClose() != 0) return 1;
      Layer* layer = findLayerByNumber(number);
      if (layer != nullptr) layer->direction = 3;
    } else if (skipItem("layerDisabled") != 0) {
      return 1;
    }
    return 0;
  });
}

int readLayerState() {
  return readItems([&] {
    return equalsIgnoreCase(tokenText, "layerDisabled") ? readDisabledLayers()
                                                        : skipItem("layerState");
  });
}

// A board wire held by the end points of `item`; false when memory is short.
bool addLineWire(const LineItem& item, int16_t layer) {
  Wire* wire = design().boardWires.add();
  if (wire == nullptr) return false;
  std::copy(item.ends, item.ends + 4, wire->ends);
  wire->points = item.points;
  wire->width = item.width;
  wire->layer = layer;
  wire->net = item.net;
  return true;
}

// The points of `item` as a Path on `layer`, with its width and net. Null
// when memory is short.
Shape* lineShape(const LineItem& item, int16_t layer) {
  Shape* line = newRecord<Shape>();
  if (line == nullptr) return nullptr;
  line->type = Path;
  line->layer = layer;
  line->width = item.width;
  line->net = item.net;
  for (int i = 0; i < item.points; ++i) {
    Point* point = newPoint(item.ends[2 * i], item.ends[2 * i + 1]);
    if (point == nullptr) return nullptr;
    appendPoint(line, point);
  }
  return line;
}

// A line drawn on the board: an outline piece on the board layer, a board
// wire held by its end points on any other. 1 when memory is short.
int applyBoardLine(const LineItem& item, int16_t layer, bool onBoardLayer) {
  if (!onBoardLayer) return addLineWire(item, layer) ? 0 : 1;
  Shape* line = lineShape(item, layer);
  return line != nullptr ? keepLineOrArc(nullptr, true, line, nullptr) : 1;
}

// The line item a line of a common form holds; false when it names a net
// that was not read before (the item reader says so).
bool lineItemOf(const FormFields& fields, LineItem* item) {
  *item = LineItem{};
  item->points = 2;
  std::copy(fields.numbers, fields.numbers + 4, item->ends);
  item->width = fields.numbers[4];
  if (fields.form != CommonForm::NetLine) return true;
  item->net = findNet(fields.names[0]);
  return item->net != nullptr;
}

}  // namespace

namespace {

// The drawn items of a layerContents group, with their article ("a line",
// "an arc"); null for any other keyword.
const char* drawnItemName(const char* keyword) {
  static const char* const Items[][2] = {
      {"line", "a line"},
      {"arc", "an arc"},
      {"triplePointArc", "a triplePointArc"},
      {"polyKeepOut", "a polyKeepOut"},
      {"polyCutOut", "a polyCutOut"},
      {"poly", "a poly"},
      {"pcbPoly", "a pcbPoly"},
      {"text", "a text"},
      {"planeObj", "a planeObj"},
      {"copperPour95", "a copperPour95"},
  };
  for (const auto& item : Items) {
    if (equalsIgnoreCase(keyword, item[0])) return item[1];
  }
  return nullptr;
}

// Notes where the board's layerContents group just closed stands, when it
// is the first one whose items end on `layerNumber`.
void noteLayerContents(int16_t layerNumber, GroupPlace place) {
  auto& groups = design().firstLayerContents;
  for (const auto& group : groups) {
    if (group.first == layerNumber) return;
  }
  place.end = groupTokenOffset();
  groups.emplace_back(layerNumber, place);
}

}  // namespace

int readLayerContents(PatternDef* pattern) {
  const bool onBoard = pattern == nullptr;
  GroupPlace place;
  place.keyword = groupTokenOffset();
  int16_t layerNumber = 0;
  const Layer* layer = nullptr;
  Design& d = design();

  const auto onBoardLayer = [&] {
    return onBoard && layer != nullptr && layer->type == BoardLayerType;
  };
  // Most of a board is its copper and its outline, lines written one to a
  // line in a common form: once the layer they are drawn on is known, such
  // a line is taken whole and applied as the line items read here are.
  const auto readFormLine = [&] {
    if (!onBoard || layer == nullptr) return 0;
    FormFields fields;
    LineItem item;
    if (!matchFormLine({CommonForm::NetLine, CommonForm::Line}, &fields) ||
        !lineItemOf(fields, &item)) {
      return 0;
    }
    takeFormLine(fields);
    return applyBoardLine(item, layerNumber, onBoardLayer()) == 0 ? 1 : -1;
  };
  int status = readItems(
      [&] {
        const bool boardLayer = onBoardLayer();
        // On the board a drawn item belongs to the layer its group named
        // first; one before the layerNumRef has no layer to be drawn on.
        if (onBoard && layer == nullptr) {
          if (const char* item = drawnItemName(tokenText)) {
            noteReadFailure("%s of layerContents before its layerNumRef", item);
            return 1;
          }
        }
        if (equalsIgnoreCase(tokenText, "layerNumRef")) {
          if (readShort(&layerNumber) != 0 || expectClose() != 0) return 1;
          if (onBoard) {
            layer = findLayerByNumber(layerNumber);
            // Contents of a layer the board does not have are dropped whole.
            if (layer == nullptr) {
              noteSkipped(std::to_string(layerNumber).c_str(), "layerNumRef");
              return skipGroup() == 0 ? GroupDone : 1;
            }
          }
        } else if (equalsIgnoreCase(tokenText, "line")) {
          LineItem item;
          if (readLineItem(&item) != 0) return 1;
          if (onBoard) return applyBoardLine(item, layerNumber, boardLayer);
          Shape* line = lineShape(item, layerNumber);
          if (line == nullptr) return 1;
          pushShape(&pattern->graphics, line);
        } else if (equalsIgnoreCase(tokenText, "arc")) {
          if (readAndKeepArc(readArcItem, pattern, boardLayer, layerNumber) != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "triplePointArc")) {
          if (readAndKeepArc(readTriplePointArc, pattern, boardLayer, layerNumber) != 0) return 1;
        } else if (onBoard && equalsIgnoreCase(tokenText, "polyCutOut")) {
          if (readPolyCutOut(layerNumber) != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "polyKeepOut")) {
          if (readKeepoutPolygon(pattern, layerNumber) != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "poly") || equalsIgnoreCase(tokenText, "pcbPoly")) {
          Shape* polygon = readPolygon(layerNumber);
          if (polygon == nullptr) return 1;
          if (!onBoard) {
            pushShape(&pattern->graphics, polygon);
          } else if (newShapeWire(polygon) == nullptr) {
            return 1;
          }
        } else if (equalsIgnoreCase(tokenText, "text")) {
          Shape* box = readText(layerNumber);
          // A text that cannot be read is dropped, unless a number in it was too large.
          if (box == nullptr && d.numberTooLarge) return 1;
          if (box != nullptr) pushShape(onBoard ? &d.boardKeepouts : &pattern->keepouts, box);
        } else if (equalsIgnoreCase(tokenText, "planeObj")) {
          // A footprint cannot carry a plane.
          if (!onBoard) {
            noteReadFailure("a pattern cannot hold a planeObj");
            return 1;
          }
          Shape* plane = readPlaneObj(layerNumber);
          if (plane == nullptr) return 1;
          pushShape(&d.planeAreas, plane);
        } else if (onBoard && equalsIgnoreCase(tokenText, "copperPour95")) {
          // A pour of the newer form: its outline and net as for a planeObj; the
          // fill settings and islands are not kept.
          markNewerDialect();
          Shape* pour = readPlaneObj(layerNumber);
          if (pour == nullptr) return 1;
          pour->width = 0.0f;
          bool planeLayer = layer != nullptr && layer->type == PlaneLayerType;
          pushShape(planeLayer ? &d.planeAreas : &d.pourAreas, pour);
        } else if (!onBoard && equalsIgnoreCase(tokenText, "attr")) {
          if (readPatternAttr(pattern) != 0) return 1;
        } else if (skipItem("layerContents") != 0) {
          return 1;
        }
        return 0;
      },
      readFormLine);
  // The ")" just read closes the group; contents of a layer the board does
  // not have were dropped.
  if (status == 0 && onBoard && layer != nullptr) noteLayerContents(layerNumber, place);
  return status;
}

int readLineItem(LineItem* line) {
  *line = LineItem{};
  return readItems([&] {
    if (isPointKeyword(tokenText)) {
      // The first point starts the line; each later one moves its end.
      const int at = line->points == 0 ? 0 : 2;
      if (readPointValues(&line->ends[at], &line->ends[at + 1]) != 0) return 1;
      if (line->points < 2) ++line->points;
      if (expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "width")) {
      if (readLength(&line->width) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
      if (readNetNameRef(&line->net) != 0) return 1;
    } else if (skipItem("line") != 0) {
      return 1;
    }
    return 0;
  });
}

Shape* readLine(int16_t layer) {
  LineItem item;
  if (readLineItem(&item) != 0) return nullptr;
  return lineShape(item, layer);
}

int readArcItem(ArcItem* item) {
  *item = ArcItem{};
  return readItems([&] {
    if (isPointKeyword(tokenText)) {
      item->centre = readPoint();
      if (item->centre == nullptr || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "width")) {
      if (readLength(&item->width) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "radius")) {
      if (readLength(&item->radius) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "startAngle")) {
      if (readNumber(&item->startAngle) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "sweepAngle")) {
      if (readNumber(&item->sweepAngle) != 0 || expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
      if (readNetNameRef(&item->net) != 0) return 1;
    } else if (skipItem("arc") != 0) {
      return 1;
    }
    return 0;
  });
}

int readTriplePointArc(ArcItem* item) {
  *item = ArcItem{};
  Point* points[3] = {};  // the centre, the start and the end, in the order given
  int count = 0;
  if (readItems([&] {
        if (isPointKeyword(tokenText)) {
          Point* point = readPoint();
          if (point == nullptr || expectClose() != 0) return 1;
          // Each point after the third moves the end.
          points[count < 3 ? count++ : 2] = point;
        } else if (equalsIgnoreCase(tokenText, "width")) {
          if (readLength(&item->width) != 0 || expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
          if (readNetNameRef(&item->net) != 0) return 1;
        } else if (skipItem("triplePointArc") != 0) {
          return 1;
        }
        return 0;
      }) != 0) {
    return 1;
  }
  // What is missing is missing as in an arc item: without a start point no
  // radius and start angle, without an end point no sweep.
  item->centre = points[0];
  if (count < 2) return 0;
  const Point& centre = *points[0];
  const Point& start = *points[1];
  const double startX = static_cast<double>(start.x) - centre.x;
  const double startY = static_cast<double>(start.y) - centre.y;
  const double degreesPerRadian = 180.0 / std::numbers::pi;
  const double startAngle = std::atan2(startY, startX) * degreesPerRadian;
  item->radius = toFloat(std::hypot(startX, startY));
  item->startAngle = toFloat(startAngle);
  if (count < 3) return 0;
  const Point& end = *points[2];
  // Counter-clockwise from the start to the end, more than nothing and at
  // most a whole turn: an end on the start closes the circle.
  if (end.x == start.x && end.y == start.y) {
    item->sweepAngle = 360.0f;
    return 0;
  }
  const double endAngle =
      std::atan2(static_cast<double>(end.y) - centre.y, static_cast<double>(end.x) - centre.x) *
      degreesPerRadian;
  double sweep = endAngle - startAngle;
  if (sweep <= 0.0) sweep += 360.0;
  item->sweepAngle = toFloat(sweep);
  // A sweep too small for a float is still no sweep backwards.
  if (!(item->sweepAngle > 0.0f)) item->sweepAngle = std::numeric_limits<float>::denorm_min();
  return 0;
}

Shape* arcShape(int16_t layer, int32_t onBoardLayer, const ArcItem& item) {
  Shape* arc = newRecord<Shape>();
  if (arc == nullptr) return nullptr;
  arc->layer = layer;
  arc->width = item.width;
  arc->net = item.net;
  // Without a centre there is nothing to draw: a path without points.
  if (item.centre == nullptr) {
    arc->type = Path;
    return arc;
  }
  const float startAngle = item.startAngle;
  // Board-layer arcs always become point paths, so the outline can be joined
  // piece by piece; elsewhere a quarter turn starting on an axis stays an arc.
  bool quarter = onQuarterAxis(startAngle) &&
                 std::fabs(static_cast<double>(item.sweepAngle) - 90.0) < 0.001 &&
                 onBoardLayer == 0 && quarterRowFor(startAngle) != nullptr;
  int drawn = quarter ? quarterArc(arc, item.centre, item.radius, startAngle)
                      : arcToPath(arc, item.centre, item.radius, startAngle, item.sweepAngle);
  return drawn == 0 ? arc : nullptr;
}

Shape* readArc(int16_t layer, int32_t onBoardLayer) {
  ArcItem item;
  if (readArcItem(&item) != 0) return nullptr;
  return arcShape(layer, onBoardLayer, item);
}

int quarterArc(Shape* shape, Point* centre, float radius, float startAngle) {
  const QuarterRow* row = quarterRowFor(startAngle);
  // A start angle off the axes has no quarter-arc form; draw the quarter
  // turn as a path instead.
  if (row == nullptr) return arcToPath(shape, centre, radius, startAngle, 90.0f);
  Point* start = newPoint(centre->x + row->startX * radius, centre->y + row->startY * radius);
  Point* end = newPoint(centre->x + row->endX * radius, centre->y + row->endY * radius);
  if (start == nullptr || end == nullptr) return 1;
  shape->type = Arc;
  appendPoint(shape, start);
  appendPoint(shape, end);
  appendPoint(shape, centre);
  return 0;
}

int arcToPath(Shape* shape, const Point* centre, float radius, float startAngle, float sweep) {
  shape->type = Path;
  // More than a full turn draws nothing more, only more points.
  sweep = std::clamp(sweep, -360.0f, 360.0f);
  float end = toFloat(static_cast<double>(startAngle) + sweep);
  float t = startAngle;
  while (t < end) {
    Point* point = arcPoint(centre, radius, t);
    if (point == nullptr) return 1;
    appendPoint(shape, point);
    float next = toFloat(static_cast<double>(t) + 5.0);
    // Far from zero a step of 5 degrees no longer changes the angle.
    if (!(next > t)) break;
    t = next;
  }
  Point* last = arcPoint(centre, radius, end);
  if (last == nullptr) return 1;
  appendPoint(shape, last);
  return 0;
}

Shape* readText(int16_t layer) {
  Point* anchor = nullptr;
  Point* extent = nullptr;
  float rotation = 0.0f;
  int justify = 0;
  bool flipped = false;
  // Whatever makes the text unreadable is no reason for the reading to fail.
  TentativeRead dropped;

  // A text that cannot be read is dropped; what is left of it is skipped so
  // the drawing around it is still read.
  int more;
  while ((more = matchNext("(", tokenText)) == 0) {
    if (readToken() != 0) return nullptr;
    int parenthesis = parenthesisDepth(tokenText);
    if (parenthesis != 0) {
      // An item without a keyword.
      skipRestOfText(1 + parenthesis);
      return nullptr;
    }
    if (isPointKeyword(tokenText)) {
      if (anchor != nullptr) {
        // A text has one anchor; a second point entry spoils the text.
        int close = matchNext(")", tokenText);
        if (close < 0) return nullptr;
        if (close > 0) {
          skipRestOfText(1 + parenthesisDepth(tokenText));
          return nullptr;
        }
        continue;
      }
      anchor = readPoint(InsideText);
      if (anchor == nullptr) {
        skipRestOfText(1 + depthChangeOfFailedNumber());
        return nullptr;
      }
      int close = matchNext(")", tokenText);
      if (close != 0) {
        if (close > 0) skipRestOfText(1 + parenthesisDepth(tokenText));
        return nullptr;
      }
      // The text's string follows its anchor. An empty string gives no
      // token, so a parenthesis here belongs to the item around it, unless
      // it was written in quotes as the string itself.
      if (readToken() != 0) return nullptr;
      if (parenthesisDepth(tokenText) != 0 && lastTokenQuoted() == 0) unreadToken();
      continue;
    }
    int status = 0;
    if (equalsIgnoreCase(tokenText, "rotation")) {
      status = readNumber(&rotation);
    } else if (equalsIgnoreCase(tokenText, "justify")) {
      if (readToken() != 0) return nullptr;
      if ((parenthesis = parenthesisDepth(tokenText)) == 0) {
        justify = justifyCode(tokenText, justify);
      }
    } else if (equalsIgnoreCase(tokenText, "extent")) {
      extent = readPoint(InsideText);
      status = extent == nullptr ? 1 : 0;
    } else if (equalsIgnoreCase(tokenText, "isFlipped")) {
      if (readToken() != 0) return nullptr;
      if ((parenthesis = parenthesisDepth(tokenText)) == 0 && equalsIgnoreCase(tokenText, "True")) {
        flipped = true;
      }
    } else {
      if (skipItem("text") != 0) return nullptr;
      continue;
    }
    if (status != 0) {
      skipRestOfText(1 + depthChangeOfFailedNumber());
      return nullptr;
    }
    if (parenthesis != 0) {
      // A value missing, or a group where a word belongs.
      skipRestOfText(1 + parenthesis);
      return nullptr;
    }
    int close = matchNext(")", tokenText);
    if (close < 0) return nullptr;
    if (close > 0) {
      skipRestOfText(1 + parenthesisDepth(tokenText));
      return nullptr;
    }
  }
  if (more < 0) return nullptr;
  if (closedBy(more) != 0) {
    skipRestOfText(0);
    return nullptr;
  }
  if (extent == nullptr || anchor == nullptr) {
    logMessage(MessageCode::TextOnSignalLayerIgnored);
    return nullptr;
  }
  return textBox(layer, anchor, extent, justify, rotation, flipped);
}

Shape* readPlaneObj(int16_t layer) {
  Shape* plane = newRecord<Shape>();
  if (plane == nullptr) return nullptr;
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

int readProgramState() {
  return readItems([&] {
    return equalsIgnoreCase(tokenText, "layerState") ? readLayerState() : skipItem("programState");
  });
}
