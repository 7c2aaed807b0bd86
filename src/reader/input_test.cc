/*
 * Writes small input files to the test directory, runs readInput over them and compares the
 * status, the whole log and the design that is left. Most tests go through the fixture's read,
 * which keeps the path and the log of its latest run for the checks; the tests of files that
 * cannot be opened call readInput directly. The last tests build their text so that the byte
 * offsets of chosen groups are known and compare them with the places the reader noted.
 */
#include "reader/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/messages.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/units.h"
#include "support/testing.h"
#include "tokens/sources.h"

namespace {

// readSections reports this once the sections are through or a length has needed units too early.
// Since logs are compared in full, it must come exactly once and after the section lines.
const char* const UnknownUnitsLine =
    "# ERROR: the design units are not known: the file has no fileUnits entry.\n";

// SetUp serves the tests that call readInput themselves; read starts fresh again, so one test can
// read several texts without the design of one reaching the next.
class ReadInputTest : public ::testing::Test {
 protected:
  void SetUp() override { startFresh(); }

  // Writes `content` to a file of the test's own and returns its path.
  std::string writeInput(const std::string& content) {
    // The test's name and a counter make up the file name, so a second read in the same test gets
    // its own file, with _1 where the first had _0.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string path = ::testing::TempDir() + "input_test_" + info->name() + "_" +
                       std::to_string(fileCount_++) + ".pcb";
    // Binary mode writes the bytes as given, which the offset checks and the "\r\n" in their text
    // depend on.
    FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal ASSERT_ can stand only in a function that returns void, so a failed open is noted
    // here and the write is passed over.
    EXPECT_NE(file, nullptr) << path;
    if (file != nullptr) {
      std::fwrite(content.data(), 1, content.size(), file);
      std::fclose(file);
    }
    return path;
  }

  // Reads `content` as an input file; gives the status and leaves the log in log_.
  int read(const std::string& content) {
    startFresh();
    path_ = writeInput(content);
    int status = readInput(path_.c_str());
    log_ = takeLogCapture();
    return status;
  }

  // readSections logs these lines before it reads the first token, so they begin the log even when
  // the header is refused. They use path_, so call this after read.
  std::string opening() const { return "#\n# Reading input file " + path_ + ".\n"; }

  std::string path_;
  std::string log_;
  int fileCount_ = 0;
};

// A header with only fileUnits is enough for success. The section line shows the keyword as the
// reader's table spells it.
TEST_F(ReadInputTest, AcceptsEitherHeaderKeywordInAnyCase) {
  const char* const keywords[] = {"ORVEX_ASCII",    "orvex_ascii",    "Orvex_Ascii",
                                  "Marlindo_ASCII", "MARLINDO_ASCII", "marlindo_ascii"};
  for (const char* keyword : keywords) {
    EXPECT_EQ(read(std::string(keyword) + "\n(asciiHeader (fileUnits mil))\n"), 0) << keyword;
    EXPECT_EQ(log_, opening() + "# Reading asciiHeader section.\n") << keyword;
  }
}

// The whole token has to match, so both a shortened keyword and one with a character added fail.
// In the last text the first token is the "(" itself.
TEST_F(ReadInputTest, RejectsOtherFirstTokens) {
  const char* const firsts[] = {"ORVEX", "Marlindo", "ORVEX_ASCII2", "(asciiHeader"};
  for (const char* first : firsts) {
    EXPECT_EQ(read(std::string(first) + " (asciiHeader (fileUnits mil))\n"), 1) << first;
    EXPECT_EQ(log_, opening() + "#\n# ERROR: Input file is not ORVEX ASCII format.\n") << first;
  }
}

// A comment and blank lines give no token, so reading fails before there is a keyword to compare
// and the format error is not logged.
TEST_F(ReadInputTest, EmptyFileFailsWithoutMessage) {
  EXPECT_EQ(read("# only a comment\n\n"), 1);
  EXPECT_EQ(log_, opening());
}

// The search for the first "(" runs into the end of the input, which fails the reading without a
// log line.
TEST_F(ReadInputTest, HeaderKeywordWithoutSectionFails) {
  EXPECT_EQ(read("ORVEX_ASCII some words\n"), 1);
  EXPECT_EQ(log_, opening());
}

TEST_F(ReadInputTest, MissingFileIsReported) {
  std::string path = ::testing::TempDir() + "input_test_no_such_dir/board.pcb";
  // The first report comes from opening the source, the second from readInput, which looks at
  // errno only afterwards. The same reason in both shows that errno outlasts the first report.
  EXPECT_EQ(readInput(path.c_str()), 1);
  EXPECT_EQ(takeLogCapture(), "# ERROR: cannot open file " + path +
                                  " for read access (No such file or directory).\n" +
                                  "#\n# ERROR: cannot open file " + path +
                                  " for input (No such file or directory).\n");
}

// On Linux fopen can open a directory for reading and only the read itself fails, so the refusal
// has to come from a check made while opening.
TEST_F(ReadInputTest, DirectoryIsRefusedBeforeAnyReading) {
  std::string path = ::testing::TempDir();
  EXPECT_EQ(readInput(path.c_str()), 1);
  EXPECT_EQ(takeLogCapture(),
            "# ERROR: cannot open file " + path + " for read access (Is a directory).\n" +
                "#\n# ERROR: cannot open file " + path + " for input (Is a directory).\n");
  EXPECT_EQ(popSource(), 1);  // nothing was pushed
}

// A word, a number and a quoted string are all passed over; the "(" that ends the search is put
// back so that the walk over the sections starts with it.
TEST_F(ReadInputTest, PassesOverWordsBeforeTheFirstSection) {
  EXPECT_EQ(read("ORVEX_ASCII junk 12 \"a b\"\n(asciiHeader (fileUnits mm))\n"), 0);
  EXPECT_STREQ(designUnits(), "mm");
}

TEST_F(ReadInputTest, ReadsSectionsInAnyOrderAndSkipsUnknownOnes) {
  // "1 in" has to be converted, and no units are known yet. The walk stops after pcbDesign, so the
  // log has no asciiHeader line although the header is there further on.
  EXPECT_EQ(read("ORVEX_ASCII\n"
                 "(pcbDesign \"d\"\n"
                 "  (layerDef \"Bottom\" (layerNum 2) (viaToViaClearance 1 in))\n"
                 "  (layerDef \"Top\" (layerNum 1))\n"
                 ")\n"
                 "(drawingSheets (sheet (a (b c)) d) e)\n"
                 "(asciiHeader\n"
                 "  (asciiVersion 3 0)\n"
                 "  (timeStamp 2020 1 2 3 4 5)\n"
                 "  (fileUnits Mil)\n"
                 ")\n"),
            1);  // the unit of the clearance came before fileUnits
  EXPECT_EQ(log_, opening() + "# Reading pcbDesign section.\n" + UnknownUnitsLine);

  // A plain 7 needs no conversion, so here the same order of sections succeeds. The unknown
  // drawingSheets section is skipped without a log line.
  EXPECT_EQ(read("ORVEX_ASCII\n"
                 "(pcbDesign \"d\"\n"
                 "  (layerDef \"Bottom\" (layerNum 2) (viaToViaClearance 7))\n"
                 "  (layerDef \"Top\" (layerNum 1))\n"
                 ")\n"
                 "(drawingSheets (sheet (a (b c)) d) e)\n"
                 "(asciiHeader\n"
                 "  (asciiVersion 3 0)\n"
                 "  (fileUnits Mil)\n"
                 ")\n"),
            0);
  EXPECT_EQ(log_, opening() + "# Reading pcbDesign section.\n# Reading asciiHeader section.\n");
  EXPECT_STREQ(designUnits(), "Mil");
  ASSERT_NE(design().layers, nullptr);
  // Top heads the list of layers although the file defines Bottom first.
  EXPECT_STREQ(design().layers->name, "Top");
  EXPECT_EQ(findLayer("Bottom")->viaToViaClearance, 7.0f);
}

TEST_F(ReadInputTest, DispatchesLibraryAndNetlist) {
  EXPECT_EQ(read("ORVEX_ASCII\n"
                 "(asciiHeader (fileUnits mil))\n"
                 "(library \"lib\")\n"
                 "(netlist \"nl\")\n"
                 "(pcbDesign \"d\")\n"),
            0);
  EXPECT_EQ(log_, opening() +
                      "# Reading asciiHeader section.\n"
                      "# Reading library section.\n"
                      "# Reading netlist section.\n"
                      "# Reading pcbDesign section.\n");
}

TEST_F(ReadInputTest, FileUnitsMilKeepsMilLengths) {
  // With mil as the file's unit, 5 mil stays 5, 1 in becomes 1000, and 0.254 mm is a hundredth of
  // an inch, so 10. The value of the Width attr is converted from its quoted text.
  EXPECT_EQ(read("ORVEX_ASCII\n"
                 "(asciiHeader (fileUnits Mil))\n"
                 "(pcbDesign \"d\" (layerDef \"Top\" (padToPadClearance 5 mil)"
                 " (viaToViaClearance 1 in) (attr \"Width\" \"0.254mm\")))\n"),
            0);
  EXPECT_STREQ(designUnits(), "Mil");
  Layer* top = findLayer("Top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->padToPadClearance, 5.0f);
  EXPECT_EQ(top->viaToViaClearance, 1000.0f);
  EXPECT_EQ(top->width, 10.0f);
}

TEST_F(ReadInputTest, LaterFileUnitsReplacesEarlier) {
  EXPECT_EQ(read("ORVEX_ASCII (asciiHeader (fileUnits mm)) (asciiHeader (fileUnits IN))"), 0);
  EXPECT_STREQ(designUnits(), "IN");
}

TEST_F(ReadInputTest, MissingFileUnitsFails) {
  // Plain numbers do not ask for units, so the section is read to its end and the failure comes
  // only from the check after the last section.
  EXPECT_EQ(read("ORVEX_ASCII\n(pcbDesign \"d\" (layerDef \"Top\" (layerNum 1)))\n"), 1);
  EXPECT_EQ(log_, opening() + "# Reading pcbDesign section.\n" + UnknownUnitsLine);

  EXPECT_EQ(read("ORVEX_ASCII\n(asciiHeader (asciiVersion 3 0))\n"), 1);
  EXPECT_EQ(log_, opening() + "# Reading asciiHeader section.\n" + UnknownUnitsLine);
}

// A suffix inside a quoted attr value needs the units just as a bare length does, and the header
// that follows comes too late.
TEST_F(ReadInputTest, SuffixedValueBeforeFileUnitsFails) {
  EXPECT_EQ(read("ORVEX_ASCII\n"
                 "(pcbDesign \"d\" (layerDef \"Top\" (attr \"Width\" \"10mil\")))\n"
                 "(asciiHeader (fileUnits mil))\n"),
            1);
  EXPECT_EQ(log_, opening() + "# Reading pcbDesign section.\n" + UnknownUnitsLine);
}

TEST_F(ReadInputTest, RejectsOtherFileUnitsSilently) {
  EXPECT_EQ(read("ORVEX_ASCII (asciiHeader (fileUnits cm))"), 1);
  // The reason is only noted for the caller, not logged. The name is checked before it is stored,
  // so the design's units stay unset.
  EXPECT_EQ(log_, opening() + "# Reading asciiHeader section.\n");
  EXPECT_EQ(designUnits(), nullptr);
}

// The walk ends with success at a top-level token other than "(". The broken pcbDesign behind it
// is never reached, so it neither fails the reading nor adds a log line or a layer.
TEST_F(ReadInputTest, TopLevelCloseOrWordEndsTheReading) {
  const char* const enders[] = {")", "stray"};
  for (const char* ender : enders) {
    EXPECT_EQ(read(std::string("ORVEX_ASCII\n(asciiHeader (fileUnits mm))\n") + ender +
                   "\n(pcbDesign \"d\" (layerDef broken\n"),
              0)
        << ender;
    EXPECT_EQ(log_, opening() + "# Reading asciiHeader section.\n") << ender;
    EXPECT_EQ(design().layers, nullptr) << ender;
  }
}

TEST_F(ReadInputTest, InputEndingAfterACompleteFileUnitsItemCountsAsClosed) {
  // The header's own ")" is missing; the one that closes fileUnits is still the current token and
  // is taken for it.
  EXPECT_EQ(read("ORVEX_ASCII\n(asciiHeader\n  (fileUnits MM)"), 0);
  EXPECT_STREQ(designUnits(), "MM");
}

TEST_F(ReadInputTest, InputEndingInsideASectionFails) {
  // In the first three texts the header is complete and the units are known, yet the section left
  // open after it still fails the reading.
  const char* const texts[] = {
      "ORVEX_ASCII (asciiHeader (fileUnits mm)) (pcbDesign \"d\" (layerDef \"Top\")\n",
      "ORVEX_ASCII (asciiHeader (fileUnits mm)) (\n",
      "ORVEX_ASCII (asciiHeader (fileUnits mm)) (drawing (a b)\n",
      "ORVEX_ASCII (asciiHeader\n",
      "ORVEX_ASCII (asciiHeader (fileUnits mm) (asciiVersion 3 0)\n",
      "ORVEX_ASCII (asciiHeader (fileUnits\n",
  };
  for (const char* text : texts) EXPECT_EQ(read(text), 1) << text;
}

TEST_F(ReadInputTest, AbortedReadingNamesTheLinePastTheEnd) {
  EXPECT_EQ(read("ORVEX_ASCII\n(asciiHeader (fileUnits mm))\n(pcbDesign \"d\"\n"), 1);
  EXPECT_EQ(currentSourceName(), path_);
  EXPECT_EQ(currentLineNumber(), 4);
}

}  // namespace

namespace {

// A board text built piece by piece, remembering where chosen ")" stand.
struct MarkedText {
  // The text is written to the file unchanged from its first byte, so an offset in this string is
  // also the offset in the file.
  std::string text;
  void add(const std::string& piece) { text += piece; }
  // Appends `keyword` and gives its offset.
  int64_t mark(const std::string& keyword) {
    // The offset is that of the keyword's first letter, not of the "(" before it: after "(" alone,
    // marking "multiLayer" gives 11 - 10 = 1.
    text += keyword;
    return static_cast<int64_t>(text.size() - keyword.size());
  }
  // Appends ")" and gives its offset.
  int64_t close() {
    text += ")";
    return static_cast<int64_t>(text.size() - 1);
  }
};

}  // namespace

TEST_F(ReadInputTest, NotesWhereTheBoardsGroupsStand) {
  MarkedText board;
  board.add(
      "ORVEX_ASCII\n(asciiHeader (fileUnits mil))\n"
      "(library \"L\" (patternDef \"P\" (layerContents (layerNumRef 1)\n"
      "  (line (pt 0 0) (pt 1 0) (width 1)))))\n"
      "(pcbDesign \"B\"\n  (layerDef \"Top\" (layerNum 1) (layerType Signal))\n"
      "  (layerDef \"Bottom\" (layerNum 2) (layerType Signal))\n  (");
  // The end stays -1 until close appends the group's ")" and gives its offset.
  GroupPlace multiLayer{board.mark("multiLayer"), -1};
  board.add("\n");
  multiLayer.end = board.close();
  board.add("\n  (");
  GroupPlace top{board.mark("layerContents"), -1};
  // The "\r\n" line ends count as two bytes each, so the noted places must be raw byte offsets.
  board.add(" (layerNumRef 1)\r\n    (line (pt 0 0) (pt 1 0) (width 1))\r\n  ");
  top.end = board.close();
  // Items that end on another layer, and a layer the board does not have.
  board.add("\n  (");
  GroupPlace bottom{board.mark("LAYERCONTENTS"), -1};
  // The group is noted under the layer that is current when it closes, so this one belongs to
  // layer 2 though it names layer 1 first.
  board.add(" (layerNumRef 1) (layerNumRef 2) (line (pt 0 0) (pt 1 0) \\\n");
  board.add("(width 1))");
  bottom.end = board.close();
  board.add("\n  (layerContents (layerNumRef 9) (line (pt 0 0) (pt 1 0) (width 1)))\n");
  // Layer 2 and multiLayer already have a place, and these later groups must not replace it.
  board.add("  (layerContents (layerNumRef 2))\n  (multiLayer)\n)\n(");
  GroupPlace last{board.mark("pcbDesign"), -1};
  board.add(" \"C\"\n  (layerContents (layerNumRef 1))\n");
  last.end = board.close();
  board.add("\n");
  ASSERT_EQ(read(board.text), 0) << log_;
  const Design& d = design();
  EXPECT_EQ(d.firstMultiLayer, multiLayer);
  // For pcbDesign the last one counts, unlike the other groups, where the first one does.
  EXPECT_EQ(d.lastPcbDesign, last);
  using Groups = std::vector<std::pair<int16_t, GroupPlace>>;
  // The entries stand in the order their groups closed. The group in the library's pattern and the
  // one for layer 9 leave none, and the layerContents in the second pcbDesign does not move the
  // entry of layer 1.
  EXPECT_EQ(d.firstLayerContents, (Groups{{1, top}, {2, bottom}}));
}

// A group closed by a quoted ")" has no place an item could be added at.
TEST_F(ReadInputTest, AGroupClosedByAQuotedParenthesisHasNoKnownEnd) {
  // The quoted parenthesis closes multiLayer, so the plain one on the next line closes pcbDesign,
  // whose end is therefore known.
  const std::string board =
      "ORVEX_ASCII (asciiHeader (fileUnits mil)) (pcbDesign \"B\" (multiLayer \")\"\n)\n";
  ASSERT_EQ(read(board), 0) << log_;
  EXPECT_EQ(design().firstMultiLayer.end, -1);
  EXPECT_EQ(design().lastPcbDesign.end, static_cast<int64_t>(board.rfind(')')));
}
