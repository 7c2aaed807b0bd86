/*
 * Checks the log and the noted reading failure through the exact text they produce, mostly by
 * writing a line and taking it back from the captured log. The log stream and the noted reason
 * belong to the whole process, so each test that touches them begins with startFresh() and does
 * not count on what an earlier test left. The two held-log tests stop the capture first, because
 * they need the lines to reach a real file or device. The control byte test at the end uses no
 * shared state.
 */
#include "base/messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/testing.h"

namespace {

class Catalogue : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  // The stream would otherwise stay captured for whichever test runs next in the process.
  void TearDown() override { stopLogCapture(); }
};

// A code the catalogue has no text for.
constexpr MessageCode Undefined(int32_t code) { return static_cast<MessageCode>(code); }

// One call of logMessage(), its arguments in the order it takes them, with the exact text it must
// write. Some rows pass values the catalogue does not list for their code ("ignored", the 7 beside
// 4096) to show that these leave no trace.
struct MessageCase {
  MessageCode code;
  const char* text1;
  const char* text2;
  long number1;
  long number2;
  const char* expected;
};

// The codes without a text sit at the edges: -3 and 0 below the first code, 2 and 5 in the gap
// between 1 and 8, 20 just past the last one, 100 as the highest that still prints a line, 101 as
// the first silent one. ReadingAborted is left out because its memory figure differs from run to
// run.
TEST_F(Catalogue, EachCodePrintsItsTextWithTheListedValues) {
  const MessageCase cases[] = {
      {MessageCode::MemoryShortage, "ignored", nullptr, 4096, 7,
       "# ERROR: memory shortage - could not allocate 4096 bytes.\n"},
      {MessageCode::ErrorInPatternOfArc, nullptr, nullptr, 0, 0,
       "#\n# ERROR in pattern of ARC.\n#\n"},
      {MessageCode::AttrUnknown, "Foo", nullptr, 0, 0,
       "#\n# WARNING: attr Foo unknown - ignored.\n#\n"},
      {MessageCode::ReadingSection, "library", nullptr, 0, 0, "# Reading library section.\n"},
      {MessageCode::ReadingFile, "cpu.pcb", nullptr, 0, 0, "#\n# Reading cpu.pcb file.\n"},
      {MessageCode::UnrecognizedClearanceType, "Silk", nullptr, 0, 0,
       "# ERROR: unrecognized clearance type Silk.\n"},
      {MessageCode::CannotOpenFile, "a b.pcb", "Permission denied", 0, 0,
       "# ERROR: cannot open file a b.pcb for read access (Permission denied).\n"},
      {MessageCode::FileLineToken, "cpu.pcb", "(", 12, 3,
       "# ERROR: file cpu.pcb line 12, token 3 = (.\n"},
      {MessageCode::LineContent, "(net \"GND\"", nullptr, 0, 0, "# Line content: (net \"GND\"\n"},
      {MessageCode::UnknownViaStyle, "CLK", "V9", 0, 0,
       "# ERROR: net CLK's VIASTYLE attribute references unknown style: V9.\n"},
      {MessageCode::NoBoardOutline, nullptr, nullptr, 0, 0,
       "# ERROR: No board outline.  Make sure the board layer is enabled and the outline is "
       "contiguous.\n"
       "# (--board-extent uses the extent of the board's contents as its outline.)\n"},
      {MessageCode::TextOnSignalLayerIgnored, "ignored", nullptr, 0, 0,
       "# WARNING: Text on signal layer ignored.\n"},
      {Undefined(5), nullptr, nullptr, 0, 0, "# ERROR: Message 5 not defined.\n"},
      {Undefined(2), nullptr, nullptr, 0, 0, "# ERROR: Message 2 not defined.\n"},
      {Undefined(20), nullptr, nullptr, 0, 0, "# ERROR: Message 20 not defined.\n"},
      {Undefined(100), nullptr, nullptr, 0, 0, "# ERROR: Message 100 not defined.\n"},
      {Undefined(0), nullptr, nullptr, 0, 0, "# ERROR: Message 0 not defined.\n"},
      {Undefined(-3), nullptr, nullptr, 0, 0, "# ERROR: Message -3 not defined.\n"},
      {Undefined(101), "x", "y", 1, 2, ""},
      {Undefined(5000), nullptr, nullptr, 0, 0, ""},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(static_cast<int32_t>(c.code));
    logMessage(c.code, c.text1, c.text2, c.number1, c.number2);
    // Taking the text must also empty the capture, or the next row would be compared with this
    // row's line in front of its own.
    EXPECT_EQ(takeLogCapture(), c.expected);
  }
}

TEST_F(Catalogue, AbortMessageCarriesSourceLineAndAMemoryFigure) {
  logMessage(MessageCode::ReadingAborted, "cpu.pcb", nullptr, 41);
  std::string text = takeLogCapture();
  const std::string head = "# ERROR: reading of file cpu.pcb aborted on line 41.  ";
  // Has to stop the test on a mismatch: a text shorter than `head` would make the substr() below
  // throw.
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
  // Starts just behind the fixed head and moves to the first character that is no digit, so any
  // figure of at least one digit passes and the rest can be compared exactly.
  size_t digits = head.size();
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  EXPECT_GT(digits, head.size()) << text;
  EXPECT_EQ(text.substr(digits), " bytes free.\n");
}

TEST_F(Catalogue, MissingTextsPrintAsEmpty) {
  logMessage(MessageCode::ReadingAborted, nullptr, nullptr, 0);
  std::string text = takeLogCapture();
  // With 0 as its start position rfind() can match only at the beginning of the text. The two
  // blanks after "file" enclose the empty name.
  EXPECT_EQ(text.rfind("# ERROR: reading of file  aborted on line 0.  ", 0), 0u) << text;
}

TEST_F(Catalogue, ConsoleLinesJoinTheCapturedLogInOrder) {
  logWrite("#\n");
  consolePrintf("# ERROR: log file %s is the same file as the input file.\n", "a.pcb");
  logPrintf("# %lu bytes used.\n", 12ul);
  EXPECT_EQ(takeLogCapture(),
            "#\n# ERROR: log file a.pcb is the same file as the input file.\n# 12 bytes used.\n");
}

TEST_F(Catalogue, LongTextsAreWrittenWhole) {
  // Long enough that formatting into a small fixed buffer would cut the name and fail the
  // comparison.
  std::string name(3000, 'n');
  logMessage(MessageCode::CannotOpenFile, name.c_str(), "Is a directory");
  EXPECT_EQ(takeLogCapture(),
            "# ERROR: cannot open file " + name + " for read access (Is a directory).\n");
}

}  // namespace

namespace {

// A reason left over from one test would win over the first note of the next, since only the first
// counts; the shortage tests do end with one noted.
class ReadFailureReason : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  void TearDown() override { stopLogCapture(); }
};

TEST_F(ReadFailureReason, TheFirstNoteIsTheOneReported) {
  logReadFailure("cpu.pcb", 3);
  EXPECT_EQ(takeLogCapture(), "");  // nothing noted, nothing written
  noteReadFailure("no net named \"%s\"", "VCC3");
  noteExpected("\")\"", "x");
  EXPECT_EQ(readFailureReason(), "no net named \"VCC3\"");
  // The line number comes from this call, not from the moment of the note.
  logReadFailure("cpu.pcb", 478);
  EXPECT_EQ(takeLogCapture(), "# ERROR: cpu.pcb:478: no net named \"VCC3\".\n");
  clearReadFailure();
  EXPECT_EQ(readFailureReason(), "");
}

TEST_F(ReadFailureReason, ExpectedAndFoundTokens) {
  struct Case {
    const char* expected;
    const char* found;
    std::string reason;
  } cases[] = {
      {"a number", "nt", "expected a number, found \"nt\""},
      {"\")\"", nullptr, "expected \")\", found the end of the input"},
      // Long tokens are cut after 40 characters.
      {"a number", "0123456789012345678901234567890123456789",
       "expected a number, found \"0123456789012345678901234567890123456789\""},
      {"a number", "0123456789012345678901234567890123456789X",
       "expected a number, found \"0123456789012345678901234567890123456789...\""},
  };
  for (const Case& c : cases) {
    // Without this the first row's reason would stay and every later row would be compared with
    // it.
    clearReadFailure();
    noteExpected(c.expected, c.found);
    EXPECT_EQ(readFailureReason(), c.reason);
  }
}

TEST_F(ReadFailureReason, AMemoryShortageNotesItself) {
  logMessage(MessageCode::MemoryShortage, nullptr, nullptr, 4096);
  // The reason leaves out the requested size, which only the log line carries.
  EXPECT_EQ(readFailureReason(), "memory shortage");
}

TEST_F(ReadFailureReason, ATentativeReadForgetsItsOwnNotesOnly) {
  {
    // Forgetting happens in the destructor, so the check has to stand after the closing brace.
    TentativeRead dropped;
    noteExpected("a number", "x");
  }
  EXPECT_EQ(readFailureReason(), "");
  noteReadFailure("first");
  {
    TentativeRead dropped;
    // Dropped because "first" is already noted; "first" in turn survives the scope because it was
    // there before the object was built.
    noteReadFailure("second");
  }
  EXPECT_EQ(readFailureReason(), "first");
  clearReadFailure();
  {
    // A memory shortage is never taken back.
    TentativeRead dropped;
    logMessage(MessageCode::MemoryShortage, nullptr, nullptr, 64);
  }
  takeLogCapture();
  EXPECT_EQ(readFailureReason(), "memory shortage");
}

TEST(HeldLog, LinesWaitUntilTheLogFileIsKnownAndGoThereFirst) {
  startFresh();
  stopLogCapture();
  // A writable array, since mkdtemp() replaces the X characters in place.
  char pattern[] = "/tmp/orvex-held-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/run.log";
  holdLog();
  logWrite("#\n# banner\n");
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // Hands the file over to the log: closeLog() closes it, so the test must not call fclose()
  // itself.
  setLogFile(file);
  logWrite("# later\n");
  // Must come before the file is read back, as the lines may still sit in the buffer until then.
  EXPECT_EQ(closeLog(), 0);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "#\n# banner\n# later\n");
  // The file goes first because rmdir() removes only an empty directory.
  std::remove(path.c_str());
  rmdir(pattern);
}

TEST(HeldLog, ALogThatCannotBeWrittenIsReportedAtTheClose) {
  startFresh();
  stopLogCapture();
  // This device opens normally and refuses each write with ENOSPC, so a buffered line is lost only
  // when it is flushed, here at the close.
  FILE* file = std::fopen("/dev/full", "w");
  ASSERT_NE(file, nullptr);
  setLogFile(file);
  logWrite("# a line that is lost\n");
  EXPECT_EQ(closeLog(), ENOSPC);
  // Forgets the recorded loss, which is why the second closeLog() returns 0.
  resetLogStream();
  EXPECT_EQ(closeLog(), 0);
}

}  // namespace

TEST(ShownText, SpellsOutControlBytes) {
  struct Case {
    // A std::string with an explicit length, because a plain C string would end at the NUL byte of
    // the "n\0ul" row.
    std::string text;
    const char* shown;
  } cases[] = {
      {"board.pcb", "board.pcb"},
      {"a\nb.dsn", "a\\nb.dsn"},
      {"x\r", "x\\r"},
      {"t\tu", "t\\tu"},
      {std::string("n\0ul", 4), "n\\x00ul"},
      {"\x1f\x7f\x1b", "\\x1f\\x7f\\x1b"},
      // Backslashes, blanks and bytes above 0x7F are shown as they are.
      {"C:\\a b\xc4", "C:\\a b\xc4"},
  };
  for (const Case& c : cases) EXPECT_EQ(shownText(c.text), c.shown) << c.shown;
}
