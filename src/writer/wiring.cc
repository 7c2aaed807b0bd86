#include "writer/wiring.h"

#include <string>

#include "base/messages.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "writer/forms.h"
#include "writer/names.h"
#include "writer/output.h"
#include "writer/shapes.h"

namespace {

std::string quoted(const char* name) { return quoteName(name != nullptr ? name : ""); }

// 1 when the wire's layer number names no Layer.
int writeWire(const Shape* wire) {
  const Layer* layer = findLayerByNumber(wire->layer);
  if (layer == nullptr) return 1;
  // Copper on planes, the board outline and drawing layers is not routed.
  if (layer->type != SignalLayerType) return 0;
  // A wire without points has no path to give.
  if (!shapeHasForm(wire)) return 0;
  outWrite("  (wire\n");
  writeShape(wire, 0, 0);
  if (wire->net != nullptr) {
    outWrite("\n    (net ");
    outWrite(quoted(wire->net->name));
    outWrite(") ");
    if (wire->net->rules.noRipup != 0) outWrite("(type protect)");
  } else {
    // Copper of no net is kept as it is.
    outWrite("(type protect)");
  }
  outWrite("\n  )\n");
  return 0;
}

void writeFreePad(const FreePad* pad) {
  // A via needs a padstack and a place; an item read without them is left out.
  if (pad->location == nullptr || pad->style == nullptr) return;
  if (!design().newerDialect) {
    outWrite("  (via ");
    outWrite(quoteName(padstackName(pad->style)));
    outChar(' ');
  } else {
    // The padstack turned and flipped as the pad is (writer/forms.h).
    int turns = 0;
    if (!quarterTurns(pad->rotation, &turns)) {
      logPrintf(
          "# WARNING: %s item at %g %g: rotation %g is not a multiple of 90, padstack not "
          "turned.\n",
          (pad->kind & 2) != 0 ? "pad" : "via", static_cast<double>(pad->location->x),
          static_cast<double>(pad->location->y), static_cast<double>(pad->rotation));
    }
    outWrite("  (via ");
    outWrite(padstackFormName(pad->style, pad->padstackForm));
    outChar(' ');
  }
  char text[RealPairTextSize];
  outWrite(std::string_view(text, formatRealPair(text, pad->location->x, pad->location->y)));
  outWrite("\n    ");
  if ((pad->kind & 2) != 0) {
    // A free pad is always kept where it is, on its net or on a net of its own.
    outWrite("(via_number 1) (net ");
    outWrite(pad->net != nullptr ? quoted(pad->net->name) : quoteName("ProtectedFreePad"));
    outWrite(") (type protect)");
  } else if (pad->net != nullptr) {
    outWrite("(net ");
    outWrite(quoted(pad->net->name));
    outWrite(") ");
    if (pad->net->rules.noRipup != 0) outWrite("(type protect)");
  }
  outWrite("\n  )\n");
}

}  // namespace

int writeWiringSection() {
  logWrite("# Writing wiring section.\n");
  outWrite(" (wiring \n");
  const Design& d = design();
  for (const Shape* wire = d.boardWires; wire != nullptr; wire = wire->next) {
    if (writeWire(wire) != 0) return 1;
  }
  for (const FreePad* pad = d.freePads; pad != nullptr; pad = pad->next) writeFreePad(pad);
  outWrite(" )\n");
  return 0;
}
