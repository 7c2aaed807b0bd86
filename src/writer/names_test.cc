#include "writer/names.h"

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
#include "writer/output.h"
#include "writer/parser.h"

namespace {

class Names : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  void TearDown() override { stopLogCapture(); }
};

TEST_F(Names, QuoteNameSubstitutesBlanksAndApostrophesAndWrapsParentheses) {
  struct Case {
    const char* name;
    const char* quoted;
    const char* substituted;
  } cases[] = {
      {"Top", "Top", "Top"},
      {"", "", ""},
      {"Inner 1",
       "Inner\x1f"
       "1",
       "Inner\x1f"
       "1"},
      {"U'1",
       "U\x1e"
       "1",
       "U\x1e"
       "1"},
      {"a  b",
       "a\x1f\x1f"
       "b",
       "a\x1f\x1f"
       "b"},
      {"(Round 60)",
       "'(Round\x1f"
       "60)'",
       "(Round\x1f"
       "60)"},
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

}  // namespace
