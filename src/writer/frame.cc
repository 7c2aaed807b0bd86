#include "writer/frame.h"

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/units.h"
#include "writer/library.h"
#include "writer/network.h"
#include "writer/placement.h"
#include "writer/structure.h"
#include "writer/wiring.h"

namespace {
// The open wrapped list: the length of its line so far and the indent of
// its continuation lines.
int16_t listColumn = 0;
int16_t listIndent = 0;

int reportUnwritable(const char* outputName) {
  logPrintf("\nUnable to write to file %s\n", outputName);
  return 1;
}

}  // namespace

int writeDesignFile(const char* inputName, const char* outputName) {
  if (inputName == nullptr) inputName = "";
  if (outputName == nullptr) outputName = "";
  if (!openOutputFile(outputName)) return reportUnwritable(outputName);
  logPrintf("#\n# Writing design file %s.\n", outputName);
  outPrintf("(PCB %s\n", inputName);

  int (*const sections[])() = {writeParserSection,    writeResolutionSection, writeStructureSection,
                               writePlacementSection, writeLibrarySection,    writeNetworkSection,
                               writeWiringSection};
  for (int (*section)() : sections) {
    if (section() != 0) {
      // The file stays as far as it was written; it is not completed.
      flushOutput();
      return 1;
    }
  }
  if (finishDesignFile(outputName) != 0) return 1;

  logWrite("#\n# The ORVEX to Korvanth translation is complete.\n");
  logPrintf("# The Korvanth design file is %s.\n#\n", outputName);
  return 0;
}

int finishDesignFile(const char* outputName) {
  if (outputName == nullptr) outputName = "";
  // A full disk shows up while the sections are flushed or at the close; a
  // design file that lacks any part must not be reported as complete.
  if (outputFailed()) {
    closeOutputFile();
    return reportUnwritable(outputName);
  }
  outWrite(")\n");
  if (!closeOutputFile()) return reportUnwritable(outputName);
  return 0;
}

int writeParserSection() {
  logWrite("# Writing parser section.\n");
  outWrite(" (parser\n");
  outWrite("  (host_cad ORVEX)\n");
  outWrite("  (host_version 15.00)\n");
  outWrite("  (string_quote ')\n");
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
    outWrite(" (resolution IN 100000)\n");
  } else if (equalsIgnoreCase(units, "mil")) {
    outWrite(" (resolution MIL 100)\n");
  } else if (equalsIgnoreCase(units, "mm")) {
    outWrite(" (resolution MM 1000)\n");
  }
  return 0;
}

void writeListHead(std::string_view head) {
  listColumn = static_cast<int16_t>(head.size());
  listIndent = listColumn;
  outWrite(head);
}

void writeListItem(std::string_view item) {
  int column = listColumn + static_cast<int>(item.size()) + 1;
  if (column > 75) {
    outChar('\n');
    for (int i = 0; i < listIndent; ++i) outChar(' ');
    column = listIndent + static_cast<int>(item.size()) + 1;
  }
  listColumn = static_cast<int16_t>(column);
  outChar(' ');
  outWrite(item);
}

std::string substituteNameChars(std::string_view name) {
  std::string text(name);
  for (char& c : text) {
    if (c == ' ') {
      c = '\x1f';
    } else if (c == '\'') {
      c = '\x1e';
    }
  }
  return text;
}

std::string quoteName(std::string_view name) {
  std::string text = substituteNameChars(name);
  if (text.find_first_of("()") != std::string::npos) return "'" + text + "'";
  return text;
}
