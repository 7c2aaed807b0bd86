/*
 * Compares the text and log lines of the two head sections with exact expected strings. Each test
 * fills the global design, runs a writer on testText() and takes the result back with
 * takeTestText().
 */
#include "writer/parser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/units.h"
#include "support/testing.h"
#include "writer/lists.h"
#include "writer/names.h"
#include "writer/output.h"

namespace {

class Parser : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  void TearDown() override { stopLogCapture(); }
};

TEST_F(Parser, ParserSectionListsTheSignalLayersInListOrder) {
  Layer* inner = nullptr;
  // Plane, board and zero-type layers stand between the signal ones, so the filter must go by
  // type. The layer named "signal" has the board type and must stay out, which shows that the name
  // plays no part.
  addLayer("Top", 1, SignalLayerType);
  inner = addLayer("Inner 1", 2, SignalLayerType);
  addLayer("GND", 3, PlaneLayerType);
  addLayer("signal", 4, BoardLayerType);
  addLayer("Mid (a b)", 300, SignalLayerType);
  addLayer("Silk", 6, 0);
  addLayer("Bottom", -2, SignalLayerType);
  EXPECT_EQ(writeParserSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (parser\n"
            "  (host_cad ORVEX)\n"
            "  (host_version 15.00)\n"
            "  (string_quote \")\n"
            "  (constant Top 1)\n"
            "  (constant \"Inner 1\" 2)\n"
            "  (constant \"Mid (a b)\" 300)\n"
            "  (constant Bottom -2)\n"
            " )\n");
  EXPECT_EQ(takeLogCapture(), "# Writing parser section.\n");
  // The stored name stays as read, so later lookups by name still find it.
  EXPECT_STREQ(inner->name, "Inner 1");
}

TEST_F(Parser, ParserSectionWithoutSignalLayersHasOnlyItsFixedLines) {
  addLayer("GND", 1, PlaneLayerType);
  addLayer("signal", 2, BoardLayerType);
  EXPECT_EQ(writeParserSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (parser\n"
            "  (host_cad ORVEX)\n"
            "  (host_version 15.00)\n"
            "  (string_quote \")\n"
            " )\n");
}

TEST_F(Parser, ResolutionFollowsTheDesignUnitsInAnyCase) {
  struct Case {
    const char* units;
    const char* line;
  } cases[] = {
      {"in", " (resolution INCH 100000)\n"},
      {"IN", " (resolution INCH 100000)\n"},
      {"mil", " (resolution MIL 100)\n"},
      {"MIL", " (resolution MIL 100)\n"},
      {"Mil", " (resolution MIL 100)\n"},
      {"mm", " (resolution MM 1000)\n"},
      {"mM", " (resolution MM 1000)\n"},
      {"cm", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    // SetUp runs once per test, not per table row, so each row starts over here to keep it
    // independent of the row before.
    startFresh();
    design().designUnits = c.units != nullptr ? copyString(c.units) : nullptr;
    EXPECT_EQ(writeResolutionSection(testText()), 0);
    // Both "cm" and null expect empty text. The log line still appears for them because the writer
    // logs before it looks at the units.
    EXPECT_EQ(takeTestText(), c.line) << (c.units != nullptr ? c.units : "(none)");
    EXPECT_EQ(takeLogCapture(), "# Writing resolution section.\n");
  }
}

}  // namespace
