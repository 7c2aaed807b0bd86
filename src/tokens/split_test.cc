#include "tokens/split.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/fastpaths.h"
#include "support/testing.h"
#include "tokens/ahead.h"
#include "tokens/sources.h"

namespace {

constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();

struct Case {
  const char* text;
  TokenCode code;
  int32_t intValue;
  float realValue;
};

void expectClassified(const Case& c) {
  int32_t code = -1, intValue = -1;
  float realValue = -1.0f;
  classifyToken(c.text, &code, &intValue, &realValue);
  EXPECT_EQ(code, c.code) << "text " << c.text;
  EXPECT_EQ(intValue, c.intValue) << "text " << c.text;
  EXPECT_EQ(realValue, c.realValue) << "text " << c.text;
}

TEST(ClassifyToken, PlainNumbersFractionsAndTexts) {
  const Case cases[] = {
      {"12", Integer, 12, 12.0f},
      {"-7", Integer, -7, -7.0f},
      {"+5", Integer, 5, 5.0f},
      {"0", Integer, 0, 0.0f},
      {".5", Real, 5, 0.5f},
      {"0.1", Real, 1, 0.1f},
      {"25.40", Real, 2540, 25.4f},
      {"-2.5", Real, -25, -2.5f},
      {"7.", Real, 7, 7.0f},
      {"3/4", Real, 3, 0.75f},
      {"-3/4", Real, -3, -0.75f},
      {"3/-4", Real, -3, -0.75f},  // a minus on the denominator turns both values
      {"1.5/2", Real, 15, 0.75f},
      {"0/5", Integer, 5, 5.0f},  // the "/" after a zero is passed over
      {"3/0", Real, 3, 3.0f},     // nothing to divide by
      {"+", Integer, 0, 0.0f},
      {"-", Integer, 0, 0.0f},
      {"   ", Integer, 0, 0.0f},
      {".", Real, 0, 0.0f},
      {"1 000", Integer, 1000, 1000.0f},
      // Texts have neither an integer nor a real value.
      {"1.5.2", Text, 0, 0.0f},
      {"1-2", Text, 0, 0.0f},
      {"--1", Text, 0, 0.0f},
      {"5+", Text, 0, 0.0f},
      {"10mil", Text, 0, 0.0f},
      {"abc", Text, 0, 0.0f},
      {"1/2/3", Text, 0, 0.0f},
      {"1\t2", Text, 0, 0.0f},  // only the blank is passed over
  };
  for (const Case& c : cases) expectClassified(c);
}

TEST(ClassifyToken, ExponentsSpellTheirDecimalNumber) {
  const Case cases[] = {
      {"1.5e3", Real, 15, 1500.0f},
      {"2E-2", Real, 2, 0.02f},
      {"4.064e+006", Real, 4064, 4064000.0f},
      {"15e2", Real, 15, 1500.0f},  // part 1 already has digits: it stays 15
      {"e5", Real, 1, 100000.0f},   // no mantissa digits: a mantissa of 1
      {"-e2", Real, -1, -100.0f},
      {".e1", Real, 0, 10.0f},
      {"1e", Real, 1, 1.0f},     // no exponent digits: exponent 0
      {"1e-50", Real, 1, 0.0f},  // below the smallest float
      {"1e5e2", Text, 0, 0.0f},
      {"1e2.5", Text, 0, 0.0f},
      {"1e-+2", Text, 0, 0.0f},
      {"1/2e3", Text, 0, 0.0f},
      {"e/5", Text, 0, 0.0f},
  };
  for (const Case& c : cases) expectClassified(c);

  int32_t code = 0, intValue = 0;
  float realValue = 0.0f;
  classifyToken("1e50", &code, &intValue, &realValue);
  EXPECT_EQ(code, Real);
  EXPECT_TRUE(std::isinf(realValue) && realValue > 0);
  classifyToken("-1e39", &code, &intValue, &realValue);
  EXPECT_TRUE(std::isinf(realValue) && realValue < 0);
}

TEST(ClassifyToken, LongDigitRunsSaturateTheIntegerValue) {
  const Case cases[] = {
      {"2147483647", Integer, IntMax, 2147483647.0f},
      {"2147483648", Integer, IntMax, 2147483648.0f},
      {"-2147483648", Integer, IntMin, -2147483648.0f},
      {"12345678901", Integer, IntMax, 12345678901.0f},
      {"-99999999999", Integer, IntMin, -99999999999.0f},
      {"123456.789012", Real, IntMax, 123456.789012f},
  };
  for (const Case& c : cases) expectClassified(c);

  int32_t code = 0, intValue = 0;
  float realValue = 0.0f;
  classifyToken("123456789012345678901234567890", &code, &intValue, &realValue);
  EXPECT_EQ(code, Integer);
  EXPECT_EQ(intValue, IntMax);
  EXPECT_FLOAT_EQ(realValue, 1.2345679e29f);

  classifyToken("0.123456789012345678901234567", &code, &intValue, &realValue);
  EXPECT_EQ(code, Real);
  EXPECT_EQ(intValue, IntMax);
  EXPECT_NEAR(realValue, 0.12345679f, 1e-6f);

  classifyToken("1/100000000000000000000000", &code, &intValue, &realValue);
  EXPECT_EQ(code, Real);
  EXPECT_FLOAT_EQ(realValue, 1e-23f);
}

// The real value as the design file prints it.
std::string printed(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

TEST(ClassifyToken, PartsOfUpToNineDigitsAreTakenAsFloatBeforeTheyAreCombined) {
  struct Rounded {
    const char* text;
    TokenCode code;
    const char* printed;
  };
  const Rounded cases[] = {
      // 79247252 is the float 79247248 before the fraction is added.
      {"79247252.6", Real, "7.92472e+07"},
      {"-79247252.6", Real, "-7.92472e+07"},
      // 809832427 is the float 809832448 before the nine divisions by ten.
      {"0.809832427", Real, "0.809833"},
      // Both parts become floats before the division.
      {"83039437/438347414", Real, "0.189437"},
      // Below 2^24 every part is exact as a float.
      {"16777215.5", Real, "1.67772e+07"},
      {"2980.5", Real, "2980.5"},
  };
  for (const Rounded& c : cases) {
    int32_t code = 0, intValue = 0;
    float realValue = 0.0f;
    classifyToken(c.text, &code, &intValue, &realValue);
    EXPECT_EQ(code, c.code) << "text " << c.text;
    EXPECT_EQ(printed(realValue), c.printed) << "text " << c.text;
  }
}

// The token texts and codes of the current token table.
struct Split {
  std::vector<std::string> texts;
  std::vector<int32_t> codes;
};

Split splitUnderCurrentSettings(const std::string& line) {
  splitText(line);
  const TokenReader& r = tokenReader();
  Split result;
  for (int32_t t = 1; t <= r.table.count; ++t) {
    result.texts.push_back(
        std::string(r.line.substr(r.table.tokens[t].start, r.table.tokens[t].length)));
    result.codes.push_back(r.table.tokens[t].code);
  }
  return result;
}

using Texts = std::vector<std::string>;

class OrvexSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    pushSource(nullptr, nullptr, "", "# ()\"");
    setReaderSettings(0, 0, 0, '"', '#', "# ()\"", nullptr);
  }
  Texts split(const std::string& line) { return splitUnderCurrentSettings(line).texts; }
};

TEST_F(OrvexSplit, ParenthesesAndBlanksSeparate) {
  EXPECT_EQ(split("(a b)"), (Texts{"(", "a", "b", ")"}));
  EXPECT_EQ(split("  (layerNum\t1) "), (Texts{"(", "layerNum", "1", ")"}));
  EXPECT_EQ(split(""), Texts{});
}

TEST_F(OrvexSplit, QuotesEncloseBlanksAndParentheses) {
  EXPECT_EQ(split("(netNameRef \"GND 1\")"), (Texts{"(", "netNameRef", "GND 1", ")"}));
  EXPECT_EQ(split("\"a(b) c\""), (Texts{"a(b) c"}));
  // A quoted parenthesis reads like the separator token.
  EXPECT_EQ(split("\"(\""), (Texts{"("}));
  // An empty quoted string gives no token at all.
  EXPECT_EQ(split("a \"\" b"), (Texts{"a", "b"}));
  EXPECT_EQ(split("\"\""), Texts{});
}

TEST_F(OrvexSplit, QuoteInsideATokenStaysInItsStretch) {
  // The dropped quote still lies inside the token, which therefore lacks its last character.
  EXPECT_EQ(split("ab\"cd\""), (Texts{"ab\"c"}));
}

TEST_F(OrvexSplit, EscapedQuoteKeepsTheStringOpen) {
  EXPECT_EQ(split("\"a\\\"b\" c"), (Texts{"a\\\"b", "c"}));
  EXPECT_EQ(split("\"\\\"x\""), (Texts{"\\\"x"}));
  // A token made only of an escape keeps the length of its first character.
  EXPECT_EQ(split("\"\\\"\""), (Texts{"\\"}));
  // Outside quotes a backslash is an ordinary character.
  EXPECT_EQ(split("a\\b"), (Texts{"a\\b"}));
}

TEST_F(OrvexSplit, HashAndSemicolonAreOrdinaryInsideALine) {
  EXPECT_EQ(split("a #b c;d"), (Texts{"a", "#b", "c;d"}));
}

TEST_F(OrvexSplit, TokensAreClassified) {
  Split s = splitUnderCurrentSettings("(pt 25.40 -7) \"1 000\" x");
  EXPECT_EQ(s.texts, (Texts{"(", "pt", "25.40", "-7", ")", "1 000", "x"}));
  EXPECT_EQ(s.codes, (std::vector<int32_t>{Text, Text, Real, Integer, Text, Integer, Text}));
  const TokenReader& r = tokenReader();
  EXPECT_EQ(r.table.tokens[3].realValue, 25.4f);
  EXPECT_EQ(r.table.tokens[4].intValue, -7);
  EXPECT_EQ(r.table.tokens[6].intValue, 1000);
}

TEST_F(OrvexSplit, TableGrowsPastManyTokens) {
  std::string line;
  for (int i = 0; i < 700; ++i) line += std::to_string(i) + " ";
  Split s = splitUnderCurrentSettings(line);
  ASSERT_EQ(s.texts.size(), 700u);
  EXPECT_EQ(s.texts[699], "699");
  EXPECT_EQ(tokenReader().table.tokens[700].intValue, 699);
}

class FileDefaultsSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    pushSource(nullptr, nullptr, "", "# ();");
    setReaderSettings(0, 1, 1, '\'', '#', "# ();\"", nullptr);
  }
  Texts split(const std::string& line) { return splitUnderCurrentSettings(line).texts; }
};

TEST_F(FileDefaultsSplit, SemicolonAndDoubleQuoteAreSeparators) {
  EXPECT_EQ(split("a;b \"q\" (x)"), (Texts{"a", ";", "b", "\"", "q", "\"", "(", "x", ")"}));
}

TEST_F(FileDefaultsSplit, QuotesAreKeptAndBlanksStillSplit) {
  EXPECT_EQ(split("'a(b'"), (Texts{"'a(b'"}));
  // The blank ends the token and closes the string; the last quote opens a new one.
  EXPECT_EQ(split("'x y'"), (Texts{"'x", "y'"}));
  EXPECT_EQ(split("''"), (Texts{"''"}));
}

TEST_F(FileDefaultsSplit, EscapeKeepsTheQuoteInside) {
  EXPECT_EQ(split("'it\\'s' z"), (Texts{"'it\\'s'", "z"}));
}

class OperatorSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    pushSource(nullptr, nullptr, "", " (");
    const char* operators[] = {"<=", ">=", "((", nullptr};
    setReaderSettings(0, 0, 0, '"', '#', " (", operators);
  }
  Texts split(const std::string& line) { return splitUnderCurrentSettings(line).texts; }
};

TEST_F(OperatorSplit, TwoCharacterOperatorsFormTokens) {
  EXPECT_EQ(split("a<=b"), (Texts{"a", "<=", "b"}));
  EXPECT_EQ(split("x >= 3<=<="), (Texts{"x", ">=", "3", "<=", "<="}));
}

TEST_F(OperatorSplit, FirstCharacterAloneIsOrdinary) {
  EXPECT_EQ(split("a<b a<"), (Texts{"a<b", "a<"}));
  // "(" begins an operator, so without its second character it is not a separator either.
  EXPECT_EQ(split("(x (("), (Texts{"(x", "(("}));
}

TEST_F(OperatorSplit, OperatorsEndAtTheFirstEmptyEntry) {
  const char* operators[] = {"<=", "", ">=", nullptr};
  setReaderSettings(0, 0, 0, '"', '#', " ", operators);
  EXPECT_EQ(split("a>=b a<=b"), (Texts{"a>=b", "a", "<=", "b"}));
}

TEST_F(OrvexSplit, OnlySettingsThatSplitAsTheBoardFormatMatchLinesWhole) {
  EXPECT_TRUE(tokenReader().tables.wholeLines);
  struct Settings {
    int32_t blanksSplitQuoted, keepQuotes;
    char quoteChar, commentChar;
    const char* separators;
    const char* operators[2];
    bool wholeLines;
  };
  const Settings cases[] = {
      {0, 0, '"', '#', "# ()\"", {nullptr, nullptr}, true},
      {0, 0, '"', '\0', "# ()", {nullptr, nullptr}, true},
      {0, 0, '\0', '#', "# ()\"", {nullptr, nullptr}, false},   // no quote character at all
      {1, 1, '\'', '#', "# ();\"", {nullptr, nullptr}, false},  // the file defaults keep quotes
      {0, 1, '"', '#', "# ()\"", {nullptr, nullptr}, false},
      {1, 0, '"', '#', "# ()\"", {nullptr, nullptr}, false},
      {0, 0, '"', '#', "# ()\"", {"<=", nullptr}, false},
      {0, 0, '\\', '#', "# ()\"", {nullptr, nullptr}, false},
      {0, 0, '"', '#', "# (\"", {nullptr, nullptr}, false},    // ")" is plain
      {0, 0, '"', '#', "# ()-\"", {nullptr, nullptr}, false},  // a sign is a separator
      {0, 0, '"', '(', "# ()\"", {nullptr, nullptr}, false},   // every form's line is a comment
  };
  for (const Settings& c : cases) {
    setReaderSettings(0, c.blanksSplitQuoted, c.keepQuotes, c.quoteChar, c.commentChar,
                      c.separators, c.operators);
    EXPECT_EQ(tokenReader().tables.wholeLines, c.wholeLines)
        << c.blanksSplitQuoted << c.keepQuotes << c.quoteChar << c.commentChar << c.separators;
  }
}

}  // namespace

namespace {

// A classification's three values, the real one by its bits (so that -0 and
// 0 differ).
struct Values {
  int32_t code, intValue;
  uint32_t realBits;
  bool operator==(const Values&) const = default;
};

Values classified(std::string_view text) {
  int32_t code = -1, intValue = -1;
  float realValue = -1.0f;
  classifyToken(text, &code, &intValue, &realValue);
  return {code, intValue, std::bit_cast<uint32_t>(realValue)};
}

std::string describe(const Values& v) {
  char text[64];
  std::snprintf(text, sizeof text, "code %d int %d real %a", v.code, v.intValue,
                static_cast<double>(std::bit_cast<float>(v.realBits)));
  return text;
}

}  // namespace

// The number tiers (the commonest form read in one pass, in classifyToken and
// where the common forms of tokens/ahead.h read their numbers) give every
// text the values the general classification gives it with the tiers
// switched off.
TEST_F(OrvexSplit, NumberTiersClassifyAsTheGeneralClassification) {
  FastPathsUnderTest tiers;
  std::vector<std::string> texts = {
      "0",
      "-0",
      "+0",
      "00",
      "007",
      "7",
      "-7",
      "+7",
      "123456789",
      "-123456789",
      "999999999",
      "1000000000",
      "-1000000000",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "4294967296",
      "16777216",
      "16777217",
      "16777217.5",
      "33554431",
      "0.1",
      "0.3",
      "-0.0",
      "0.000000001",
      "0.0000000001",
      "1.999999999",
      "1.9999999999",
      "9.999999999",
      "123456789.123456789",
      "123456789.1234567890",
      "1234567890.5",
      "12345678.9",
      "2686.5",
      "25.40",
      "7.",
      "-7.",
      ".5",
      "-.5",
      "+.5",
      ".",
      "-",
      "+",
      "-.",
      "+.",
      "..",
      "1..2",
      "1.2.3",
      "--1",
      "+-1",
      "-+1",
      "1-",
      "1+",
      "1.-2",
      "1e5",
      "1E5",
      "e5",
      "-e5",
      "1.5e3",
      "2E-2",
      "1e",
      "1e+",
      "1e-50",
      "1e50",
      "3/4",
      "-3/4",
      "3/-4",
      "0/5",
      "3/0",
      "1/2/3",
      "/5",
      "5/",
      "1 000",
      " 1",
      "1 ",
      " ",
      "1\t2",
      "x",
      "1x",
      "0x10",
      "1_000",
      "79247252.6",
      "0.809832427",
      "83039437/438347414",
  };
  // Random texts of the bytes a number is made of, and of the common form
  // with digit runs around the nine-digit limit.
  std::mt19937 random(23);
  const std::string alphabet = "0123456789012345678901234567890123456789+-./eE x";
  for (int n = 0; n < 20000; ++n) {
    std::string text(1 + random() % 14, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  const auto digits = [&random](uint32_t count) {
    std::string run;
    for (uint32_t i = 0; i < count; ++i) run += static_cast<char>('0' + random() % 10);
    return run;
  };
  for (int n = 0; n < 20000; ++n) {
    std::string text =
        std::string(random() % 3 == 0 ? "-" : "") + digits(static_cast<uint32_t>(random() % 12));
    if (random() % 2 == 0) text += "." + digits(static_cast<uint32_t>(random() % 12));
    texts.push_back(text);
  }

  int formNumbers = 0;
  for (const std::string& text : texts) {
    disableFastPaths();
    const Values general = classified(text);
    resetFastPaths();
    EXPECT_EQ(describe(classified(text)), describe(general)) << "text \"" << text << "\"";
    // As the width of a line of a common form, when the form takes it.
    startReading(("(line (pt 0 0) (pt 0 0) (width " + text + "))\n").c_str());
    FormFields fields;
    if (!matchFormLine({CommonForm::Line}, &fields)) continue;
    ++formNumbers;
    EXPECT_NE(general.code, Text) << "matched text \"" << text << "\"";
    EXPECT_EQ(std::bit_cast<uint32_t>(fields.numbers[4]), general.realBits)
        << "matched text \"" << text << "\"";
  }
  // The common form of most of the texts of digits.
  EXPECT_GT(formNumbers, 20000);
}
