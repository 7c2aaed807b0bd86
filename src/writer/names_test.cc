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
#include "design/nets.h"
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

TEST_F(Names, RecordNamesAreQuotedOncePerDesignFile) {
  // Enough nets that the table grows, some with names that need quoting,
  // one long enough for a block of its own.
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("N" + std::to_string(i));
  names.push_back("it's (x)");
  names.push_back("");
  names.push_back(std::string(5000, 'L') + " )");
  std::vector<Net*> nets;
  for (const std::string& name : names) nets.push_back(newNet(name.c_str()));
  Net* unnamed = newNet("");
  unnamed->name = nullptr;
  std::vector<std::string_view> first;
  for (size_t i = 0; i < nets.size(); ++i) {
    first.push_back(quotedNetName(nets[i]));
    ASSERT_EQ(first.back(), quoteName(names[i])) << names[i];
  }
  // Asked again, each net gives the text made the first time.
  for (size_t i = 0; i < nets.size(); ++i) {
    EXPECT_EQ(quotedNetName(nets[i]).data(), first[i].data()) << names[i];
  }
  EXPECT_EQ(quotedNetName(unnamed), "");
  EXPECT_EQ(quotedNetName(nullptr), "");
  // Another thread makes texts of its own, the same.
  std::vector<std::string> seen;
  std::thread([&] {
    for (Net* net : nets) seen.emplace_back(quotedNetName(net));
  }).join();
  for (size_t i = 0; i < nets.size(); ++i) EXPECT_EQ(seen[i], first[i]) << names[i];

  // Layers and padstacks; a via style sharing a pad style's name has a
  // padstack name of its own.
  Layer* layer = newLayer("Inner 1");
  PadStyle* via = newPadStyle("(Round 60)");
  addPadStyleFlags(via, viaDef);
  PadStyle* pad = newPadStyle("(Round 60)");
  addPadStyleFlags(pad, padDef);
  EXPECT_EQ(quotedLayerName(layer),
            "Inner\x1f"
            "1");
  EXPECT_EQ(quotedPadstackName(via),
            "'QRZVIA_(Round\x1f"
            "60)'");
  EXPECT_EQ(quotedPadstackName(pad),
            "'(Round\x1f"
            "60)'");
}

TEST_F(Names, ANewDesignFileGetsNewTexts) {
  // A fresh start may put new records where the old ones were.
  Net* net = newNet("GND");
  Layer* layer = newLayer("Top");
  EXPECT_EQ(quotedNetName(net), "GND");
  EXPECT_EQ(quotedLayerName(layer), "Top");
  for (const char* name : {"VCC 1", "GND"}) {
    startFresh();
    net = newNet(name);
    layer = newLayer(name);
    EXPECT_EQ(quotedNetName(net), quoteName(name));
    EXPECT_EQ(quotedLayerName(layer), quoteName(name));
  }
  // A new file on the same design is begun too.
  startOutputCapture();
  net->name = copyString("renamed net");
  EXPECT_EQ(quotedNetName(net), "renamed\x1fnet");
}

}  // namespace
