#include "writer/parser.h"

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "writer/names.h"
#include "writer/output.h"

int writeParserSection() {
  logWrite("# Writing parser section.\n");
  outWrite(" (parser\n");
  outWrite("  (host_cad ORVEX)\n");
  outWrite("  (host_version 15.00)\n");
  outWrite("  (string_quote \")\n");
  // One constant per signal layer, in layer order (Top first, Bottom last).
  for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    if (layer->type != SignalLayerType) continue;
    outPrintf("  (constant %s %hd)\n", quoteName(layer->name != nullptr ? layer->name : "").c_str(),
              layer->number);
  }
  outWrite(" )\n");
  return 0;
}

int writeResolutionSection() {
  logWrite("# Writing resolution section.\n");
  // Without design units the reading has already failed; nothing to write.
  const char* units = design().designUnits;
  if (units == nullptr) return 0;
  if (equalsIgnoreCase(units, "in")) {
    outWrite(" (resolution INCH 100000)\n");
  } else if (equalsIgnoreCase(units, "mil")) {
    outWrite(" (resolution MIL 100)\n");
  } else if (equalsIgnoreCase(units, "mm")) {
    outWrite(" (resolution MM 1000)\n");
  }
  return 0;
}
