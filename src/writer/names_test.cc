#include "writer/names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/styles.h"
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
       "\"(Round\x1f"
       "60)\"",
       "(Round\x1f"
       "60)"},
      {"GND)", "\"GND)\"", "GND)"},
      {"it's (x)", "\"it\x1es\x1f(x)\"", "it\x1es\x1f(x)"},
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
  EXPECT_EQ(quoteName(longName), "\"" + substituteNameChars(longName) + "\"");
}

TEST_F(Names, OutQuotedNameWritesTheQuotedTextOfAnyName) {
  const char* names[] = {"Top", "", "Inner 1", "U'1", "(Round 60)", "GND)", "it's (x)", "\"q\""};
  std::string expected;
  for (const char* name : names) {
    outQuotedName(name);
    outChar('|');
    expected += quoteName(name) + "|";
  }
  outQuotedName(nullptr);
  EXPECT_EQ(takeOutputCapture(), expected);
  // Names about as long as the room for a quoted copy, and far longer.
  for (size_t length : {253u, 254u, 255u, 3000u}) {
    for (const char* tail : {"", " ", ")"}) {
      std::string name(length, 'n');
      name += tail;
      outQuotedName(name.c_str());
      EXPECT_TRUE(takeOutputCapture() == quoteName(name)) << length << tail;
    }
  }
}

TEST_F(Names, PadstackAndLayerNamesAreQuotedOncePerDesignFile) {
  // Enough styles that the table grows, some with names that need quoting,
  // one long enough for a block of its own.
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("V" + std::to_string(i));
  names.push_back("it's (x)");
  names.push_back("");
  names.push_back(std::string(5000, 'L') + " )");
  std::vector<PadStyle*> styles;
  for (const std::string& name : names) {
    styles.push_back(newPadStyle(name.c_str()));
    addPadStyleFlags(styles.back(), viaDef);
  }
  std::vector<std::string_view> first;
  for (size_t i = 0; i < styles.size(); ++i) {
    first.push_back(quotedPadstackName(styles[i]));
    ASSERT_EQ(first.back(), quoteName(names[i])) << names[i];
  }
  // Asked again, each style gives the text made the first time.
  for (size_t i = 0; i < styles.size(); ++i) {
    EXPECT_EQ(quotedPadstackName(styles[i]).data(), first[i].data()) << names[i];
  }
  EXPECT_EQ(quotedPadstackName(nullptr), "");
  // Another thread makes texts of its own, the same.
  std::vector<std::string> seen;
  std::thread([&] {
    for (PadStyle* style : styles) seen.emplace_back(quotedPadstackName(style));
  }).join();
  for (size_t i = 0; i < styles.size(); ++i) EXPECT_EQ(seen[i], first[i]) << names[i];

  // A via style sharing a pad style's name has a padstack name of its own.
  PadStyle* via = newPadStyle("(Round 60)");
  addPadStyleFlags(via, viaDef);
  PadStyle* pad = newPadStyle("(Round 60)");
  addPadStyleFlags(pad, padDef);
  EXPECT_EQ(quotedPadstackName(via),
            "\"QRZVIA_(Round\x1f"
            "60)\"");
  EXPECT_EQ(quotedPadstackName(pad),
            "\"(Round\x1f"
            "60)\"");
  Layer* layer = newLayer("Inner 1");
  Layer* unnamed = newLayer("");
  unnamed->name = nullptr;
  EXPECT_EQ(quotedLayerName(layer),
            "Inner\x1f"
            "1");
  EXPECT_EQ(quotedLayerName(unnamed), "");
}

TEST_F(Names, ANewDesignFileGetsNewTexts) {
  // A fresh start may put new records where the old ones were.
  Layer* layer = newLayer("Top");
  PadStyle* style = newPadStyle("V1");
  EXPECT_EQ(quotedLayerName(layer), "Top");
  EXPECT_EQ(quotedPadstackName(style), "V1");
  for (const char* name : {"Inner 1", "V (2)"}) {
    startFresh();
    layer = newLayer(name);
    style = newPadStyle(name);
    EXPECT_EQ(quotedLayerName(layer), quoteName(name));
    EXPECT_EQ(quotedPadstackName(style), quoteName(name));
  }
  // A new file on the same design is begun too.
  startOutputCapture();
  layer->name = copyString("renamed layer");
  EXPECT_EQ(quotedLayerName(layer), "renamed\x1flayer");
}

}  // namespace
