/*
 * Checks how names of nets, components, pins, layers and padstacks are turned into the text a
 * design file holds. The pure functions, such as designName, give the expected text; their
 * counterparts that take testText() must give the same text and also log a warning when characters
 * of a name were replaced. Warnings and kept texts belong to one design file, so startTestText()
 * or startFresh() makes both begin anew. The log tests drain the capture first and then compare
 * the whole log, which makes the order of calls within a test part of what is checked.
 */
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
#include "design/netlist.h"
#include "design/patterns.h"
#include "design/styles.h"
#include "design/units.h"
#include "support/testing.h"
#include "writer/lists.h"
#include "writer/output.h"
#include "writer/parser.h"

namespace {

// Tests start from a new design, and the log capture is ended after each, so captured text cannot
// leak from one test into the next.
class Names : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  void TearDown() override { stopLogCapture(); }
};

TEST_F(Names, EveryKindOfNameByTheOneRule) {
  struct Case {
    const char* what;
    // A std::string and not a char pointer, because one row holds a byte 0 that would end a C
    // string early.
    std::string name;
    const char* plain;      // NameKind::Plain
    // Differs from plain in the dash row alone: a component is followed by "-" and a pin, so a
    // dash inside it has to be quoted.
    const char* component;  // NameKind::Component
    const char* listed;     // NameKind::Listed
  } cases[] = {
      {"a plain name", "Top", "Top", "Top", "\"Top\""},
      {"empty", "", "\"\"", "\"\"", "\"\""},
      {"a blank", "Inner 1", "\"Inner 1\"", "\"Inner 1\"", "\"Inner 1\""},
      {"an apostrophe", "U'1", "\"U'1\"", "\"U'1\"", "\"U'1\""},
      {"parentheses", "(Round 60)", "\"(Round 60)\"", "\"(Round 60)\"", "\"(Round 60)\""},
      {"one parenthesis", "GND)", "\"GND)\"", "\"GND)\"", "\"GND)\""},
      {"a dash", "U-1", "U-1", "\"U-1\"", "\"U-1\""},
      {"a tab", "A\tB", "A_B", "A_B", "\"A_B\""},
      {"line ends and other control bytes", "a\r\nb\x01\x1f\x7f", "a__b___", "a__b___",
       "\"a__b___\""},
      {"a double quote becomes an apostrophe", "say \"hi\"", "\"say 'hi'\"", "\"say 'hi'\"",
       "\"say 'hi'\""},
      {"a lone double quote", "\"", "\"'\"", "\"'\"", "\"'\""},
      {"bytes above 0x7F", "Ma\xc3\x9f", "\"Ma\xc3\x9f\"", "\"Ma\xc3\x9f\"", "\"Ma\xc3\x9f\""},
      {"a keyword and a number", "Via", "Via", "Via", "\"Via\""},
      {"a byte 0 inside", std::string("a\0b", 3), "a_b", "a_b", "\"a_b\""},
      {"printable rest", "a;b*c#d/e\\f", "a;b*c#d/e\\f", "a;b*c#d/e\\f", "\"a;b*c#d/e\\f\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(designName(c.name), c.plain) << c.what;
    EXPECT_EQ(designName(c.name, NameKind::Component), c.component) << c.what;
    EXPECT_EQ(designName(c.name, NameKind::Listed), c.listed) << c.what;
    EXPECT_EQ(quoteName(testText(), c.name), c.plain) << c.what;
    // Only a replaced byte changes a name; quotes alone do not.
    const bool changed = std::string_view(c.plain).find_first_of("_'") != std::string_view::npos &&
                         c.name.find_first_of("_'") == std::string::npos;
    // The expected flag comes from the table: a _ or ' in the plain text that the name itself
    // lacks must have been put there. A row whose name already holds _ or ' therefore must not
    // also need a replacement, or the flag would come out false.
    EXPECT_EQ(nameIsChanged(c.name), changed) << c.what;
  }
  // A single blank in the middle of 3000 characters must put quotes around the whole name, with
  // nothing cut off.
  std::string longName(3000, 'n');
  longName[1500] = ' ';
  EXPECT_EQ(designName(longName), "\"" + longName + "\"");
}

TEST_F(Names, PinReferencesQuoteEachPartAlone) {
  // The dash matters on one side only: component U-1 is quoted, as its dash would look like the
  // separator, while pin 2-3 stays bare in U1-2-3.
  struct Case {
    const char* component;
    const char* pin;
    const char* text;
  } cases[] = {
      {"U1", "3", "U1-3"},           {"R2", "(2)", "R2-\"(2)\""}, {"R(2)", "2", "\"R(2)\"-2"},
      {"U-1", "2", "\"U-1\"-2"},     {"U1", "2-3", "U1-2-3"},     {"U 9", "a b", "\"U 9\"-\"a b\""},
      {"U\t1", "x\"", "U_1-\"x'\""}, {"", "", "\"\"-\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(designPinReference(c.component, c.pin), c.text) << c.component << " " << c.pin;
    EXPECT_EQ(quotePinReference(testText(), c.component, c.pin), c.text)
        << c.component << " " << c.pin;
  }
}

TEST_F(Names, EachChangedNameIsToldOncePerDesignFile) {
  // The result is dropped here to empty the capture, since the comparison below is exact.
  takeLogCapture();
  EXPECT_EQ(quoteName(testText(), "A\tB"), "A_B");
  // The same name under another kind is not told again; the one warning shows the text of the
  // first call, A_B without quotes.
  EXPECT_EQ(quoteName(testText(), "A\tB", NameKind::Listed), "\"A_B\"");
  // Here U"1 is new and is told, while A, tab, B was told above. That leaves two warnings for the
  // four calls.
  EXPECT_EQ(quotePinReference(testText(), "U\"1", "A\tB"), "\"U'1\"-A_B");
  EXPECT_EQ(quoteName(testText(), "plain name"), "\"plain name\"");
  // The pure function never logs.
  EXPECT_EQ(designName("x\ny"), "x_y");
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: the name \"A\\tB\" is written as A_B in the design file (control "
            "characters become _, double quotes ').\n"
            "# WARNING: the name \"U\"1\" is written as \"U'1\" in the design file (control "
            "characters become _, double quotes ').\n");
  // A new design file tells them again.
  startTestText();
  // Two writes put the text out twice but add a single warning.
  writeQuotedName(testText(), "A\tB");
  writeQuotedName(testText(), "A\tB");
  EXPECT_EQ(takeTestText(), "A_BA_B");
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: the name \"A\\tB\" is written as A_B in the design file (control "
            "characters become _, double quotes ').\n");
}

TEST_F(Names, AttributeTextsGoThroughTheRuleWordByWord) {
  CompDef* def = newCompDef("D");
  ASSERT_NE(def, nullptr);
  PadPin* pin = newPadPin(def);
  ASSERT_NE(pin, nullptr);
  ASSERT_EQ(setPadPinName(def, pin, "2"), 0);
  setPadPinNumber(def, pin, 1);
  // U and U-1 are both instances with pin 2, so U-1-2 could be cut at either dash. Only the cut
  // after U-1 leaves a pin that exists. W(1) gets no definition and so has no pins.
  CompInst* dashed = newCompInst("U-1");
  dashed->compDef = def;
  CompInst* shorter = newCompInst("U");
  shorter->compDef = def;
  newCompInst("W(1)");
  struct Case {
    const char* text;
    const char* words;
    const char* pins;
  } cases[] = {
      {"Top Bottom", "Top Bottom", "Top Bottom"},
      {"  In(1)\tIn'2  ", "\"In(1)\" \"In'2\"", "\"In(1)\" \"In'2\""},
      {"", "", ""},
      {"a\"b", "\"a'b\"", "\"a'b\""},
      // Pin words: cut where the component part names an instance with that
      // pin, else an instance, else at the first "-".
      {"U-1-2", "U-1-2", "\"U-1\"-2"},
      {"U-1-9", "U-1-9", "U-1-9"},
      {"W(1)-A J1-1 X-Y-Z", "\"W(1)-A\" J1-1 X-Y-Z", "\"W(1)\"-A J1-1 X-Y-Z"},
      {"A-1-B", "A-1-B", "A-1-B"},
      {"U-1", "U-1", "U-1"},
  };
  for (const Case& c : cases) {
    // Blanks and tabs both separate words; runs at the ends vanish and the words are joined by one
    // blank.
    EXPECT_EQ(quoteWords(testText(), c.text), c.words) << c.text;
    // For U-1-9 neither instance has the pin, and the result shows the cut after U: a cut after
    // U-1 would have given "U-1"-9 with quotes. W(1)-A is cut after W(1) although that instance
    // has no pins.
    EXPECT_EQ(quotePinWords(testText(), c.text), c.pins) << c.text;
  }
}

TEST_F(Names, OutQuotedNameWritesTheQuotedTextOfAnyName) {
  const char* names[] = {"Top",  "",         "Inner 1", "U'1",  "(Round 60)",
                         "GND)", "it's (x)", "\"q\"",   "a\tb", "U-1"};
  std::string expected;
  for (const char* name : names) {
    writeQuotedName(testText(), name);
    // The bar keeps neighbouring names apart, so a character moved from one to the next would
    // show.
    testText().put('|');
    expected += designName(name) + "|";
  }
  // A null name writes nothing, unlike the empty name, which writes a pair of quotes; expected is
  // therefore left as it is.
  writeQuotedName(testText(), nullptr);
  EXPECT_EQ(takeTestText(), expected);
  // Names about as long as the output's room, and far longer.
  for (size_t length : {253u, 254u, 255u, 3000u, 100000u}) {
    // The blank and the parenthesis add two quotes and the tab is replaced without growth, so the
    // texts around the limit run from 253 to 258 characters.
    for (const char* tail : {"", " ", ")", "\t"}) {
      std::string name(length, 'n');
      name += tail;
      writeQuotedName(testText(), name.c_str());
      // EXPECT_TRUE keeps a failure short: EXPECT_EQ would print both strings, up to 100000
      // characters each.
      EXPECT_TRUE(takeTestText() == designName(name)) << length << tail;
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
    // No pad style shares these names, so the via styles get no prefix and their texts equal the
    // quoted style names.
    addPadStyleFlags(styles.back(), viaDef);
  }
  // These are views, not copies: they stay valid only if texts already made do not move while
  // thousands more are added.
  std::vector<std::string_view> first;
  for (size_t i = 0; i < styles.size(); ++i) {
    first.push_back(quotedPadstackName(testText(), styles[i]));
    ASSERT_EQ(first.back(), quoteName(testText(), names[i])) << names[i];
  }
  // Asked again, each style gives the text made the first time.
  for (size_t i = 0; i < styles.size(); ++i) {
    // Comparing addresses shows that the kept text itself comes back, not an equal one made anew.
    EXPECT_EQ(quotedPadstackName(testText(), styles[i]).data(), first[i].data()) << names[i];
  }
  EXPECT_EQ(quotedPadstackName(testText(), nullptr), "");
  // Another thread makes texts of its own, the same.
  std::vector<std::string> seen;
  // The strings in seen are copies, so nothing read after the join depends on storage of the
  // finished thread.
  std::thread([&] {
    for (PadStyle* style : styles) seen.emplace_back(quotedPadstackName(testText(), style));
  }).join();
  for (size_t i = 0; i < styles.size(); ++i) EXPECT_EQ(seen[i], first[i]) << names[i];

  // A via style sharing a pad style's name has a padstack name of its own.
  PadStyle* via = newPadStyle("(Round 60)");
  addPadStyleFlags(via, viaDef);
  PadStyle* pad = newPadStyle("(Round 60)");
  addPadStyleFlags(pad, padDef);
  // The prefix is added before quoting, so the quotes enclose prefix and name together.
  EXPECT_EQ(quotedPadstackName(testText(), via), "\"QRZVIA_(Round 60)\"");
  EXPECT_EQ(quotedPadstackName(testText(), pad), "\"(Round 60)\"");
  Layer* layer = newLayer("Inner 1");
  Layer* unnamed = newLayer("");
  unnamed->name = nullptr;
  EXPECT_EQ(quotedLayerName(testText(), layer), "\"Inner 1\"");
  // A layer without a name has the empty name, which needs quotes.
  EXPECT_EQ(quotedLayerName(testText(), unnamed), "\"\"");
  // No layer at all gives an empty text without quotes, unlike the unnamed layer above.
  EXPECT_EQ(quotedLayerName(testText(), nullptr), "");
}

TEST_F(Names, ANewDesignFileGetsNewTexts) {
  // A fresh start may put new records where the old ones were.
  Layer* layer = newLayer("Top");
  PadStyle* style = newPadStyle("V1");
  EXPECT_EQ(quotedLayerName(testText(), layer), "Top");
  EXPECT_EQ(quotedPadstackName(testText(), style), "V1");
  for (const char* name : {"Inner 1", "V (2)"}) {
    startFresh();
    layer = newLayer(name);
    style = newPadStyle(name);
    // A text kept from before the fresh start and found by the record's address would show up here
    // as the earlier name.
    EXPECT_EQ(quotedLayerName(testText(), layer), quoteName(testText(), name));
    EXPECT_EQ(quotedPadstackName(testText(), style), quoteName(testText(), name));
  }
  // A new file on the same design is begun too.
  startTestText();
  // The record stays at the same address and only its name changes, so the new text can come only
  // from the start of a new file. The rename must precede the first request, which fixes the text.
  layer->name = copyString("renamed layer");
  EXPECT_EQ(quotedLayerName(testText(), layer), "\"renamed layer\"");
}

// A used style of the given kind (viaDef or padDef), defined after the ones
// made before it.
PadStyle* usedStyle(const char* name, uint16_t kind) {
  PadStyle* style = newPadStyle(name);
  // The | works in int, hence the cast back to the 16 bits of the flags.
  addPadStyleFlags(style, static_cast<uint16_t>(kind | used));
  return style;
}

TEST_F(Names, AStyleDefinedAgainTakesTheNextFreeSuffix) {
  takeLogCapture();
  PadStyle* p1 = usedStyle("P", padDef);
  PadStyle* p2 = usedStyle("P", padDef);
  // Defined after p2, yet it keeps its own name: p2 must skip P_2 and take P_3, which pushes p3 on
  // to P_4.
  PadStyle* taken = usedStyle("P_2", padDef);
  PadStyle* p3 = usedStyle("P", padDef);
  // Without the used flag this style takes no suffix and is not counted, so the warnings say 3
  // times and not 4.
  PadStyle* unused = newPadStyle("P");
  addPadStyleFlags(unused, padDef);
  PadStyle* v1 = usedStyle("V", viaDef);
  PadStyle* v2 = usedStyle("V", viaDef);
  // This pad style is what gives both via styles named V their prefix; it is no further definition
  // of them.
  usedStyle("V", padDef);
  // Names that the design file would write alike count as one name.
  PadStyle* tab = usedStyle("A\tB", padDef);
  PadStyle* underscore = usedStyle("A_B", padDef);
  namePadstacks(testText());
  EXPECT_EQ(writtenPadstackName(testText(), p1), "P");
  EXPECT_EQ(writtenPadstackName(testText(), p2), "P_3");
  EXPECT_EQ(writtenPadstackName(testText(), taken), "P_2");
  EXPECT_EQ(writtenPadstackName(testText(), p3), "P_4");
  EXPECT_EQ(writtenPadstackName(testText(), unused), "P");  // written nowhere
  EXPECT_EQ(writtenPadstackName(testText(), v1), "QRZVIA_V");
  EXPECT_EQ(writtenPadstackName(testText(), v2), "QRZVIA_V_2");
  // The written name still holds the tab; the replacement happens when it is quoted, as the quoted
  // check below shows.
  EXPECT_EQ(writtenPadstackName(testText(), tab), "A\tB");
  EXPECT_EQ(writtenPadstackName(testText(), underscore), "A_B_2");
  EXPECT_EQ(writtenPadstackName(testText(), nullptr), "");
  EXPECT_EQ(quotedPadstackName(testText(), underscore), "A_B_2");
  EXPECT_EQ(quotedPadstackName(testText(), tab), "A_B");
  // Renames come first, in the order of definition. The warning about the tab comes last because
  // it is raised by quoting, after namePadstacks has run.
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: style P is defined 3 times; definition 2 is written as P_3.\n"
            "# WARNING: style P is defined 3 times; definition 3 is written as P_4.\n"
            "# WARNING: style V is defined twice; the second is written as QRZVIA_V_2.\n"
            "# WARNING: style A_B is defined twice; the second is written as A_B_2.\n"
            "# WARNING: the name \"A\\tB\" is written as A_B in the design file (control "
            "characters become _, double quotes ').\n");
  // Asked again in the same design file, nothing is told twice.
  namePadstacks(testText());
  EXPECT_EQ(writtenPadstackName(testText(), p2), "P_3");
  EXPECT_EQ(takeLogCapture(), "");
  // Outside a writing the same names are given, and nothing is told.
  const PadstackNames names;
  for (const PadStyle* style : {p1, p2, taken, p3, unused, v1, v2, tab, underscore}) {
    EXPECT_EQ(names.of(style), writtenPadstackName(testText(), style)) << style->name;
    EXPECT_EQ(writtenPadstackName(style), names.of(style)) << style->name;
  }
  EXPECT_EQ(names.of(nullptr), "");
  // The four are p2, p3, v2 and underscore, in that order, which puts v2 at index 2.
  ASSERT_EQ(names.renamed().size(), 4u);
  EXPECT_EQ(names.renamed()[2].style, v2);
  EXPECT_EQ(names.renamed()[2].line,
            "# WARNING: style V is defined twice; the second is written as QRZVIA_V_2.\n");
  EXPECT_EQ(takeLogCapture(), "");
  // A new design file tells them again.
  startTestText();
  // namePadstacks is not called for this file: asking for one style, even one that keeps its name,
  // names them all and logs the four renames.
  EXPECT_EQ(writtenPadstackName(testText(), p1), "P");
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: style P is defined 3 times; definition 2 is written as P_3.\n"
            "# WARNING: style P is defined 3 times; definition 3 is written as P_4.\n"
            "# WARNING: style V is defined twice; the second is written as QRZVIA_V_2.\n"
            "# WARNING: style A_B is defined twice; the second is written as A_B_2.\n");
}

}  // namespace
