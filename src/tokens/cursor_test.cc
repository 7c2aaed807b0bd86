/*
 * Checks the token cursor by running short source texts through the one token reader and comparing
 * the tokens, codes, offsets and failure reasons that come back. Because that reader is shared
 * state, a test starts it afresh, gives it a source and sets its settings before asking for a
 * token; the readOrvex helper does these steps in that order. A request for a token reads and
 * splits a further line when the current one is used up. The later tests compare each token's
 * reported offset with the bytes of the source itself, from memory and from a file larger than two
 * megabytes.
 */
#include "tokens/cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "support/testing.h"
#include "tokens/sources.h"
#include "tokens/split.h"

namespace {

// A fresh reader on `text` under the ORVEX settings.
void readOrvex(const char* text) {
  startFresh();
  pushSource(nullptr, nullptr, text, "# ()\"");
  // The settings must stand before the first token is asked for, since that request reads and
  // splits the first line. The first character of the separator text only holds its place; the
  // blank, the parentheses and the quote after it do the separating.
  setReaderSettings(0, 0, 0, '"', '#', "# ()\"", nullptr);
}

// The next token's text, or "<none>".
std::string next(int32_t stayOnLine = 0) {
  char text[TokenTextSize] = {};
  int32_t code = -1;
  if (nextToken(&code, text, stayOnLine) != 0) return "<none>";
  return text;
}

// The empty second line yields no tokens, so the cursor's loop goes straight on to the line with
// 2.5.
TEST(NextToken, HandsOutTokensAcrossLines) {
  readOrvex("(a 1\n\n 2.5)\n");
  char text[TokenTextSize] = {};
  int32_t code = -1;
  const struct {
    const char* text;
    TokenCode code;
  } expected[] = {{"(", Text}, {"a", Text}, {"1", Integer}, {"2.5", Real}, {")", Text}};
  for (const auto& e : expected) {
    ASSERT_EQ(nextToken(&code, text, 0), 0);
    EXPECT_STREQ(text, e.text);
    EXPECT_EQ(code, e.code);
  }
}

TEST(NextToken, AtTheEndGivesEndOfInputAndKeepsTheText) {
  readOrvex("last");
  char text[TokenTextSize] = {};
  int32_t code = -1;
  ASSERT_EQ(nextToken(&code, text, 0), 0);
  EXPECT_NE(nextToken(&code, text, 0), 0);
  EXPECT_EQ(code, EndOfInput);
  EXPECT_STREQ(text, "last");
  EXPECT_NE(nextToken(&code, text, 0), 0);
}

// The empty pair of quotes yields no token. The "(" right after it has a quote before it but b
// behind it, and the last "(" has a quote before it but the line's end behind it, so neither
// counts as quoted: both neighbours must be quotes.
TEST(LastTokenQuoted, TellsAQuotedParenthesisFromAGroup) {
  readOrvex("(a \"(\" \")\" \"\"(b \"c\"(");
  const struct {
    const char* text;
    int quoted;
  } expected[] = {{"(", 0}, {"a", 0}, {"(", 1}, {")", 1}, {"(", 0}, {"b", 0}, {"c", 1}, {"(", 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(next(), e.text);
    EXPECT_EQ(lastTokenQuoted(), e.quoted) << e.text;
  }
}

TEST(NextToken, FailsWithoutSource) {
  startFresh();
  char text[TokenTextSize] = "kept";
  int32_t code = Integer;
  // Without a source the cursor gives up before it tries to read a line, and the text is copied
  // only once a token has come, so the buffer is untouched.
  EXPECT_NE(nextToken(&code, text, 0), 0);
  EXPECT_STREQ(text, "kept");
}

TEST(NextToken, StayOnLineDoesNotReadTheNextLine) {
  readOrvex("a\nb");
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(1), "<none>");
  // A failed call leaves the cursor one place beyond the line, and repeating it moves it no
  // further, so the later call without the restriction still starts at b.
  EXPECT_EQ(next(1), "<none>");
  EXPECT_EQ(next(0), "b");
}

TEST(NextToken, LongTokenIsCut) {
  std::string line(2000, 'x');
  line += " y";
  readOrvex(line.c_str());
  // Only the copy is cut; the cursor steps over the whole token of 2000 characters, so y comes
  // next and not the remaining x's.
  EXPECT_EQ(next(), std::string(1023, 'x'));
  EXPECT_EQ(next(), "y");
}

TEST(NextToken, CutQuotedTokenKeepsItsClosingQuote) {
  // Quotes kept: the cut text still ends with the quote, and an escape before
  // that quote turns into a blank.
  std::string token = "'" + std::string(1020, 'a') + "\\" + std::string(500, 'b') + "'";
  startFresh();
  pushSource(nullptr, nullptr, (token + " z").c_str(), "# ();");
  setReaderSettings(0, 0, 1, '\'', '#', "# ();", nullptr);
  // The token has 1523 characters and the copy keeps 1023. The backslash lands at index 1021 and
  // the first b at 1022; the b is overwritten by the quote and the backslash by a blank.
  EXPECT_EQ(next(), "'" + std::string(1020, 'a') + " '");
  EXPECT_EQ(next(), "z");
}

TEST(NextToken, StatementModeStopsAtSemicolonAndLineEnd) {
  startFresh();
  pushSource(nullptr, nullptr, "a ; b\nc", "# ();");
  setReaderSettings(1, 0, 0, '\'', '#', "# ();", nullptr);
  EXPECT_EQ(next(), "<none>");  // no line has been read, and none is read in this mode
  // The failed call above moved the cursor past the empty line, so reading a line has to put it
  // back before the first token, or a would be skipped.
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "<none>");  // the ";" ends the statement and counts as read
  EXPECT_EQ(next(), "b");
  EXPECT_EQ(next(), "<none>");
  ASSERT_EQ(readNextLine(), 0);
  EXPECT_EQ(next(), "c");
}

TEST(UnreadToken, GivesTheSameTokenAgain) {
  readOrvex("a b\nc");
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "b");
  unreadToken();
  EXPECT_EQ(next(), "b");
  EXPECT_EQ(next(), "c");  // first token of a newly read line
  // The cursor goes from 1 to 0 and stops there; b belonged to the line before and cannot be
  // reached again.
  unreadToken();
  EXPECT_EQ(next(), "c");
}

TEST(MatchNext, ComparesIgnoringCaseAndConsumes) {
  readOrvex(") x LiBrArY");
  char text[TokenTextSize] = {};
  EXPECT_EQ(matchNext(")", text), 0);
  EXPECT_EQ(matchNext(")", text), 1);
  EXPECT_STREQ(text, "x");
  EXPECT_EQ(matchNext("library", text), 0);
  EXPECT_STREQ(text, "LiBrArY");
  EXPECT_EQ(matchNext(")", text), -1);
  EXPECT_STREQ(text, "LiBrArY");
}

TEST(MatchNext, FoldsOnlyPlainLetters) {
  readOrvex("\xC4x");
  char text[TokenTextSize] = {};
  // The two bytes differ only in the bit that separates upper from lower case in ASCII, so folding
  // by that bit alone would wrongly match them.
  EXPECT_EQ(matchNext("\xE4x", text), 1);
}

TEST(SkipTo, FindsTheWordOrRunsOut) {
  readOrvex("a b\n( c");
  EXPECT_EQ(skipTo("("), 0);
  EXPECT_EQ(next(), "c");
  EXPECT_EQ(skipTo("("), 1);
}

TEST(SkipGroup, ConsumesThroughTheMatchingParenthesis) {
  readOrvex("( foo ( a ( b ) ) c ) d");
  EXPECT_EQ(next(), "(");
  EXPECT_EQ(next(), "foo");
  // The caller has already consumed the opening "(". The depth runs 0, 1, 2, 1, 0 over the inner
  // groups, and the ")" after c, met at depth 0, ends the skip.
  EXPECT_EQ(skipGroup(), 0);
  EXPECT_EQ(next(), "d");
}

TEST(SkipGroup, SpansLines) {
  readOrvex("(pad\n  (shape (x 1))\n)\nnext");
  EXPECT_EQ(next(), "(");
  EXPECT_EQ(skipGroup(), 0);
  EXPECT_EQ(next(), "next");
}

TEST(SkipGroup, QuotedParenthesesCountLikeRealOnes) {
  readOrvex("(x \"(\" y) z");
  EXPECT_EQ(next(), "(");
  EXPECT_EQ(next(), "x");
  // The quoted "(" opens a level that the ")" after y closes; z is inside still.
  EXPECT_NE(skipGroup(), 0);
}

TEST(SkipGroup, FailsWhenTheInputEndsInsideTheGroup) {
  readOrvex("(a (b)");
  EXPECT_EQ(next(), "(");
  EXPECT_NE(skipGroup(), 0);
}

TEST(ReadReal, AcceptsIntegersAndReals) {
  readOrvex("12 -0.5 3/4 abc z");
  float value = 0.0f;
  ASSERT_EQ(readReal(&value, 0), 0);
  EXPECT_EQ(value, 12.0f);
  ASSERT_EQ(readReal(&value, 0), 0);
  EXPECT_EQ(value, -0.5f);
  ASSERT_EQ(readReal(&value, 0), 0);
  EXPECT_EQ(value, 0.75f);
  value = 9.0f;
  EXPECT_EQ(readReal(&value, 0), 1);
  // A failed read leaves the caller's value as it was.
  EXPECT_EQ(value, 9.0f);
  EXPECT_EQ(next(), "z");  // the failed read consumed abc
  EXPECT_EQ(readReal(&value, 0), 1);
}

TEST(ReadReal, StayOnLineFailsForANumberOnTheNextLine) {
  readOrvex("1 2\n3");
  float value = 0.0f;
  EXPECT_EQ(readReal(&value, 1), 1);  // no line has been read yet
  ASSERT_EQ(readReal(&value, 0), 0);
  EXPECT_EQ(value, 1.0f);
  ASSERT_EQ(readReal(&value, 1), 0);
  EXPECT_EQ(value, 2.0f);
  EXPECT_EQ(readReal(&value, 1), 1);
  ASSERT_EQ(readReal(&value, 0), 0);
  EXPECT_EQ(value, 3.0f);
}

TEST(ReadInt, AcceptsOnlyIntegerTokens) {
  readOrvex("12 12.0 -3 x");
  int32_t value = 0;
  ASSERT_EQ(readInt(&value, 0), 0);
  EXPECT_EQ(value, 12);
  // 12.0 is a Real token, and it is refused although its value is whole; it is consumed all the
  // same, so the next read gets -3.
  EXPECT_EQ(readInt(&value, 0), 1);
  ASSERT_EQ(readInt(&value, 0), 0);
  EXPECT_EQ(value, -3);
  EXPECT_EQ(readInt(&value, 0), 1);
  EXPECT_EQ(readInt(&value, 0), 1);
}

TEST(ReadShort, RefusesNumbersBeyondItsField) {
  struct Case {
    const char* text;
    int status;
    int16_t value;
    const char* reason;
  } cases[] = {
      {"32767", 0, 32767, ""},
      {"-32768", 0, -32768, ""},
      {"-2", 0, -2, ""},
      {"32768", 1, 0, "the number \"32768\" is out of range"},
      {"40000", 1, 0, "the number \"40000\" is out of range"},
      {"65537", 1, 0, "the number \"65537\" is out of range"},
      {"-32769", 1, 0, "the number \"-32769\" is out of range"},
      {"2147483648", 1, 0, "the number \"2147483648\" is out of range"},
      {"7.5", 1, 0, "expected an integer, found \"7.5\""},
  };
  for (const Case& c : cases) {
    readOrvex(c.text);
    clearReadFailure();
    int16_t value = 0;
    // Without the range check 65537 would wrap to 1. 2147483648 is already refused by the 32-bit
    // read inside readShort, with the same wording, while 7.5 fails earlier for its kind and so
    // gets another reason.
    EXPECT_EQ(readShort(&value), c.status) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(readFailureReason(), c.reason) << c.text;
  }
}

TEST(ReadInt, RefusesNumbersBeyond32Bits) {
  struct Case {
    const char* text;
    int status;
    int32_t value;
  } cases[] = {
      {"2147483647", 0, 2147483647},
      {"-2147483648", 0, INT32_MIN},
      {"\"2 147 483 647\"", 0, 2147483647},
      {"2147483648", 1, 0},
      {"-2147483649", 1, 0},
      {"99999999999999999999", 1, 0},
  };
  for (const Case& c : cases) {
    readOrvex(c.text);
    clearReadFailure();
    int32_t value = 0;
    // A value at a 32-bit limit is checked again from its digits. The blanks in the quoted number
    // are passed over, giving 2147483647, which fits. For the twenty nines the sum stops growing
    // at thirteen digits, once it is above 2 to the 40th, so it cannot overflow 64 bits.
    EXPECT_EQ(readInt(&value, 0), c.status) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    if (c.status != 0) {
      EXPECT_NE(readFailureReason().find("is out of range"), std::string::npos) << c.text;
    }
  }
}

TEST(Cursor, EachFailedReadAfterTheEndCountsALine) {
  readOrvex("(a\nb\n");
  EXPECT_EQ(skipTo("b"), 0);
  EXPECT_EQ(currentLineNumber(), 2);
  EXPECT_NE(skipGroup(), 0);
  // Each request after the end tries to read a line again, and each failed try raises the line
  // number by one: skipGroup makes one, readReal the next.
  EXPECT_EQ(currentLineNumber(), 3);
  float value = 0.0f;
  EXPECT_EQ(readReal(&value, 0), 1);
  EXPECT_EQ(currentLineNumber(), 4);
}

}  // namespace

namespace {

// Hands out every token of the current source and checks that the source's
// bytes at lastTokenOffset() are the token's own; gives the count.
size_t checkEveryTokenOffset(const std::string& bytes) {
  size_t tokens = 0;
  char text[TokenTextSize] = {};
  int32_t code = -1;
  while (nextToken(&code, text, 0) == 0) {
    const int64_t offset = lastTokenOffset();
    // The whole text is compared because the copy in the buffer may be cut. It is a view into the
    // current line, so it must be used before the next token is asked for.
    const std::string_view whole = lastTokenWholeText();
    EXPECT_GE(offset, 0) << "token " << tokens << " " << whole;
    // A negative offset turned into a size would make substr throw, so the count ends here and the
    // caller's comparison of counts fails too.
    if (offset < 0) return tokens;
    EXPECT_EQ(std::string_view(bytes).substr(static_cast<size_t>(offset), whole.size()), whole)
        << "token " << tokens << " at " << offset;
    ++tokens;
  }
  return tokens;
}

}  // namespace

TEST(LastTokenOffset, NamesTheTokensBytesInTheSource) {
  const struct {
    const char* bytes;
    size_t tokens;
  } cases[] = {
      {"(a 1\n\n 2.5)\n", 5},
      {"(a\r\n  (b \"c d\")\r\n)\r\n", 7},
      {"# (comment\n(x)\n#(y\n  (z)", 6},
      // A backslash at the end of a line joins the next one to it.
      {"(a \\\nb \\\r\n  c)\n", 5},
      {"(a\rb)\n", 3},
      {"(\"\" x)", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    readOrvex(c.bytes);
    // The count shows that no token was missed: comment lines and empty quotes give none, and a
    // lone carriage return stays inside its token. In the joined case b stands at byte 5 and c at
    // byte 12, backslashes and line ends included.
    EXPECT_EQ(checkEveryTokenOffset(c.bytes), c.tokens);
  }
}

TEST(LastTokenOffset, FollowsQuotedTextsOverLines) {
  const struct {
    const char* bytes;
    size_t tokens;
  } cases[] = {
      {"(t \"a\nb\" x\n (y))", 8},
      {"(t \"one\n\n# two\n\" (z \"\nw\"))\n(after)\n", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    readOrvex(c.bytes);
    // With this set, a quoted text running over line ends is one token with the line ends in it,
    // and "# two" inside the quotes is text, not a comment.
    setQuotesSpanLines(true);
    EXPECT_EQ(checkEveryTokenOffset(c.bytes), c.tokens);
  }
}

TEST(LastTokenOffset, CountsFromTheStartOfAFileReadInBlocks) {
  // Lines of every form across the boundaries of the blocks a file is read in.
  std::string bytes = "ORVEX_ASCII\n";
  // Each turn adds a line of 16 tokens, every third one ending in a carriage return and line feed,
  // until the text reaches 2,621,440 bytes.
  for (int i = 0; bytes.size() < (size_t{5} << 19); ++i) {
    bytes += "  (line (pt " + std::to_string(i) + " 2) (width 10) (netNameRef \"N " +
             std::to_string(i % 7) + "\"))" + (i % 3 == 0 ? "\r\n" : "\n");
    if (i % 1000 == 0) bytes += "# comment\n\n (joined \\\n   " + std::to_string(i) + ")\n";
  }
  TempFolder folder;
  ASSERT_TRUE(folder.write("big.pcb", bytes));
  startFresh();
  ASSERT_EQ(pushFileSource(folder.path("big.pcb").c_str()), 0);
  setReaderSettings(0, 0, 0, '"', '#', "# ()\"", nullptr);
  // Offsets in a file add the block's start to the place within the block, which the in-memory
  // sources never exercise. The lower bound on the count catches a walk that ended early.
  EXPECT_GT(checkEveryTokenOffset(bytes), size_t{100000});
}

TEST(LastTokenOffset, IsUnknownBeforeAnyTokenAndForARestoredLine) {
  readOrvex("(a b)");
  EXPECT_EQ(lastTokenOffset(), -1);
  splitText("(c)");
  char text[TokenTextSize] = {};
  int32_t code = -1;
  ASSERT_EQ(nextToken(&code, text, 0), 0);
  // A line given through splitText has no place in the source, so its tokens have no offset even
  // though a source is still current.
  EXPECT_EQ(lastTokenOffset(), -1);
}
