#include "writer/frame.h"

#include <functional>
#include <string>

#include "base/messages.h"
#include "base/platform.h"
#include "base/text.h"
#include "design/layers.h"
#include "design/patterns.h"
#include "writer/library.h"
#include "writer/names.h"
#include "writer/network.h"
#include "writer/output.h"
#include "writer/parser.h"
#include "writer/placement.h"
#include "writer/structure.h"
#include "writer/text.h"
#include "writer/wiring.h"

int writeDesignFile(const char* inputName, const char* outputName, const FileIdentity& input) {
  if (inputName == nullptr) inputName = "";
  if (outputName == nullptr) outputName = "";
  if (!openOutputFile(outputName, input)) {
    if (outputIsInput()) {
      // Writing the design file over its own input would destroy the design.
      logWrite("#\n# ERROR: Input and output files have same names.\n");
      return 1;
    }
    return reportUnwritable(outputName);
  }
  logPrintf("#\n# Writing design file %s.\n", shownOutputName(outputName).c_str());
  // The names of this design file, and its text on the way to the file.
  WriterContext context;
  DesignText out(context, DesignText::OutputFile);
  out.printf("(PCB %s\n", quoteName(out, inputName).c_str());
  namePadstacks(out);

  // The pin contacts of the wiring are indexed on a thread of their own
  // while the placement, library and network sections are written: those
  // leave what the index reads as it is. (Started before the structure
  // section, the index's tables would add to the peak of the outline's.)
  findLayerByNumber(0);
  markPadstacksWithoutCopper();
  buildPatternIndexes();
  WiringContacts contacts;
  auto structure = [&contacts](DesignText& text) {
    const int status = writeStructureSection(text);
    contacts.start();
    return status;
  };
  auto wiring = [&contacts](DesignText& text) { return writeWiringSection(text, contacts); };
  const std::function<int(DesignText&)> sections[] = {
      writeParserSection,  writeResolutionSection, structure, writePlacementSection,
      writeLibrarySection, writeNetworkSection,    wiring};
  for (const std::function<int(DesignText&)>& section : sections) {
    int status = section(out);
    if (status == 0 && out.nonFinite()) {
      // A coordinate or size overflowed; the routers cannot read "inf" or "nan".
      logWrite("#\n# ERROR: a coordinate or size of the design is not a finite number.\n");
      status = 1;
    }
    // An interruption stops the design file between sections too.
    if (status != 0 || interruptionSignal() != 0) {
      // An incomplete design file never takes the output name.
      out.flush();
      abandonOutputFile();
      return 1;
    }
  }
  if (finishDesignFile(out, outputName) != 0) return 1;

  logWrite("#\n# The ORVEX to Korvanth translation is complete.\n");
  logPrintf("# The Korvanth design file is %s.\n#\n", shownOutputName(outputName).c_str());
  return 0;
}

int finishDesignFile(DesignText& out, const char* outputName) {
  if (outputName == nullptr) outputName = "";
  out.write(")\n");
  out.flush();
  return finishOutputFile(outputName);
}
