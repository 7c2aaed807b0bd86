/*
 * Drives the program's one token reader with short texts and files in the test directory, and
 * checks the tokens, the line numbers and the way a source ends or fails. A source is pushed first
 * and its settings installed after it, since pushSource saves the settings of the interrupted
 * source and replaces only the separators. Tests of line reading call readNextLine and look at the
 * token table it leaves; tests of the source stack and of long lines draw tokens one by one
 * through next(), which moves the cursor as a caller would. The reader's state is global, so each
 * test starts fresh before it pushes anything.
 */
#include "tokens/sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/messages.h"
#include "support/testing.h"
#include "tokens/cursor.h"

namespace {

using Texts = std::vector<std::string>;

// The token texts of the current token table.
Texts tableTexts() {
  // The tokens are places in the reader's current line, so they are copied out here: the next line
  // read or source popped replaces what they point into.
  const TokenReader& r = tokenReader();
  Texts texts;
  // Tokens count from 1, and cursor 0 stands before the first one; the last token is at index
  // count itself.
  for (int32_t t = 1; t <= r.table.count; ++t) {
    texts.push_back(std::string(r.line.substr(r.table.tokens[t].start, r.table.tokens[t].length)));
  }
  return texts;
}

// Starts fresh and makes `text` the current source, with the double quote as quote character. The
// text goes over as a C string, so a NUL byte would cut it short; input that holds one has to come
// from a file. The settings come after the push, which also leaves the line number at 0.
void readOrvexText(const std::string& text) {
  startFresh();
  pushSource(nullptr, nullptr, text.c_str(), "# ()\"");
  setReaderSettings(0, 0, 0, '"', '#', "# ()\"", nullptr);
}

// Writes `contents` to a fresh file in the test directory and gives its path.
std::string writeFile(const std::string& name, const std::string& contents) {
  // Binary mode and the explicit size let carriage returns and NUL bytes reach the file as given.
  std::string path = ::testing::TempDir() + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  std::fwrite(contents.data(), 1, contents.size(), file);
  std::fclose(file);
  return path;
}

// The next token's text, or "<none>".
std::string next() {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  if (nextToken(&code, text, 0) != 0) return "<none>";
  return text;
}

TEST(ReadNextLine, SkipsCommentAndBlankLinesButCountsThem) {
  readOrvexText("# (comment) line\n\n \t \nfoo (bar)\n");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"foo", "(", "bar", ")"}));
  EXPECT_EQ(currentLineNumber(), 4);
  EXPECT_EQ(tokenReader().cursor, 0);
}

// The comment character is compared with the first byte of the line only. Behind a blank it is an
// ordinary separator and becomes a token of its own.
TEST(ReadNextLine, OnlyALeadingHashMakesAComment) {
  readOrvexText(" # x\n");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"#", "x"}));
}

// The backslash and the line feed both vanish, so the line is split as "(a b)"; the blank before
// the backslash is what keeps a and b apart.
TEST(ReadNextLine, BackslashLineFeedJoinsLines) {
  readOrvexText("(a \\\nb)\nc\n");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"(", "a", "b", ")"}));
  EXPECT_EQ(currentLineNumber(), 1);  // the pair counts once
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"c"}));
  EXPECT_EQ(currentLineNumber(), 2);
}

// readChar drops the carriage return before a line feed, so the byte after the backslash is
// already the line feed and the join needs no case of its own.
TEST(ReadNextLine, BackslashCarriageReturnLineFeedJoinsLines) {
  readOrvexText("a\\\r\nb\r\nc\r\n");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"ab"}));
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"c"}));
  EXPECT_EQ(tokenReader().line, "c");
  EXPECT_EQ(currentLineNumber(), 2);
}

// The plain run stops at the carriage return, but with no line feed behind it the byte is appended
// like any other and does not split the token.
TEST(ReadNextLine, LoneCarriageReturnStaysInTheLine) {
  readOrvexText("a\rb\n");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"a\rb"}));
}

// In the pair of backslashes the second is consumed together with the first, so it cannot join
// with the line feed behind it, and z stays on a line of its own.
TEST(ReadNextLine, BackslashBeforeAnyOtherCharacterStays) {
  readOrvexText("a\\b \\\\\nz");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"a\\b", "\\\\"}));
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"z"}));
}

// With no byte after it the backslash is kept as text, and the same pass ends and counts the line.
TEST(ReadNextLine, BackslashEndingTheInputEndsTheLine) {
  readOrvexText("a \\");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"a", "\\"}));
  EXPECT_EQ(currentLineNumber(), 1);
  EXPECT_EQ(readNextLine(), 1);
}

TEST(ReadNextLine, LastLineWithoutLineEndIsRead) {
  readOrvexText("a\nb c");
  ASSERT_EQ(readNextLine(), 0);
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"b", "c"}));
  EXPECT_EQ(currentLineNumber(), 2);
  EXPECT_EQ(readNextLine(), 1);
  // The read that meets the end of the input counts as well: two lines, then 3.
  EXPECT_EQ(currentLineNumber(), 3);
}

TEST(ReadNextLine, EveryReadPastTheEndCountsOneMoreLine) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "(line " + std::to_string(i) + "\n";
  readOrvexText(text);
  for (int i = 1; i <= 40; ++i) ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(currentLineNumber(), 40);
  EXPECT_EQ(readNextLine(), 1);
  EXPECT_EQ(currentLineNumber(), 41);
  EXPECT_EQ(readNextLine(), 1);
  EXPECT_EQ(currentLineNumber(), 42);
}

// The second read passes the comment (2) and the empty line (3) and counts the end of the input as
// 4, all in one call.
TEST(ReadNextLine, TrailingCommentAndBlankLinesEndTheInput) {
  readOrvexText("x\n# last\n\n");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(readNextLine(), 1);
  EXPECT_EQ(currentLineNumber(), 4);
}

// Without a source readNextLine returns before it counts, so the number stays 0, unlike a read
// past the end of a source.
TEST(ReadNextLine, NoSourceGivesNothing) {
  startFresh();
  EXPECT_EQ(readNextLine(), 1);
  EXPECT_EQ(readChar(), -1);
  EXPECT_EQ(currentLineNumber(), 0);
  EXPECT_STREQ(currentSourceName(), "");
}

TEST(ReadNextLine, QuotedTextsGoOnOverLineEndsWhenAskedTo) {
  struct Case {
    const char* text;
    Texts lines;  // the tokens of each line read, then the line number
  } cases[] = {
      {"(text \"first\nsecond\n# not a comment\" (x))\n(next)\n",
       {"( text first\nsecond\n# not a comment ( x ) ) 3", "( next ) 4"}},
      // The line ends of a CR LF file are line feeds in the text.
      {"(a \"b\r\n\r\nc\")\r\n", {"( a b\n\nc ) 3"}},
      // An escaped quote does not close the text; a continuation still joins.
      {"\"a\\\"\nb\" \"c\\\nd\"\n", {"a\\\"\nb cd 2"}},
      // A quote in a comment line opens nothing.
      {"# \"open\n(a)\n", {"( a ) 2"}},
      // A text never closed runs to the end of the input.
      {"(a \"b\n(c)\n", {"( a b\n(c)\n 3"}},
      // A line that closes its texts ends at its line end.
      {"(a \"b\" \"c\")\n(d)\n", {"( a b c ) 1", "( d ) 2"}},
  };
  for (const Case& c : cases) {
    readOrvexText(c.text);
    // The switch is off in a fresh reader, and readOrvexText starts fresh for each case, so it has
    // to be set again after it.
    setQuotesSpanLines(true);
    Texts lines;
    while (readNextLine() == 0) {
      std::string line;
      for (const std::string& token : tableTexts()) line += token + " ";
      lines.push_back(line + std::to_string(currentLineNumber()));
    }
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(ReadNextLine, QuotedTextsEndAtTheLineEndUnlessAskedOtherwise) {
  readOrvexText("(text \"first\nsecond\n# not a comment\" (x))\n(next)\n");
  Texts lines;
  while (readNextLine() == 0) {
    std::string line;
    for (const std::string& token : tableTexts()) line += token + " ";
    lines.push_back(line + std::to_string(currentLineNumber()));
  }
  EXPECT_EQ(lines, (Texts{"( text first 1", "second 2", "( next ) 4"}));
}

// The second carriage return has 0xff behind it and stays. That byte must come out as 255: were it
// sign-extended, it would look like the end mark -1.
TEST(ReadChar, HandsOutBytesAndDropsCarriageReturnBeforeLineFeed) {
  readOrvexText("a\r\n\r\xff");
  EXPECT_EQ(readChar(), 'a');
  EXPECT_EQ(readChar(), '\n');
  EXPECT_EQ(readChar(), '\r');
  EXPECT_EQ(readChar(), 0xff);
  EXPECT_EQ(readChar(), -1);
  EXPECT_EQ(readChar(), -1);
}

// A blank ends a token even inside quotes here and the quotes are kept, so 'a b' gives the two
// tokens "'a" and "b'".
TEST(PushFileSource, ReadsAFileWithTheFileDefaults) {
  std::string path = writeFile("sources_defaults.txt", "x;y 'a b'\r\n");
  startFresh();
  ASSERT_EQ(pushFileSource(path.c_str()), 0);
  const ReaderSettings& s = tokenReader().settings;
  EXPECT_EQ(s.statementMode, 0);
  EXPECT_EQ(s.blanksSplitQuoted, 1);
  EXPECT_EQ(s.keepQuotes, 1);
  EXPECT_EQ(s.quoteChar, '\'');
  EXPECT_EQ(s.commentChar, '#');
  EXPECT_EQ(s.separators, "# ();\"");
  EXPECT_EQ(s.operators[0], "");
  EXPECT_EQ(currentSourceName(), path);
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"x", ";", "y", "'a", "b'"}));
  EXPECT_EQ(popSource(), -1);
}

TEST(PushFileSource, CarriageReturnAtTheEndOfABlockIsStillDropped) {
  // The first line fills the read block exactly up to its carriage return.
  std::string first(1 << 20, 'a');
  // The line feed is the first byte of the second block, so readChar has to refill while it peeks
  // behind the carriage return. The length follows the block size in sources.cc; if that changes
  // without this, the test still passes but no longer meets the seam.
  first.back() = '\r';
  std::string path = writeFile("sources_block.txt", first + "\nb\\\r\nc\n");
  startFresh();
  ASSERT_EQ(pushFileSource(path.c_str()), 0);
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tokenReader().line.size(), (1u << 20) - 1);
  EXPECT_EQ(tokenReader().line.back(), 'a');
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(tableTexts(), (Texts{"bc"}));
  EXPECT_EQ(currentLineNumber(), 2);
  EXPECT_EQ(readNextLine(), 1);
  EXPECT_EQ(currentLineNumber(), 3);
}

TEST(PushFileSource, MissingFileWritesMessage13) {
  startFresh();
  EXPECT_EQ(pushFileSource("/nonexistent/board.pcb"), 1);
  EXPECT_EQ(takeLogCapture(),
            "# ERROR: cannot open file /nonexistent/board.pcb for read access (No such file or "
            "directory).\n");
  EXPECT_EQ(popSource(), 1);  // nothing was pushed
}

TEST(SetReaderSettings, ResetsTheLineNumberAndCopiesOperators) {
  readOrvexText("a\nb\n");
  ASSERT_EQ(readNextLine(), 0);
  // The empty third entry ends the operators, so "!=" is never taken. It also keeps the loop over
  // all operator slots from reading past this array of four.
  const char* operators[] = {"<=", ">=", "", "!="};
  setReaderSettings(1, 1, 1, '\'', ';', " ,", operators);
  const ReaderSettings& s = tokenReader().settings;
  EXPECT_EQ(currentLineNumber(), 0);
  EXPECT_EQ(s.operators[0], "<=");
  EXPECT_EQ(s.operators[1], ">=");
  EXPECT_EQ(s.operators[2], "");
  EXPECT_EQ(s.operators[3], "");
  EXPECT_EQ(s.separators, " ,");
  EXPECT_EQ(s.commentChar, ';');
}

TEST(PopSource, ReportsWhatWasEnded) {
  startFresh();
  EXPECT_EQ(popSource(), 1);
  pushSource("board", nullptr, "a", "# ()\"");
  // Other settings than the defaults, so that the checks below show the last pop replacing them.
  setReaderSettings(0, 0, 0, '"', '#', "# ()\"", nullptr);
  EXPECT_EQ(popSource(), -1);
  // With nothing left, the defaults for no source are installed.
  const ReaderSettings& s = tokenReader().settings;
  EXPECT_EQ(s.blanksSplitQuoted, 0);
  EXPECT_EQ(s.keepQuotes, 0);
  EXPECT_EQ(s.quoteChar, '\'');
  EXPECT_EQ(s.commentChar, '#');
  EXPECT_EQ(s.separators, "# ();");
  EXPECT_EQ(next(), "<none>");
  EXPECT_EQ(popSource(), 1);
}

// The push keeps the rest of the line from the first token not yet handed out, and the pop splits
// that rest again under the saved settings. "two words" comes back as one token only because the
// cut lies before its opening quote. Splitting the rest counts no line, so the number is 1 until
// "four" is read.
TEST(PushSource, ResumesTheInterruptedLineTokenByToken) {
  readOrvexText("one \"two words\" (three)\nfour\n");
  EXPECT_EQ(next(), "one");
  EXPECT_EQ(currentLineNumber(), 1);

  ASSERT_EQ(pushSource("inner", nullptr, "x;y\nz", "# ();"), 0);
  setReaderSettings(0, 0, 0, '\'', '#', "# ();", nullptr);
  EXPECT_STREQ(currentSourceName(), "inner");
  EXPECT_EQ(currentLineNumber(), 0);
  EXPECT_EQ(next(), "x");
  EXPECT_EQ(next(), ";");
  EXPECT_EQ(next(), "y");
  EXPECT_EQ(next(), "z");
  EXPECT_EQ(next(), "<none>");

  EXPECT_EQ(popSource(), 0);
  EXPECT_STREQ(currentSourceName(), "");
  EXPECT_EQ(currentLineNumber(), 1);
  EXPECT_EQ(tokenReader().settings.quoteChar, '"');
  EXPECT_EQ(next(), "two words");
  EXPECT_EQ(next(), "(");
  EXPECT_EQ(next(), "three");
  EXPECT_EQ(next(), ")");
  EXPECT_EQ(next(), "four");
  EXPECT_EQ(currentLineNumber(), 2);
}

// With all tokens of the line handed out the saved rest is empty, so the pop leaves an empty table
// and the next token comes from a new line.
TEST(PushSource, LineReadToItsEndResumesWithTheNextLine) {
  readOrvexText("a b\nc");
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "b");
  pushSource(nullptr, nullptr, "inner", "# ()\"");
  EXPECT_EQ(next(), "inner");
  EXPECT_EQ(popSource(), 0);
  EXPECT_EQ(tokenReader().table.count, 0);
  EXPECT_EQ(next(), "c");
}

TEST(PushSource, NestedSourcesReuseTheirFrames) {
  readOrvexText("outer1 outer2");
  EXPECT_EQ(next(), "outer1");
  pushSource(nullptr, nullptr, "mid1 mid2", "# ()\"");
  EXPECT_EQ(next(), "mid1");
  pushSource(nullptr, nullptr, "in", "# ()\"");
  EXPECT_EQ(next(), "in");
  EXPECT_EQ(popSource(), 0);
  EXPECT_EQ(next(), "mid2");
  EXPECT_EQ(popSource(), 0);
  // The frame freed last lies on top of the free frames, and the next push takes that one instead
  // of allocating.
  SourceFrame* reused = tokenReader().freeFrames;
  ASSERT_NE(reused, nullptr);
  pushSource(nullptr, nullptr, "again", "# ()\"");
  EXPECT_EQ(tokenReader().stack, reused);
  EXPECT_EQ(next(), "again");
  EXPECT_EQ(popSource(), 0);
  EXPECT_EQ(next(), "outer2");
  EXPECT_EQ(popSource(), -1);
}

TEST(PushSource, InterruptedFileGoesOnWhereItStood) {
  std::string path = writeFile("sources_nested.txt", "f1 f2\nf3\n");
  startFresh();
  ASSERT_EQ(pushFileSource(path.c_str()), 0);
  EXPECT_EQ(next(), "f1");
  pushSource(nullptr, nullptr, "t", "# ()\"");
  EXPECT_EQ(next(), "t");
  EXPECT_EQ(popSource(), 0);
  EXPECT_EQ(currentSourceName(), path);
  EXPECT_EQ(next(), "f2");
  EXPECT_EQ(next(), "f3");
  EXPECT_EQ(currentLineNumber(), 2);
  EXPECT_EQ(next(), "<none>");
  EXPECT_EQ(currentLineNumber(), 3);
  EXPECT_EQ(popSource(), -1);
}

TEST(LongLine, IsSplitAWindowAtATimeAndGivesEveryTokenInOrder) {
  // Two and a half windows of tokens on one line, a quoted text among them.
  const int32_t pairs = TokenWindow + TokenWindow / 4;
  std::string line = "(";
  for (int32_t i = 0; i < pairs; ++i) line += " w" + std::to_string(i) + " \"q (x)\"";
  line += " )\nnext\n";
  readOrvexText(line);
  EXPECT_EQ(next(), "(");
  size_t largestTable = 0;
  for (int32_t i = 0; i < pairs; ++i) {
    ASSERT_EQ(next(), "w" + std::to_string(i));
    // Every token can be unread and read again, also at the seam of two windows.
    unreadToken();
    ASSERT_EQ(next(), "w" + std::to_string(i));
    ASSERT_EQ(next(), "q (x)");
    largestTable = std::max(largestTable, static_cast<size_t>(tokenReader().table.count));
  }
  EXPECT_EQ(next(), ")");
  EXPECT_EQ(currentLineNumber(), 1);
  // A table holds one window and the few tokens kept from the one before, so neither it nor its
  // storage may grow with the length of the line.
  EXPECT_LE(largestTable, static_cast<size_t>(TokenWindow) + 8);
  EXPECT_LE(tokenReader().table.tokens.size(), 2 * static_cast<size_t>(TokenWindow) + 16);
  EXPECT_EQ(next(), "next");
}

TEST(LongLine, AnInterruptingSourceResumesAtTheSeam) {
  std::string line;
  for (int32_t i = 0; i < 2 * TokenWindow; ++i) line += "t" + std::to_string(i) + " ";
  readOrvexText(line);
  // The source is interrupted right after the last token of the first window.
  int32_t read = 0;
  // Before the first read the cursor and the count are both 0, which looks like the end of a
  // window; the test on `read` gets the loop started.
  while (tokenReader().cursor < tokenReader().table.count || read == 0) {
    ASSERT_EQ(next(), "t" + std::to_string(read));
    ++read;
  }
  // The cursor is at the end of the table but the line is not, so the push has to save the rest
  // from splitFrom; otherwise the second window would be lost.
  ASSERT_GE(tokenReader().table.splitFrom, 0);
  pushSource(nullptr, nullptr, "inner", "# ()\"");
  EXPECT_EQ(next(), "inner");
  EXPECT_EQ(popSource(), 0);
  for (int32_t i = read; i < 2 * TokenWindow; ++i) ASSERT_EQ(next(), "t" + std::to_string(i));
  EXPECT_EQ(next(), "<none>");
}

TEST(ReadNextLine, NulByteFailsTheSourceAtItsLine) {
  const char text[] = "a b\nc\0d\ne\n";
  // The size leaves out the literal's own end mark but keeps the NUL byte inside it.
  std::string path = writeFile("sources_nul.txt", std::string(text, sizeof text - 1));
  startFresh();
  ASSERT_EQ(pushFileSource(path.c_str()), 0);
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "b");
  EXPECT_EQ(next(), "<none>");
  EXPECT_TRUE(readerFailed());
  // The line with the NUL byte is counted before the source fails, and its "c" is not handed out.
  // Later calls return at once, so the number stays at 2.
  EXPECT_EQ(currentLineNumber(), 2);
  EXPECT_EQ(readFailureReason(), "NUL byte in the input");
  // Nothing after the NUL byte is given, not even the next line.
  EXPECT_EQ(next(), "<none>");
}

// Pushes the file at `path` and reads it under the settings of the input.
void readOrvexFile(const std::string& path) {
  startFresh();
  // A failed assertion here leaves only this helper; the calling test goes on.
  ASSERT_EQ(pushFileSource(path.c_str()), 0);
  setReaderSettings(0, 0, 0, '"', '#', "# ()\"", nullptr);
}

TEST(FileSource, InterruptedFileResumesItsLineFromTheBlock) {
  const std::string path = writeFile("nested.txt", "(f1 \"f 2\" f3)\n(f4)\n");
  readOrvexFile(path);
  EXPECT_EQ(next(), "(");
  EXPECT_EQ(next(), "f1");
  pushSource(nullptr, nullptr, "t", "# ()\"");
  EXPECT_EQ(next(), "t");
  EXPECT_EQ(popSource(), 0);
  EXPECT_EQ(next(), "f 2");
  // The quoted mark survives the interruption because the saved rest still holds the quotes and is
  // split anew.
  EXPECT_EQ(lastTokenQuoted(), 1);
  EXPECT_EQ(next(), "f3");
  EXPECT_EQ(next(), ")");
  EXPECT_EQ(next(), "(");
  EXPECT_EQ(lastTokenWholeText(), "(");
  EXPECT_EQ(currentLineNumber(), 2);
  // The last pop leaves the line readable, though its block is gone.
  EXPECT_EQ(popSource(), -1);
  // The pop empties the token table but not the line, which is given whole although only its "("
  // had been read.
  EXPECT_EQ(tokenReader().line, "(f4)");
}

}  // namespace
