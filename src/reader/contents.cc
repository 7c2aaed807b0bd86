#include "reader/contents.h"

#include <algorithm>
#include <string>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/outline.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/wires.h"
#include "reader/arcs.h"
#include "reader/items.h"
#include "reader/keepouts.h"
#include "reader/lines.h"
#include "reader/placed.h"
#include "reader/planes.h"
#include "reader/shapes.h"
#include "reader/texts.h"
#include "tokens/ahead.h"
#include "tokens/cursor.h"

namespace {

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

// Reads an arc item (arc or triplePointArc), turns it into its Shape and
// keeps it where its layer's lines go.
template <class ReadItem>
int readAndKeepArc(ReadItem&& readItem, PatternDef* pattern, bool onBoardLayer,
                   int16_t layerNumber) {
  ArcItem item;
  if (readItem(&item) != 0) return 1;
  Shape* arc = arcShape(layerNumber, onBoardLayer, item);
  if (arc == nullptr) return 1;
  OutlineArc drawn{};
  const bool known = onBoardLayer && item.centre != nullptr;
  if (known) drawn = drawnArc(item);
  return keepLineOrArc(pattern, onBoardLayer, arc, known ? &drawn : nullptr);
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
  // Keepouts and the boxes of texts.
  Shape** const keepouts = onBoard ? &d.boardKeepouts : &pattern->keepouts;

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
          if (readKeepoutBody(layerNumber, keepouts) != 0) return 1;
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
          if (box != nullptr) pushShape(keepouts, box);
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
          Shape* pour = readCopperPour95(layerNumber);
          if (pour == nullptr) return 1;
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
