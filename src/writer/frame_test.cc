#include "writer/frame.h"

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
#include "reader/test_support.h"
#include "writer/output.h"

namespace {

class Frame : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  void TearDown() override { stopLogCapture(); }

  // Appends a layer at the tail, so the list holds exactly the order given.
  Layer* addLayer(const char* name, int16_t number, int16_t type) {
    Layer* layer = newRecord<Layer>();
    layer->name = copyString(name);
    layer->number = number;
    layer->type = type;
    Layer** tail = &design().layers;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = layer;
    return layer;
  }
};

TEST_F(Frame, ListBreaksBeforeTheItemThatWouldPassColumn75) {
  writeListHead("    (pins");  // 9 characters
  for (int i = 1; i <= 15; ++i) writeListItem("U1-" + std::to_string(i));
  outWrite(")\n");
  EXPECT_EQ(takeOutputCapture(),
            "    (pins U1-1 U1-2 U1-3 U1-4 U1-5 U1-6 U1-7 U1-8 U1-9 U1-10 U1-11 U1-12\n"
            "          U1-13 U1-14 U1-15)\n");
}

TEST_F(Frame, ListLineMayEndExactlyAtColumn75) {
  writeListHead("    (pins");
  writeListItem(std::string(65, 'a'));  // 9 + 1 + 65 = 75: still on the line
  writeListItem("b");
  writeListItem(std::string(70, 'c'));  // too long for any line: printed whole
  writeListItem("d");
  EXPECT_EQ(takeOutputCapture(), "    (pins " + std::string(65, 'a') + "\n          b\n          " +
                                     std::string(70, 'c') + "\n          d");
}

TEST_F(Frame, ANewHeadStartsANewCount) {
  writeListHead("  (a");
  for (int i = 0; i < 12; ++i) writeListItem("item");
  outWrite(")\n");
  writeListHead("     (second");  // 12 characters
  writeListItem(std::string(61, 'x'));  // column 74
  writeListItem("y");                   // 76: on the next line, after 12 blanks
  EXPECT_EQ(takeOutputCapture(),
            "  (a item item item item item item item item item item item item)\n"
            "     (second " + std::string(61, 'x') + "\n" + std::string(12, ' ') + " y");
}

TEST_F(Frame, QuoteNameSubstitutesBlanksAndApostrophesAndWrapsParentheses) {
  struct Case {
    const char* name;
    const char* quoted;
    const char* substituted;
  } cases[] = {
      {"Top", "Top", "Top"},
      {"", "", ""},
      {"Inner 1", "Inner\x1f" "1", "Inner\x1f" "1"},
      {"U'1", "U\x1e" "1", "U\x1e" "1"},
      {"a  b", "a\x1f\x1f" "b", "a\x1f\x1f" "b"},
      {"(Round 60)", "'(Round\x1f" "60)'", "(Round\x1f" "60)"},
      {"GND)", "'GND)'", "GND)"},
      {"it's (x)", "'it\x1es\x1f(x)'", "it\x1es\x1f(x)"},
      {"\"quoted\"", "\"quoted\"", "\"quoted\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoteName(c.name), c.quoted) << c.name;
    EXPECT_EQ(substituteNameChars(c.name), c.substituted) << c.name;
    // A name that was quoted once quotes the same way again.
    EXPECT_EQ(quoteName(substituteNameChars(c.name)), c.quoted) << c.name;
  }
  std::string longName(3000, 'n');
  longName[1500] = ' ';
  longName += ')';
  EXPECT_EQ(quoteName(longName), "'" + substituteNameChars(longName) + "'");
}

TEST_F(Frame, ParserSectionListsTheSignalLayersInListOrder) {
  Layer* inner = nullptr;
  addLayer("Top", 1, SignalLayerType);
  inner = addLayer("Inner 1", 2, SignalLayerType);
  addLayer("GND", 3, PlaneLayerType);
  addLayer("signal", 4, BoardLayerType);
  addLayer("Mid (a b)", 300, SignalLayerType);
  addLayer("Silk", 6, 0);
  addLayer("Bottom", -2, SignalLayerType);
  EXPECT_EQ(writeParserSection(), 0);
  EXPECT_EQ(takeOutputCapture(),
            " (parser\n"
            "  (host_cad ORVEX)\n"
            "  (host_version 15.00)\n"
            "  (string_quote ')\n"
            "  (constant Top 1)\n"
            "  (constant Inner\x1f" "1 2)\n"
            "  (constant 'Mid\x1f(a\x1f" "b)' 300)\n"
            "  (constant Bottom -2)\n"
            " )\n");
  EXPECT_EQ(takeLogCapture(), "# Writing parser section.\n");
  // The stored name stays as read, so later lookups by name still find it.
  EXPECT_STREQ(inner->name, "Inner 1");
}

TEST_F(Frame, ParserSectionWithoutSignalLayersHasOnlyItsFixedLines) {
  addLayer("GND", 1, PlaneLayerType);
  addLayer("signal", 2, BoardLayerType);
  EXPECT_EQ(writeParserSection(), 0);
  EXPECT_EQ(takeOutputCapture(),
            " (parser\n"
            "  (host_cad ORVEX)\n"
            "  (host_version 15.00)\n"
            "  (string_quote ')\n"
            " )\n");
}

TEST_F(Frame, ResolutionFollowsTheDesignUnitsInAnyCase) {
  struct Case {
    const char* units;
    const char* line;
  } cases[] = {
      {"in", " (resolution IN 100000)\n"}, {"IN", " (resolution IN 100000)\n"},
      {"mil", " (resolution MIL 100)\n"},  {"MIL", " (resolution MIL 100)\n"},
      {"Mil", " (resolution MIL 100)\n"},  {"mm", " (resolution MM 1000)\n"},
      {"mM", " (resolution MM 1000)\n"},   {"cm", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    startFresh();
    design().designUnits = c.units != nullptr ? copyString(c.units) : nullptr;
    EXPECT_EQ(writeResolutionSection(), 0);
    EXPECT_EQ(takeOutputCapture(), c.line) << (c.units != nullptr ? c.units : "(none)");
    EXPECT_EQ(takeLogCapture(), "# Writing resolution section.\n");
  }
}

TEST_F(Frame, DesignFileThatCannotBeOpenedIsReported) {
  EXPECT_EQ(writeDesignFile("cpu.pcb", "/no-such-folder/cpu.dsn"), 1);
  EXPECT_EQ(takeLogCapture(), "\nUnable to write to file /no-such-folder/cpu.dsn\n");
}

TEST_F(Frame, DesignFileOnAFullDiskIsNotReportedComplete) {
  ASSERT_TRUE(openOutputFile("/dev/full"));
  outWrite("(PCB cpu.pcb\n");
  EXPECT_EQ(writeParserSection(), 0);
  EXPECT_EQ(finishDesignFile("/dev/full"), 1);
  EXPECT_EQ(takeLogCapture(), "# Writing parser section.\n\nUnable to write to file /dev/full\n");
}

TEST_F(Frame, FinishedDesignFileEndsWithTheClosingLine) {
  char path[] = "/tmp/orvex-frame-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(openOutputFile(path));
  outWrite("(PCB cpu.pcb\n");
  EXPECT_EQ(finishDesignFile(path), 0);
  EXPECT_EQ(takeLogCapture(), "");
  FILE* file = std::fopen(path, "rb");
  ASSERT_NE(file, nullptr);
  char text[64] = {};
  size_t got = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  EXPECT_EQ(std::string(text, got), "(PCB cpu.pcb\n)\n");
  std::remove(path);
}

}  // namespace
