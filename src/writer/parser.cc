/*
 * Writes the two head sections from the global design: fixed lines with a constant per signal
 * layer, and one resolution line chosen by the design units. Both functions log their start first
 * and return 0 on each path, so a missing resolution shows only in the text.
 */
#include "writer/parser.h"

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "writer/names.h"
#include "writer/output.h"

int writeParserSection(DesignText& out) {
  logWrite("# Writing parser section.\n");
  out.write(" (parser\n");
  out.write("  (host_cad ORVEX)\n");
  out.write("  (host_version 15.00)\n");
  out.write("  (string_quote \")\n");
  // One constant per signal layer, in layer order (Top first, Bottom last).
  for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    // The constant carries the layer's own number, so skipped layers leave gaps in the numbering.
    if (layer->type != SignalLayerType) continue;
    out.printf("  (constant %s %hd)\n",
               quoteName(out, layer->name != nullptr ? layer->name : "").c_str(), layer->number);
  }
  out.write(" )\n");
  return 0;
}

int writeResolutionSection(DesignText& out) {
  logWrite("# Writing resolution section.\n");
  // Without design units the reading has already failed; nothing to write.
  const char* units = design().designUnits;
  if (units == nullptr) return 0;
  if (equalsIgnoreCase(units, "in")) {
    out.write(" (resolution INCH 100000)\n");
  } else if (equalsIgnoreCase(units, "mil")) {
    out.write(" (resolution MIL 100)\n");
  } else if (equalsIgnoreCase(units, "mm")) {
    out.write(" (resolution MM 1000)\n");
  }
  return 0;
}
