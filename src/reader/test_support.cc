/*
 * Puts the reader into a known state for tests: startFresh clears the shared state and captures
 * output, and startReading then adds a text and its units.
 */
#include "reader/test_support.h"

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/units.h"
#include "reader/input.h"
#include "tokens/sources.h"
#include "writer/output.h"

void startFresh() {
  resetTokenReader();
  resetDesign();
  startLogCapture();
  startOutputCapture();
}

void startReading(const char* text, const char* units) {
  startFresh();
  pushSource(nullptr, nullptr, text, "# ()\"");
  installOrvexSettings();
  // Comes after the reset, which would otherwise discard the units.
  design().designUnits = units != nullptr ? copyString(units) : nullptr;
}
