/*
 * Checks the text operations, largely with tables of an input and its expected result. Each table
 * loop streams the input into the failure message, so that a failing row can be told from the
 * others. The functions that edit in place get a fresh std::string per row, which leaves the table
 * unchanged. Only the CopyString test needs the arena and the log capture, which it sets up with
 * startFresh() and ends with stopLogCapture().
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "support/testing.h"

// The rows mix both separators, because the later one of either kind bounds the name. In
// "C:\\a.b\\cpu" the last separator is at 6 and the dot at 4, so nothing is cut and ".dsn" is
// appended.
TEST(SetExtension, CutsOnlyAfterTheLastFolderSeparator) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      // A dot in a folder name, behind either kind of separator.
      {"boards.v2/cpu", "boards.v2/cpu.dsn"},
      {"../x/cpu", "../x/cpu.dsn"},
      {"cpu.pcb", "cpu.dsn"},
      {"C:\\a.b\\cpu", "C:\\a.b\\cpu.dsn"},
      // Extensions, and names without one.
      {"cpu", "cpu.dsn"},
      {"cpu.old.pcb", "cpu.old.dsn"},
      {"boards.v2/cpu.pcb", "boards.v2/cpu.dsn"},
      {"/home/a.b/x.y\\cpu", "/home/a.b/x.y\\cpu.dsn"},
      {"C:\\work.1/board", "C:\\work.1/board.dsn"},
      {"C:\\work.1\\board.pcb", "C:\\work.1\\board.dsn"},
      {"./cpu", "./cpu.dsn"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    setExtension(path, "dsn");
    EXPECT_EQ(path, c.expected) << c.path;
  }
}

// Only the last dot of the name counts: "cpu.old.pcb" has the stem "cpu.old", so the text goes in
// at 7. The extension keeps its letter case.
TEST(AddBeforeExtension, PutsTheTextBeforeTheLastExtensionOfTheName) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"board.pcb", "board_routed.pcb"},
      {"board", "board_routed"},
      {"cpu.old.pcb", "cpu.old_routed.pcb"},
      {"boards.v2/cpu", "boards.v2/cpu_routed"},
      {"C:\\a.b\\cpu.pcb", "C:\\a.b\\cpu_routed.pcb"},
      {"../x/cpu.PCB", "../x/cpu_routed.PCB"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    addBeforeExtension(path, "_routed");
    EXPECT_EQ(path, c.expected) << c.path;
  }
}

// A path that ends in a separator has a folder but an empty stem and extension. The folder keeps
// its separator, so the three parts joined give the path again.
TEST(SplitPath, GivesFolderNameAndExtension) {
  struct Case {
    const char* path;
    const char* folder;
    const char* stem;
    const char* extension;
  } cases[] = {
      {"examples/demo.pcb", "examples/", "demo", ".pcb"},
      {"demo", "", "demo", ""},
      {"a.b\\c", "a.b\\", "c", ""},
      {"/x/y.z.dsn", "/x/", "y.z", ".dsn"},
      {"dir/", "dir/", "", ""},
  };
  for (const Case& c : cases) {
    // The parts are views into the table's literal, which outlives them; a temporary string here
    // would leave them dangling.
    PathParts parts = splitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.stem, c.stem) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
  }
}

// Covers the end of the loop in stripQuotes(): a single quote is shorter than a pair and stays,
// while two quotes alone leave an empty name. In the row with a quote between ab and cd, one pass
// leaves a text that no longer starts with a quote.
TEST(StripQuotes, KeepsTheNameBetweenTheQuotes) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"cpu.pcb", "cpu.pcb"},
      {"\"cpu.pcb\"", "cpu.pcb"},
      {"\"my board.pcb\"", "my board.pcb"},
      {"\"\"cpu.pcb\"\"", "cpu.pcb"},
      // A quote that does not wrap the whole name is part of it.
      {"\"cpu.pcb", "\"cpu.pcb"},
      {"cpu.pcb\"", "cpu.pcb\""},
      {"notes\"2024.dsn", "notes\"2024.dsn"},
      {"ab\"cd", "ab\"cd"},
      {"\"ab\"cd\"", "ab\"cd"},
      {"\"", "\""},
      {"\"\"", ""},
      {"\"\"\"", "\""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    stripQuotes(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(CopyString, CopiesIntoZeroFilledMemory) {
  startFresh();
  EXPECT_EQ(copyString(static_cast<const char*>(nullptr)), nullptr);
  // An empty text still takes one byte for its NUL, so null is left to mean a null argument or a
  // memory shortage.
  char* empty = copyString("");
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  char* name = copyString("U 1");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "U 1");
  // Compares addresses, not texts: a second copy of the same text must have memory of its own.
  EXPECT_NE(copyString("U 1"), name);
  std::string longName(5000, 'x');
  // Here one side is a std::string, so the text is compared, up to the first NUL.
  EXPECT_EQ(copyString(longName), longName);
  // An empty capture shows that none of the copies logged a memory shortage.
  EXPECT_EQ(takeLogCapture(), "");
  stopLogCapture();
}

TEST(LetterCase, FoldsOnlyTheLettersAToZ) {
  // Two literals choose the overload for NUL-terminated text; the string_view one is reached below
  // through startsWithIgnoreCase().
  EXPECT_TRUE(equalsIgnoreCase("ORVEX_ASCII", "orvex_ascii"));
  EXPECT_TRUE(equalsIgnoreCase("Top", "tOP"));
  EXPECT_FALSE(equalsIgnoreCase("Top", "Tops"));
  EXPECT_FALSE(equalsIgnoreCase("\xc4", "\xe4"));  // bytes above 0x7F are never folded
  // These two differ by 0x20, as a capital and its small letter do, and "[" comes right after "Z".
  // A fold that merely set that bit, or ran one character too far, would make them equal.
  EXPECT_FALSE(equalsIgnoreCase("[", "{"));
  EXPECT_TRUE(startsWithIgnoreCase("PackageOutlineLayer", "package"));
  EXPECT_FALSE(startsWithIgnoreCase("Pack", "package"));
  EXPECT_EQ(foldedKey("U1-Gnd\xc4"), "u1-gnd\xc4");
}
