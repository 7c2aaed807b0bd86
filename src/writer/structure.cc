#include "writer/structure.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/units.h"
#include "design/wires.h"
#include "writer/library.h"
#include "writer/lists.h"
#include "writer/names.h"
#include "writer/outline.h"
#include "writer/output.h"
#include "writer/runs.h"
#include "writer/shapes.h"
#include "writer/wiring.h"

namespace {

std::string quoted(DesignText& out, const char* name) {
  return quoteName(out, name != nullptr ? name : "");
}

// Without a design unit every comparison is false, so the defaults that depend on the unit are
// left out instead of being guessed.
bool unitsAre(const char* units) {
  const char* current = designUnits();
  return current != nullptr && equalsIgnoreCase(current, units);
}

void writeLayerRules(DesignText& out, const Layer* layer) {
  struct Rule {
    float value;
    const char* format;
  } rules[] = {
      {layer->width, "   (rule (width %g))\n"},
      {layer->padToPadClearance, "   (rule (clearance %g (type pin_pin pin_smd smd_smd)))\n"},
      {layer->padToLineClearance, "   (rule (clearance %g (type pin_wire smd_wire)))\n"},
      {layer->lineToLineClearance, "   (rule (clearance %g (type wire_wire)))\n"},
      {layer->viaToPadClearance, "   (rule (clearance %g (type smd_via pin_via)))\n"},
      {layer->viaToLineClearance, "   (rule (clearance %g (type via_wire)))\n"},
      {layer->viaToViaClearance, "   (rule (clearance %g (type via_via)))\n"},
  };
  for (const Rule& rule : rules) {
    // Only exactly -1 means the layer does not set the rule; 0 is a value.
    if (rule.value == -1.0f) continue;
    out.printf(rule.format, static_cast<double>(rule.value));
  }
}

// The box around a shape's points.
struct Box {
  float minX, minY, maxX, maxY;

  static Box of(const Shape* shape) {
    const Point* first = shape->firstPoint;
    Box box{first->x, first->y, first->x, first->y};
    for (const Point* point = first->next; point != nullptr; point = point->next) {
      box.minX = std::min(box.minX, point->x);
      box.minY = std::min(box.minY, point->y);
      box.maxX = std::max(box.maxX, point->x);
      box.maxY = std::max(box.maxY, point->y);
    }
    return box;
  }
  bool overlaps(const Box& other) const {
    return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
  }
};

// A pour cut-out with its box.
struct CutOut {
  const Shape* region;
  Box box;
};
using CutOuts = std::vector<CutOut>;

// Writes the plane entry when the area draws something, with a window for
// every cut-out of its layer whose box overlaps the area's (in file order);
// false when it is left out.
bool writePlaneEntry(DesignText& out, const Net* net, const Shape* area, const CutOuts& cutOuts) {
  if (!shapeHasForm(area)) return false;
  out.printf("  (plane %s\n", quoted(out, net->name).c_str());
  writeShape(out, area, 0, 0);
  out.write("\n");
  if (!cutOuts.empty()) {
    const Box box = Box::of(area);
    for (const CutOut& cutOut : cutOuts) {
      if (!box.overlaps(cutOut.box)) continue;
      out.write("   (window\n");
      writeShape(out, cutOut.region, 0, 0);
      out.write("\n   )\n");
    }
  }
  out.write("  )\n");
  return true;
}

// The extents grown on every side by a twentieth of their larger side,
// each corner rounded to float.
Extents withMargin(const Extents& box) {
  double marginX = 0.05 * (static_cast<double>(box.maxX) - box.minX);
  double marginY = 0.05 * (static_cast<double>(box.maxY) - box.minY);
  float margin = toFloat(marginX > marginY ? marginX : marginY);
  return Extents{toFloat(static_cast<double>(box.minX) - margin),
                 toFloat(static_cast<double>(box.minY) - margin),
                 toFloat(static_cast<double>(box.maxX) + margin),
                 toFloat(static_cast<double>(box.maxY) + margin)};
}

void writeBoundaryRectangle(DesignText& out, const Extents& rectangle) {
  out.printf("  (boundary\n   (rect pcb %g %g %g %g)\n  )\n", static_cast<double>(rectangle.minX),
             static_cast<double>(rectangle.minY), static_cast<double>(rectangle.maxX),
             static_cast<double>(rectangle.maxY));
}

// The board's own contour, with the board-edge clearance.
void writeBoundaryPath(DesignText& out, const Shape* outline) {
  out.write("  (boundary\n");
  writeShape(out, outline, 0, 0);
  out.write("\n");
  writeBoardEdgeClearance(out);
}

// The extents of the points added, from the first one on.
struct ContentsExtents {
  bool any = false;
  Extents box{};

  void add(float x, float y) {
    if (!any) {
      any = true;
      box = Extents{x, y, x, y};
    }
    box.widen(x, y);
  }
  void addPoints(const Shape* shape) {
    for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
      add(point->x, point->y);
    }
  }
  void addList(const Shape* shapes) {
    for (const Shape* shape = shapes; shape != nullptr; shape = shape->next) addPoints(shape);
  }
};

// The rectangle around everything on the board: its wires, plane areas,
// pours and keepouts, its vias and free pads, and its placed components.
ContentsExtents boardContentsExtent() {
  const Design& d = design();
  ContentsExtents extent;
  for (const Wire& wire : d.boardWires) {
    LineShape room;
    extent.addPoints(wireShape(wire, &room));
  }
  extent.addList(d.planeAreas);
  extent.addList(d.pourAreas);
  extent.addList(d.boardKeepouts);
  for (const FreePad& pad : d.freePads) extent.add(pad.x, pad.y);
  for (const CompInst* part = d.compInsts; part != nullptr; part = part->next) {
    if (part->placed != 0 && part->location != nullptr) {
      extent.add(part->location->x, part->location->y);
    }
  }
  return extent;
}

// A board without outline pieces: message 18 and failure, unless
// --board-extent asked for the rectangle around the board's contents, which
// then stands as the rectangle boundary and, closed, as the board's contour.
int writeExtentBoundary(DesignText& out) {
  Design& d = design();
  ContentsExtents contents = d.boardExtentOutline ? boardContentsExtent() : ContentsExtents{};
  if (!contents.any) {
    const char* reason = d.boardExtentOutline
                             ? "the board layer has no outline pieces and the board has no "
                               "contents to take the extent of"
                             : "the board layer has no outline pieces";
    if (d.sourceName.empty()) {
      logPrintf("# ERROR: %s.\n", reason);
    } else {
      logPrintf("# ERROR: %s: %s.\n", shownText(d.sourceName).c_str(), reason);
    }
    logMessage(MessageCode::NoBoardOutline);
    return 1;
  }
  const Extents rectangle = withMargin(contents.box);
  writeBoundaryRectangle(out, rectangle);
  Shape* outline = newRecord<Shape>();
  if (outline == nullptr) return 1;
  outline->type = Path;
  outline->layer = SignalLayerRef;
  const float corners[5][2] = {{rectangle.minX, rectangle.minY},
                               {rectangle.maxX, rectangle.minY},
                               {rectangle.maxX, rectangle.maxY},
                               {rectangle.minX, rectangle.maxY},
                               {rectangle.minX, rectangle.minY}};
  for (const auto& corner : corners) {
    Point* point = newRecord<Point>();
    if (point == nullptr) return 1;
    point->x = corner[0];
    point->y = corner[1];
    appendPoint(outline, point);
  }
  d.boardOutline = outline;
  writeBoundaryPath(out, outline);
  logWrite("# WARNING: the board layer has no outline; its extent is used as the board outline.\n");
  return 0;
}

void writePadstackList(DesignText& out, const char* head, uint16_t flag) {
  writeListHead(out, head);
  for (const PadStyle* style = design().padStyles; style != nullptr; style = style->next) {
    // Every name in quotes: the router reads these lists as keywords and
    // numbers, so a padstack named Via or 100X16T would be misread.
    if ((style->flags & flag) != 0 && !style->withoutCopper) {
      writeListItem(out, quoteName(out, writtenPadstackName(out, style), NameKind::Listed));
    }
  }
}

}  // namespace

int writeStructureSection(DesignText& out) {
  logWrite("# Writing structure section.\n");
  markPadstacksWithoutCopper();
  out.write(" (structure \n");
  if (unitsAre("in")) {
    out.write("   (rule (clearance 0.012)) \n");
  } else if (unitsAre("mil")) {
    out.write("   (rule (clearance 12)) \n");
  } else if (unitsAre("mm")) {
    out.write("   (rule (clearance 0.3048)) \n");
  }
  if (writeBoundary(out) != 0) return 1;
  writeLayers(out);
  writeKeepouts(out);
  writeGridAndWidth(out);
  writeViaList(out);
  out.write(" )\n");
  return 0;
}

int writeBoundary(DesignText& out) {
  Design& d = design();
  // Outline pieces without points draw nothing and are passed over.
  Shape* start = d.outlinePieces;
  while (start != nullptr && start->firstPoint == nullptr) start = start->next;
  if (start == nullptr) return writeExtentBoundary(out);

  Extents outlineBox{start->firstPoint->x, start->firstPoint->y, start->firstPoint->x,
                     start->firstPoint->y};
  for (const Shape* piece = d.outlinePieces; piece != nullptr; piece = piece->next) {
    for (const Point* point = piece->firstPoint; point != nullptr; point = point->next) {
      outlineBox.widen(point->x, point->y);
    }
  }
  // No copper may lie outside the board the router is given.
  Extents box = outlineBox;
  widenOverWiring(outlineBox, &box);
  writeBoundaryRectangle(out, withMargin(box));

  Shape* outline = newRecord<Shape>();
  if (outline == nullptr) return 1;
  outline->type = Path;
  outline->layer = d.outlinePieces->layer;  // the board layer, written as "signal"
  d.boardOutline = outline;
  OutlineContours contours;
  if (assembleOutline(start, outline, &contours) != 0) return 1;
  d.outlineCutOuts = contours.cutOuts;

  writeBoundaryPath(out, outline);
  if (contours.closedWithEdge) {
    logPrintf(
        "# WARNING: board outline is open between (%g, %g) and (%g, %g); closed with a straight "
        "edge.\n",
        static_cast<double>(contours.openFrom.x), static_cast<double>(contours.openFrom.y),
        static_cast<double>(contours.openTo.x), static_cast<double>(contours.openTo.y));
  }
  if (contours.leftOut > 0) {
    logPrintf(
        "# WARNING: %zu board outline pieces are not part of a closed contour and were left "
        "out.\n",
        contours.leftOut);
  }
  return 0;
}

void writeBoardEdgeClearance(DesignText& out) {
  const float clearance = design().boardEdgeClearance;
  if (clearance == -1.0f) {
    out.write("  )\n");
    return;
  }
  // The router takes no rule inside a boundary, only a clearance class; the
  // class's value follows the boundary, after the structure's plain
  // clearance rule, which would set it otherwise.
  out.write("    (clearance_class boundary)\n  )\n");
  out.printf("  (rule (clearance %g (type boundary_default)))\n", static_cast<double>(clearance));
}

namespace {

// The corners a run of the wiring offers: for each, the earliest of its
// coordinates that widen a box the most (not a number where none does), as
// Extents::widen would take them one by one. Widening a box by the offers
// of the runs in list order gives the box that widening it by every point
// gives: the same extremes, of the same sign for a zero.
struct RunExtents {
  float minX = NAN, minY = NAN, maxX = NAN, maxY = NAN;
  size_t outside = 0;  // wires or vias reaching outside the outline

  static void lower(float value, float* least) {
    if (value < *least || (std::isnan(*least) && !std::isnan(value))) *least = value;
  }
  static void raise(float value, float* most) {
    if (value > *most || (std::isnan(*most) && !std::isnan(value))) *most = value;
  }
  void add(float x, float y) {
    lower(x, &minX);
    raise(x, &maxX);
    lower(y, &minY);
    raise(y, &maxY);
  }
  void widen(Extents* box) const {
    if (minX < box->minX) box->minX = minX;
    if (maxX > box->maxX) box->maxX = maxX;
    if (minY < box->minY) box->minY = minY;
    if (maxY > box->maxY) box->maxY = maxY;
  }
};

// Runs of this many wires or vias are taken on the threads.
constexpr size_t WiringRun = size_t{1} << 15;

}  // namespace

void widenOverWiring(const Extents& outline, Extents* box) {
  const Design& d = design();
  // The threads look layers up.
  findLayerByNumber(0);
  const std::vector<ListRun<Wire>> wireRuns = cutRuns(d.boardWires, WiringRun);
  const std::vector<ListRun<FreePad>> padRuns = cutRuns(d.freePads, WiringRun);
  std::vector<RunExtents> offers(wireRuns.size() + padRuns.size());
  onThreads(offers.size(), [&](size_t r) {
    RunExtents& offer = offers[r];
    if (r < wireRuns.size()) {
      WireRoom room;
      bool unknownLayer = false;
      auto wire = wireRuns[r].first;
      for (size_t i = 0; i < wireRuns[r].count; ++i, ++wire) {
        const Shape* shape = wiringShape(*wire, &room, &unknownLayer);
        if (shape == nullptr) continue;
        bool outside = false;
        for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
          outside = outside || !outline.holds(point->x, point->y);
          offer.add(point->x, point->y);
        }
        if (outside) ++offer.outside;
      }
      return;
    }
    const ListRun<FreePad>& run = padRuns[r - wireRuns.size()];
    auto pad = run.first;
    for (size_t i = 0; i < run.count; ++i, ++pad) {
      if (!freePadWritten(*pad)) continue;
      if (!outline.holds(pad->x, pad->y)) ++offer.outside;
      offer.add(pad->x, pad->y);
    }
  });
  size_t wiresOutside = 0;
  size_t viasOutside = 0;
  for (size_t r = 0; r < offers.size(); ++r) {
    offers[r].widen(box);
    (r < wireRuns.size() ? wiresOutside : viasOutside) += offers[r].outside;
  }
  if (wiresOutside + viasOutside == 0) return;
  logPrintf(
      "# WARNING: %zu %s and %zu %s reach outside the board outline; the boundary rectangle "
      "encloses them.\n",
      wiresOutside, wiresOutside == 1 ? "wire" : "wires", viasOutside,
      viasOutside == 1 ? "via" : "vias");
}

void writeLayers(DesignText& out) {
  Design& d = design();
  // Plane areas that carry a net, by layer number, newest first.
  std::unordered_map<int16_t, std::vector<const Shape*>> areasByLayer;
  for (const Shape* area = d.planeAreas; area != nullptr; area = area->next) {
    if (area->net != nullptr) areasByLayer[area->layer].push_back(area);
  }
  const std::vector<const Shape*> noAreas;
  // Pour cut-outs by layer number, in file order.
  std::unordered_map<int16_t, CutOuts> cutOutsByLayer;
  for (const Shape* region = d.pourCutOuts; region != nullptr; region = region->next) {
    if (shapeHasForm(region)) cutOutsByLayer[region->layer].push_back({region, Box::of(region)});
  }
  for (auto& [number, cutOuts] : cutOutsByLayer) std::reverse(cutOuts.begin(), cutOuts.end());
  const CutOuts noCutOuts;
  // Copper pours on signal layers that carry a net, the same way.
  std::unordered_map<int16_t, std::vector<const Shape*>> poursByLayer;
  for (const Shape* pour = d.pourAreas; pour != nullptr; pour = pour->next) {
    if (pour->net != nullptr) poursByLayer[pour->layer].push_back(pour);
  }

  for (const Layer* layer = d.layers; layer != nullptr; layer = layer->next) {
    bool plane = layer->type == PlaneLayerType;
    if (layer->type != SignalLayerType && !plane) continue;
    out.printf("  (layer %s\n", quoted(out, layer->name).c_str());
    auto found = plane ? areasByLayer.find(layer->number) : areasByLayer.end();
    const std::vector<const Shape*>& areas = found != areasByLayer.end() ? found->second : noAreas;
    if (!plane) {
      out.write("   (type signal)\n");
      if (layer->direction == 1) {
        out.write("   (direction horizontal)\n");
      } else if (layer->direction == 2) {
        out.write("   (direction vertical)\n");
      } else if (layer->direction == 3) {
        out.write("   (direction off)\n");
      }
    } else {
      out.write("   (type power)\n   (use_net");
      if (layer->planeNet != nullptr) out.printf(" %s", quoted(out, layer->planeNet->name).c_str());
      for (const Shape* area : areas) out.printf(" %s", quoted(out, area->net->name).c_str());
      out.write(")\n");
    }
    writeLayerRules(out, layer);
    out.write("  )\n");
    auto cutOutsFound = cutOutsByLayer.find(layer->number);
    const CutOuts& cutOuts =
        cutOutsFound != cutOutsByLayer.end() ? cutOutsFound->second : noCutOuts;
    if (!plane) {
      auto pours = poursByLayer.find(layer->number);
      if (pours != poursByLayer.end()) {
        for (const Shape* pour : pours->second) writePlaneEntry(out, pour->net, pour, cutOuts);
      }
      continue;
    }

    int written = 0;
    for (const Shape* area : areas)
      written += writePlaneEntry(out, area->net, area, cutOuts) ? 1 : 0;
    // A plane layer with areas is also poured over the whole board outline.
    if (written > 0 && layer->planeNet != nullptr && d.boardOutline != nullptr) {
      Shape* outline = d.boardOutline;
      outline->type = PlanePolygon;
      outline->layer = layer->number;
      outline->net = layer->planeNet;
      outline->width = 1.0f;
      writePlaneEntry(out, layer->planeNet, outline, cutOuts);
    }
  }
}

void writeKeepouts(DesignText& out) {
  // The holes and slots of the board come first.
  for (const Shape* cutOut = design().outlineCutOuts; cutOut != nullptr; cutOut = cutOut->next) {
    out.write("  (keepout\n");
    writeShape(out, cutOut, 0, 0);
    out.write("\n   )\n");
  }
  for (const Shape* keepout = design().boardKeepouts; keepout != nullptr; keepout = keepout->next) {
    bool routing = keepout->layer == SignalLayerRef;
    if (!routing) {
      const Layer* layer = findLayerByNumber(keepout->layer);
      routing =
          layer != nullptr && (layer->type == SignalLayerType || layer->type == PlaneLayerType);
    }
    if (!routing || !shapeHasForm(keepout)) continue;
    out.write("  (keepout\n");
    writeShape(out, keepout, 0, 0);
    out.write("\n   )\n");
  }
}

void writeGridAndWidth(DesignText& out) {
  const char* grid;
  const char* width;
  if (unitsAre("in")) {
    grid = "  (grid via .0001)\n  (grid wire .0001)\n";
    width = "  (rule (width .01))\n";
  } else if (unitsAre("mil")) {
    grid = "  (grid via .1)\n  (grid wire .1)\n";
    width = "  (rule (width 10))\n";
  } else if (unitsAre("mm")) {
    grid = "  (grid via .01)\n  (grid wire .01)\n";
    width = "  (rule (width .25))\n";
  } else {
    return;
  }
  out.write(grid);
  float designWidth = design().designWidth;
  if (designWidth != -1.0f) {
    out.printf("  (rule (width %g))\n", static_cast<double>(designWidth));
  } else {
    out.write(width);
  }
}

void writeViaList(DesignText& out) {
  writePadstackList(out, "  (via ", viaListed);
  out.write("\n");
  writePadstackList(out, "    (spare", spare);
  out.write("\n    )\n  )\n");
}
