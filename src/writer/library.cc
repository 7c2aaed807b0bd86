#include "writer/library.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "writer/forms.h"
#include "writer/names.h"
#include "writer/output.h"
#include "writer/resolution.h"
#include "writer/shapes.h"

namespace {

bool isRoutingLayer(const Layer* layer) {
  return layer->type == SignalLayerType || layer->type == PlaneLayerType;
}

// The mirrored padstack of a style that flipped pads use.
std::string flippedName(DesignText& out, const PadStyle* style) {
  return quoteName(out, "flipped__" + writtenPadstackName(out, style));
}

// Calls `entry(shape, layer)` for each routing layer on which the style has a
// shape that writes something, as the padstack writer walks them.
template <class Entry>
void forEachPadstackShape(const PadStyle* style, Entry&& entry) {
  for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    if (!isRoutingLayer(layer)) continue;
    Shape copy{};
    const Shape* shape = shapeForLayer(style, layer->number, &copy);
    if (!shapeHasForm(shape)) continue;
    entry(shape, layer);
  }
}

// The shape entries of the style in that form, each as its own text, sorted.
std::vector<std::string> sortedFormEntries(DesignText& out, const PadStyle* style, int form,
                                           const Layer* top, const Layer* bottom) {
  std::vector<std::string> entries;
  forEachPadstackShape(style, [&](const Shape* shape, const Layer* layer) {
    DesignText entry(out.context());
    writePadstackFormEntry(entry, shape, layer, style, form, top, bottom);
    // A number that is not finite stops the design file here already.
    if (entry.nonFinite()) out.markNonFinite();
    entries.push_back(entry.take());
  });
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The turned padstack forms of the style that free pads use (a bit per form
// in `forms`), in form order.
void writeTurnedForms(DesignText& out, const PadStyle* style, unsigned forms, const Layer* top,
                      const Layer* bottom) {
  for (int form : {1, 2, 3, FormFlipped + 1, FormFlipped + 2, FormFlipped + 3}) {
    if ((forms & (1u << form)) == 0) continue;
    out.printf("  (padstack %s\n", padstackFormName(out, style, form).c_str());
    forEachPadstackShape(style, [&](const Shape* shape, const Layer* layer) {
      writePadstackFormEntry(out, shape, layer, style, form, top, bottom);
    });
    out.write("  )\n");
  }
}

void writePoint(DesignText& out, const Point* point) {
  out.real(point->x);
  out.put(' ');
  out.real(point->y);
}

// The package outline: the pattern's polygon on its outline layer, else the
// box around its graphics, else nothing.
void writeImageOutline(DesignText& out, const PatternDef* pattern) {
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
    out.write("   (outline (path Top 10");
    for (const Point* point = outline->firstPoint; point != nullptr; point = point->next) {
      out.write(point == outline->firstPoint ? " " : "\n             ");
      writePoint(out, point);
    }
    out.write(")\n");
    out.write("   )\n");
  } else if (minX < maxX && minY < maxY) {
    out.write("   (outline (rect Top ");
    out.real(minX);
    out.put(' ');
    out.real(minY);
    out.put(' ');
    out.real(maxX);
    out.put(' ');
    out.real(maxY);
    out.write("))\n");
  }
}

// Pins left out of the images for want of copper; counted for the warning
// line of the library section.
size_t pinsWithoutCopper = 0;

void writeImagePins(DesignText& out, const Image* image, const PatternDef* pattern) {
  const Point* ref = pattern->refPoint;
  float rx = ref != nullptr ? ref->x : 0.0f;
  float ry = ref != nullptr ? ref->y : 0.0f;
  int16_t miscPins = 0;  // names pins the component definition leaves unnamed
  for (const PatternPad* pad = pattern->pads; pad != nullptr; pad = pad->next) {
    // The reader refuses pads without style or location; a pin needs both.
    if (pad->style == nullptr || pad->location == nullptr) continue;
    // A pin of no copper would name a padstack the library does not hold.
    if (pad->style->withoutCopper) {
      ++pinsWithoutCopper;
      continue;
    }
    if (pad->flipped) {
      out.printf("   (pin %s ", flippedName(out, pad->style).c_str());
    } else {
      out.write("   (pin ");
      out.write(quotedPadstackName(out, pad->style));
      out.put(' ');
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
    out.printf("%s ", quoteName(out, buffer).c_str());
    // The offset on whole steps of the resolution, as the router takes it.
    out.real(roundToResolution(pad->location->x - rx));
    out.put(' ');
    out.real(roundToResolution(pad->location->y - ry));
    out.put(' ');
    if (static_cast<double>(pad->rotation) > 0.0001) {
      out.write("(rotate ");
      out.real(pad->flipped ? -pad->rotation : pad->rotation);
      out.put(')');
    }
    out.write(")\n");
  }
}

void writeImageKeepouts(DesignText& out, const PatternDef* pattern) {
  for (const Shape* shape = pattern->keepouts; shape != nullptr; shape = shape->next) {
    if (shape->layer != SignalLayerRef) {
      const Layer* layer = findLayerByNumber(shape->layer);
      if (layer == nullptr || !isRoutingLayer(layer)) continue;
    }
    if (!shapeHasForm(shape)) continue;
    for (const char* kind : {"via_keepout", "wire_keepout", "bend_keepout"}) {
      out.printf("   (%s\n", kind);
      writeShape(out, shape, 0.0f, 0.0f);
      out.write("\n   )\n");
    }
  }
}

}  // namespace

int writeLibrarySection(DesignText& out) {
  logWrite("# Writing library section.\n");
  markPadstacksWithoutCopper();
  // Turned and flipped free pads of the newer form get padstacks of their own.
  if (design().newerDialect) choosePadstackForms(out);
  out.write(" (library \n");
  pinsWithoutCopper = 0;
  if (writeImages(out) != 0) return 1;
  if (writePadstacks(out) != 0) return 1;
  out.write(" )\n");
  reportPadstacksWithoutCopper(pinsWithoutCopper);
  return 0;
}

void findTopAndBottom(const Layer** top, const Layer** bottom) {
  *top = nullptr;
  *bottom = nullptr;
  for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    if (!isRoutingLayer(layer) || layer->name == nullptr) continue;
    if (equalsIgnoreCase(layer->name, "top")) *top = layer;
    if (equalsIgnoreCase(layer->name, "bottom")) *bottom = layer;
  }
}

bool markPadstacksWithoutCopper() {
  bool any = false;
  for (PadStyle* style = design().padStyles; style != nullptr; style = style->next) {
    bool copper = false;
    forEachPadstackShape(style, [&](const Shape*, const Layer*) { copper = true; });
    // Written only where it changes: the pin contacts of the wiring may be
    // indexed meanwhile on a thread of their own (writer/wiring.h).
    if (style->withoutCopper != !copper) style->withoutCopper = !copper;
    any = any || !copper;
  }
  return any;
}

void reportPadstacksWithoutCopper(size_t pins) {
  size_t vias = 0;
  bool any = pins > 0;
  for (const PadStyle* style = design().padStyles; style != nullptr && !any; style = style->next) {
    any = style->withoutCopper;
  }
  if (!any) return;
  for (const FreePad& pad : design().freePads) {
    if (pad.style != nullptr && pad.style->withoutCopper) ++vias;
  }
  if (pins == 0 && vias == 0) return;
  logPrintf("# WARNING: %zu %s and %zu %s use padstacks without copper and were left out.\n", pins,
            pins == 1 ? "pad" : "pads", vias, vias == 1 ? "via" : "vias");
}

void choosePadstackForms(DesignText& out) {
  const Layer* top = nullptr;
  const Layer* bottom = nullptr;
  findTopAndBottom(&top, &bottom);
  // The choice depends only on the style and the pad's own form.
  std::map<std::pair<const PadStyle*, int>, int16_t> chosen;
  for (FreePad& pad : design().freePads) {
    pad.padstackForm = 0;
    if (pad.style == nullptr) continue;
    const int own = ownPadstackForm(&pad);
    auto [entry, inserted] = chosen.try_emplace(std::make_pair(pad.style, own), 0);
    if (inserted) {
      const std::vector<std::string> wanted = sortedFormEntries(out, pad.style, own, top, bottom);
      // A turn or flip that leaves the copper as it was keeps a simpler form.
      int form = 0;
      while (form != own && sortedFormEntries(out, pad.style, form, top, bottom) != wanted) ++form;
      entry->second = static_cast<int16_t>(form);
    }
    pad.padstackForm = entry->second;
  }
}

int writeImages(DesignText& out) {
  for (const Image* image = design().images; image != nullptr; image = image->next) {
    out.printf("  (image %s\n", quoteName(out, image->name != nullptr ? image->name : "").c_str());
    if (const PatternDef* pattern = image->pattern) {
      writeImageOutline(out, pattern);
      writeImagePins(out, image, pattern);
      writeImageKeepouts(out, pattern);
    }
    out.write("  )\n");
  }
  return 0;
}

int writePadstacks(DesignText& out) {
  const Layer* top = nullptr;
  const Layer* bottom = nullptr;
  findTopAndBottom(&top, &bottom);
  // The padstack forms the free pads use, one bit per form, by style.
  std::unordered_map<const PadStyle*, unsigned> formsUsed;
  if (design().newerDialect) {
    for (const FreePad& pad : design().freePads) {
      if (pad.style != nullptr) formsUsed[pad.style] |= 1u << pad.padstackForm;
    }
  }
  for (const PadStyle* style = design().padStyles; style != nullptr; style = style->next) {
    if ((style->flags & used) == 0) continue;
    // A padstack without a shape is refused by the router.
    if (style->withoutCopper) continue;
    auto usedForms = formsUsed.find(style);
    const unsigned forms = usedForms != formsUsed.end() ? usedForms->second : 0u;
    float dx = style->holeOffset != nullptr ? style->holeOffset->x : 0.0f;
    float dy = style->holeOffset != nullptr ? style->holeOffset->y : 0.0f;
    out.write("  (padstack ");
    out.write(quotedPadstackName(out, style));
    out.write("\n");
    for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
      if (!isRoutingLayer(layer)) continue;
      Shape copy{};
      const Shape* shape = shapeForLayer(style, layer->number, &copy);
      // A shape that writes nothing gets no entry; the padstack may be left
      // with none.
      if (!shapeHasForm(shape)) continue;
      out.write("   (shape\n");
      writeShape(out, shape, dx, dy);
      out.write(")\n");
    }
    out.write("  )\n");
    const bool pinsFlipped = (style->flags & usedFlipped) != 0;
    if (!pinsFlipped && (forms & (1u << FormFlipped)) == 0) {
      writeTurnedForms(out, style, forms, top, bottom);
      continue;
    }
    // Seen from the other side: each shape mirrored, top and bottom exchanged.
    out.printf("  (padstack %s\n", pinsFlipped ? flippedName(out, style).c_str()
                                               : padstackFormName(out, style, FormFlipped).c_str());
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
      out.write("   (shape\n");
      writeShape(out, &mirrored, dx, dy);
      out.write(")\n");
    }
    out.write("  )\n");
    writeTurnedForms(out, style, forms, top, bottom);
  }
  return 0;
}

namespace {

// The shape the style itself gives the layer: one on its number, else a
// copy of its pseudo-layer shape of the layer's kind.
const Shape* ownShapeForLayer(const PadStyle* style, int16_t layer, Shape* copy) {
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

// For a style whose plane shapes connect (Direct or a thermal) and whose
// copper lies on signal layers both before and after the plane layer
// `plane` in layer order (a pad through the board): a copy of its first
// shape, the one on the first signal layer that has one, on the plane
// layer, so that the router joins the pad to the plane. Null otherwise.
const Shape* planeCopyOfFirstShape(const PadStyle* style, const Layer* plane, Shape* copy) {
  if (style->planeConnection != PlaneConnected || copy == nullptr) return nullptr;
  const Shape* first = nullptr;
  Shape firstRoom{};
  bool before = false;
  bool after = false;
  bool passedPlane = false;
  for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    if (layer == plane) {
      passedPlane = true;
      continue;
    }
    if (layer->type != SignalLayerType) continue;
    Shape room{};
    const Shape* shape = ownShapeForLayer(style, layer->number, &room);
    if (!shapeHasForm(shape)) continue;
    if (first == nullptr) {
      firstRoom = *shape;
      first = &firstRoom;
    }
    (passedPlane ? after : before) = true;
  }
  if (first == nullptr || !before || !after) return nullptr;
  *copy = *first;
  copy->layer = plane->number;
  return copy;
}

}  // namespace

bool padstackJoinsPlane(const PadStyle* style, const Layer* plane) {
  Shape copy{};
  return planeCopyOfFirstShape(style, plane, &copy) != nullptr;
}

const Shape* shapeForLayer(const PadStyle* style, int16_t layer, Shape* copy) {
  const Layer* found = findLayerByNumber(layer);
  if (found != nullptr && found->type == PlaneLayerType) {
    if (const Shape* planeCopy = planeCopyOfFirstShape(style, found, copy)) return planeCopy;
  }
  return ownShapeForLayer(style, layer, copy);
}
