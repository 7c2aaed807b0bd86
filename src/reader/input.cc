#include "reader/input.h"

#include <cerrno>

#include "base/messages.h"
#include "base/platform.h"
#include "base/text.h"
#include "design/design.h"
#include "design/units.h"
#include "reader/items.h"
#include "reader/layers.h"
#include "reader/netlist.h"
#include "reader/styles.h"
#include "tokens/cursor.h"
#include "tokens/sources.h"

namespace {

// The top-level sections, each with its reader.
struct Section {
  const char* keyword;
  int (*read)();
};
constexpr Section Sections[] = {
    {"asciiHeader", readAsciiHeader},
    {"library", readLibrarySection},
    {"netlist", readNetlistSection},
    {"pcbDesign", readPcbDesignSection},
};

// Reads one top-level section whose keyword is in tokenText. 0 success.
int readSection() {
  for (const Section& section : Sections) {
    if (equalsIgnoreCase(tokenText, section.keyword)) {
      logPrintf("# Reading %s section.\n", section.keyword);
      return section.read();
    }
  }
  return skipItem(nullptr);
}

int readSections(const char* inputName) {
  logPrintf("#\n# Reading input file %s.\n", shownText(inputName).c_str());
  if (readToken() != 0) return 1;
  if (!equalsIgnoreCase(tokenText, "ORVEX_ASCII") &&
      !equalsIgnoreCase(tokenText, "Marlindo_ASCII")) {
    logWrite("#\n# ERROR: Input file is not ORVEX ASCII format.\n");
    noteExpected("\"ORVEX_ASCII\" or \"Marlindo_ASCII\"", tokenText);
    return 1;
  }
  // Whatever stands between the header keyword and the first section is
  // passed over.
  if (skipTo("(") != 0) return 1;
  unreadToken();
  // The input ends the reading, or a top-level token other than "(" does;
  // the rest of the file is not read.
  int ended = 0;
  int status = walkItems(
      [] {
        if (readSection() != 0) return 1;
        // A length that needed the units before any fileUnits fails the reading
        // even where its reader carried on.
        return design().unitsUnknown || design().numberTooLarge ? 1 : 0;
      },
      &ended);
  // A line that could not be held, or a NUL byte, ends the input early: that
  // is a failed read, not the end of the file.
  if (status != 0 || readerFailed()) return 1;
  if (designUnits() == nullptr) {
    reportUnknownUnits();
    return 1;
  }
  popSource();
  return 0;
}

}  // namespace

void installOrvexSettings() {
  const char* operators[OperatorSlots];
  for (const char*& slot : operators) slot = "";
  setReaderSettings(0, 0, 0, '"', '#', "# ()\"", operators);
}

int readInput(const char* inputName, FILE* opened, FileIdentity* identity) {
  if (inputName == nullptr) inputName = "";
  design().sourceName = inputName;
  if (opened != nullptr) {
    pushOpenedFile(inputName, opened);
  } else if (pushFileSource(inputName) != 0) {
    logPrintf("#\n# ERROR: cannot open file %s for input (%s).\n", shownText(inputName).c_str(),
              errorText(errno));
    return 1;
  }
  if (identity != nullptr) *identity = currentSourceIdentity();
  installOrvexSettings();
  return readSections(inputName);
}

int readAsciiHeader() {
  int ended = 0;
  int status = walkItems(
      [] {
        if (equalsIgnoreCase(tokenText, "fileUnits")) {
          if (readToken() != 0) return 1;
          if (!isUnitName(tokenText)) {
            noteReadFailure("unknown units \"%s\"", tokenText);
            return 1;
          }
          char* units = copyString(tokenText);
          if (units == nullptr) return 1;
          design().designUnits = units;
          return expectClose();
        }
        return skipItem("asciiHeader") == 0 ? 0 : 1;
      },
      &ended);
  if (status != 0) return 1;
  // When the input ended inside the header, tokenText still holds the last
  // token read: a complete item just before the end leaves ")" there.
  if (equalsIgnoreCase(tokenText, ")")) return 0;
  noteExpected("\")\"", ended < 0 ? nullptr : tokenText);
  return 1;
}
