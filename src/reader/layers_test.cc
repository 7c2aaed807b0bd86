/*
 * Tests the layer list first, its order and its lookups by name and number, then the readers that
 * fill it. A reader test starts with the text that follows the group's keyword, calls the reader
 * and inspects the layers in the design. Where a further word follows the group, reading it next
 * shows that the reader consumed its own closing parenthesis and nothing beyond. The failure tests
 * cut the text short or spoil one value and ask only for a non-zero status.
 */
#include "reader/layers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "support/testing.h"

namespace {

// The layer names in list order, joined by blanks.
std::string layerOrder() {
  std::string order;
  for (const Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    if (!order.empty()) order += ' ';
    order += layer->name;
  }
  return order;
}

struct OrderCase {
  // Names in the order newLayer() gets them; `listed` is the resulting list from its head.
  std::vector<const char*> defined;
  const char* listed;
};

// Top goes to the head and Bottom to the end, in any letter case, while other names go before a
// Bottom that is not the head. So Top, Bottom, Mid becomes "Top Mid Bottom". Only the whole name
// counts: TopSilk is placed like any inner layer.
TEST(NewLayer, PlacesTopFirstAndBottomLast) {
  const OrderCase cases[] = {
      {{"Top", "Bottom", "Inner1", "Inner2", "signal", "TopSilk"},
       "Top Inner1 Inner2 signal TopSilk Bottom"},
      {{"Bottom", "Top", "Inner"}, "Top Inner Bottom"},
      // Inner goes after the head, which is Bottom at that moment.
      {{"Bottom", "Inner", "Top"}, "Top Bottom Inner"},
      {{"tOP", "BOTTOM", "Mid"}, "tOP Mid BOTTOM"},
      {{"Top", "Bottom", "Bottom", "Mid"}, "Top Mid Bottom Bottom"},
      {{"A", "B", "C"}, "A B C"},
      {{"A", "Top", "top"}, "top Top A"},
  };
  for (const OrderCase& c : cases) {
    // Each case needs an empty list, since the expected order names every layer in it.
    startFresh();
    for (const char* name : c.defined) ASSERT_NE(newLayer(name), nullptr) << name;
    EXPECT_EQ(layerOrder(), c.listed);
  }
}

TEST(NewLayer, StartsZeroed) {
  startFresh();
  Layer* layer = newLayer("Inner");
  ASSERT_NE(layer, nullptr);
  EXPECT_STREQ(layer->name, "Inner");
  EXPECT_EQ(layer->number, 0);
  EXPECT_EQ(layer->type, 0);
  // A bare new layer has width 0; the -1 that stands for "not given" comes from readLayerDef().
  EXPECT_EQ(layer->width, 0.0f);
  EXPECT_EQ(layer->planeNet, nullptr);
}

TEST(FindLayer, IgnoresCaseAndReturnsTheOneNearerTheHead) {
  startFresh();
  Layer* first = newLayer("Inner");
  // A second layer of the same name is added, not refused, and stands behind the first, where
  // findLayer() does not reach it.
  Layer* second = newLayer("INNER");
  Layer* top = newLayer("Top");
  EXPECT_EQ(findLayer("inner"), first);
  EXPECT_EQ(findLayer("INNER"), first);
  EXPECT_NE(findLayer("inner"), second);
  EXPECT_EQ(findLayer("TOP"), top);
  EXPECT_EQ(findLayer("Bottom"), nullptr);
  EXPECT_EQ(findLayer(nullptr), nullptr);
}

TEST(FindLayerByNumber, ReturnsTheFirstInListOrder) {
  startFresh();
  Layer* bottom = newLayer("Bottom");
  setLayerNumber(bottom, 2);
  Layer* inner = newLayer("Inner");
  setLayerNumber(inner, 1);
  EXPECT_EQ(findLayerByNumber(1), inner);
  EXPECT_EQ(findLayerByNumber(2), bottom);
  EXPECT_EQ(findLayerByNumber(3), nullptr);

  // A Top defined later goes to the head and is found first from then on.
  Layer* top = newLayer("Top");
  // Inner keeps number 1 as well; numbers need not be unique, and list order decides which layer
  // is found.
  setLayerNumber(top, 1);
  EXPECT_EQ(findLayerByNumber(1), top);
  EXPECT_EQ(findLayerByNumber(2), bottom);
}

TEST(FindLayerByNumber, LayersWithoutNumberHaveZero) {
  // Two items in one text: the first call must stop after its ")" for the second to begin at "B".
  startReading("A ) B )", "mil");
  ASSERT_EQ(readLayerDef(), 0);
  ASSERT_EQ(readLayerDef(), 0);
  EXPECT_EQ(findLayerByNumber(0), findLayer("A"));
  EXPECT_EQ(findLayerByNumber(0)->number, 0);
}

// The clearances come in another order than readLayerDef() stores them, so a value put in by
// position instead of by keyword would show up. The nested fieldSetRef and the textStyleRef behind
// the attr value must be passed over without ending the item early.
TEST(ReadLayerDef, ReadsEveryGroup) {
  startReading(
      "\"Top\" (layerNum 1) (layerType Signal) (layerBias HorizBias)\n"
      "  (padToPadClearance 10) (padToLineClearance 11 mil) (lineToLineClearance 1 in)\n"
      "  (viaToPadClearance 12) (viaToLineClearance 13) (viaToViaClearance 14)\n"
      "  (fieldSetRef (deep (deeper))) (attr \"Width\" \"8mil\" (textStyleRef x))\n"
      ") next",
      "mil");
  ASSERT_EQ(readLayerDef(), 0);
  EXPECT_EQ(nextWord(), "next");
  Layer* layer = findLayer("Top");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->number, 1);
  EXPECT_EQ(layer->type, SignalLayerType);
  EXPECT_EQ(layer->direction, 1);
  EXPECT_EQ(layer->width, 8.0f);
  EXPECT_EQ(layer->padToPadClearance, 10.0f);
  EXPECT_EQ(layer->padToLineClearance, 11.0f);
  // One inch is 1000 mils; lengths without a unit count in the "mil" given to startReading().
  EXPECT_EQ(layer->lineToLineClearance, 1000.0f);
  EXPECT_EQ(layer->viaToPadClearance, 12.0f);
  EXPECT_EQ(layer->viaToLineClearance, 13.0f);
  EXPECT_EQ(layer->viaToViaClearance, 14.0f);
  EXPECT_EQ(layer->planeNet, nullptr);
}

TEST(ReadLayerDef, KeywordsAndValueWordsIgnoreCase) {
  startReading("Inner (LAYERNUM 3) (layertype plane) (LayerBias vertbias) (PADTOPADCLEARANCE 4))",
               "mil");
  ASSERT_EQ(readLayerDef(), 0);
  Layer* layer = findLayer("Inner");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->number, 3);
  EXPECT_EQ(layer->type, PlaneLayerType);
  EXPECT_EQ(layer->direction, 2);
  EXPECT_EQ(layer->padToPadClearance, 4.0f);
}

TEST(ReadLayerDef, UnknownValuesLeaveTheEarlierOnes) {
  startReading(
      "L (layerType Signal) (layerType NonSignal) (layerBias VertBias) (layerBias Auto)"
      " (layerNum 4) (layerNum 6))",
      "mil");
  ASSERT_EQ(readLayerDef(), 0);
  Layer* layer = findLayer("L");
  ASSERT_NE(layer, nullptr);
  // NonSignal assigns nothing, so it does not undo the earlier Signal. In the same way "Auto"
  // leaves the direction at 2.
  EXPECT_EQ(layer->type, SignalLayerType);
  EXPECT_EQ(layer->direction, 2);
  EXPECT_EQ(layer->number, 6);  // a later group overwrites
}

TEST(ReadLayerDef, GivesNoClearanceWhenNoneIsGiven) {
  startReading("Top (layerNum 1))", "mil");
  ASSERT_EQ(readLayerDef(), 0);
  Layer* layer = findLayer("Top");
  ASSERT_NE(layer, nullptr);
  // -1 means the item gave no value, which keeps an explicit 0 distinguishable.
  EXPECT_EQ(layer->width, -1.0f);
  EXPECT_EQ(layer->padToLineClearance, -1.0f);
  EXPECT_EQ(layer->padToPadClearance, -1.0f);
  EXPECT_EQ(layer->lineToLineClearance, -1.0f);
  EXPECT_EQ(layer->viaToPadClearance, -1.0f);
  EXPECT_EQ(layer->viaToLineClearance, -1.0f);
  EXPECT_EQ(layer->viaToViaClearance, -1.0f);
  EXPECT_EQ(layer->type, 0);
}

TEST(ReadLayerDef, BoardLayerIsStoredAsSignal) {
  const char* const texts[] = {"Board (layerNum 5) (layerType Signal))", "BOARD (layerNum 5))",
                               "board (layerNum 5))"};
  for (const char* text : texts) {
    startReading(text, "mil");
    ASSERT_EQ(readLayerDef(), 0) << text;
    // Looked up by number because the name is replaced. The board type is set after all groups are
    // read, so it also wins over the "layerType Signal" of the first text.
    Layer* layer = findLayerByNumber(5);
    ASSERT_NE(layer, nullptr) << text;
    EXPECT_STREQ(layer->name, "signal") << text;
    EXPECT_EQ(layer->type, BoardLayerType) << text;
    EXPECT_EQ(findLayer("Board"), nullptr) << text;
  }
}

// One item inside a layerDef, the default unit, and the three lengths expected; -1 where the item
// sets none.
struct AttrCase {
  const char* units;
  const char* item;
  float width;
  float padToPad;
  float viaToVia;
};

TEST(ReadLayerDef, AttrValuesCarryTheirUnit) {
  // In mm, 10 mil is 10 x 0.0254 = 0.254 and 0.5 in is 12.7, while "12" without a unit stays 12.
  // The last case is a clearance group rather than an attr: 0.3 mm / 0.0254 gives 11.811024 mil.
  const AttrCase cases[] = {
      {"mm", "(attr \"Width\" \"10.0mil\")", 0.254f, -1.0f, -1.0f},
      {"mm", "(attr \"width\" \"10.0mil\")", 0.254f, -1.0f, -1.0f},
      {"mm", "(attr \"padToPadClearance\" \"12\")", -1.0f, 12.0f, -1.0f},
      {"mm", "(attr \"VIATOVIACLEARANCE\" \"0.5in\")", -1.0f, -1.0f, 12.7f},
      {"mm", "(attr \"Height\" \"7mil\")", -1.0f, -1.0f, -1.0f},
      {"mm", "(attr \"Other\" (nested 1 2))", -1.0f, -1.0f, -1.0f},
      {"mil", "(padToPadClearance 0.3 mm)", -1.0f, 11.811024f, -1.0f},
  };
  for (const AttrCase& c : cases) {
    std::string text = std::string("Top ") + c.item + ") after";
    startReading(text.c_str(), c.units);
    ASSERT_EQ(readLayerDef(), 0) << c.item;
    EXPECT_EQ(nextWord(), "after") << c.item;
    Layer* layer = findLayer("Top");
    ASSERT_NE(layer, nullptr);
    // EXPECT_EQ compares floats exactly, so a change in the order of the conversion arithmetic can
    // fail these checks by a rounding step.
    EXPECT_EQ(layer->width, c.width) << c.item;
    EXPECT_EQ(layer->padToPadClearance, c.padToPad) << c.item;
    EXPECT_EQ(layer->viaToViaClearance, c.viaToVia) << c.item;
  }
}

TEST(ReadLayerDef, ClearanceInMillimetresIsWrittenAsMils) {
  startReading("Top (padToPadClearance 0.3 mm))", "mil");
  ASSERT_EQ(readLayerDef(), 0);
  char written[32];
  // "%g" keeps six significant digits and drops trailing zeros: 11.811024 becomes 11.8110, then
  // "11.811".
  std::snprintf(written, sizeof written, "%g",
                static_cast<double>(findLayer("Top")->padToPadClearance));
  EXPECT_STREQ(written, "11.811");
}

TEST(ReadLayerDef, PlaneNetIsFoundIgnoringCase) {
  startReading("Plane1 (layerType Plane) (netNameRef \"gnd\"))", "mil");
  // The net must exist before the read, because a netNameRef to an unknown net fails the item.
  Net* gnd = newNet("GND");
  ASSERT_EQ(readLayerDef(), 0);
  EXPECT_EQ(findLayer("Plane1")->planeNet, gnd);
}

TEST(ReadLayerDef, FailsOnBrokenItems) {
  const char* const texts[] = {
      "Plane1 (netNameRef \"VCC\"))",  // no such net
      "Top (layerNum x))",
      "Top (layerNum 1 2))",
      "Top (padToPadClearance abc))",
      "Top (layerType Signal",
      "Top (layerNum 1)",
      "Top (attr \"Width\"",
      "Top (unknown (a b)",
      "",
  };
  for (const char* text : texts) {
    startReading(text, "mil");
    // With GND present, the "VCC" text fails for its name and not merely because there are no
    // nets.
    newNet("GND");
    EXPECT_NE(readLayerDef(), 0) << text;
  }
}

TEST(ReadLayerDef, LayerStaysWhenTheItemIsNotClosed) {
  startReading("Top (layerNum 1) word", "mil");
  EXPECT_NE(readLayerDef(), 0);
  // readLayerDef() adds the layer before it checks the token that ended its loop, here "word". A
  // failure inside a group, such as "(layerNum x)", returns earlier and adds no layer.
  ASSERT_NE(findLayer("Top"), nullptr);
  EXPECT_EQ(findLayer("Top")->number, 1);
}

TEST(ReadPcbDesignSection, ReadsLayersAndSkipsOtherItems) {
  startReading(
      "\"design\"\n"
      "  (pcbDesignHeader (workspaceSize 1000 1000) (gridDfns (grid \"10\")))\n"
      "  (layerDef \"Bottom\" (layerNum 2) (layerType Signal))\n"
      "  (layerDef \"Top\" (layerNum 1) (layerType Signal))\n"
      "  (layerDef \"Board\" (layerNum 3))\n"
      ")\n"
      "(tail",
      "mil");
  ASSERT_EQ(readPcbDesignSection(), 0);
  // The list grows from "Bottom" to "Top Bottom", and then Board, stored as "signal", goes in
  // before Bottom.
  EXPECT_EQ(layerOrder(), "Top signal Bottom");
  EXPECT_EQ(nextWord(), "(");
}

TEST(ReadPcbDesignSection, FailsWhenNotClosed) {
  // The first text runs out of input and the second meets a wrong token; closedBy() refuses both.
  // The others break inside a skipped item, at a missing keyword, and before the design's name.
  const char* const texts[] = {
      "\"design\" (layerDef \"Top\" (layerNum 1))",
      "\"design\" (layerDef \"Top\" (layerNum 1)) stray",
      "\"design\" (pcbDesignHeader (a)",
      "\"design\" (",
      "",
  };
  for (const char* text : texts) {
    startReading(text, "mil");
    EXPECT_NE(readPcbDesignSection(), 0) << text;
  }
}

TEST(ReadProgramState, DisabledLayersLoseTheirDirection) {
  // Number 99 names no layer and is passed over. Both layerDisabled groups count, while the
  // numbers under layerEnabled and gridState belong to skipped groups and change nothing.
  startOnBoard(
      "(layerState (layerDisabled (layerNumRef 3) (layerNumRef 99) (other (x)))\n"
      "  (layerEnabled (layerNumRef 1)) (layerDisabled (layerNumRef 6)))\n"
      "(gridState (layerNumRef 5))) next");
  Layer* top = findLayerByNumber(1);
  // Set beforehand, so that an untouched direction can be told from the initial 0.
  top->direction = 1;
  ASSERT_EQ(readProgramState(), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(top->direction, 1);
  EXPECT_EQ(findLayerByNumber(3)->direction, 3);
  EXPECT_EQ(findLayerByNumber(6)->direction, 3);
  EXPECT_EQ(findLayerByNumber(5)->direction, 0);
}

TEST(ReadProgramState, FaultsFailTheRead) {
  // In turn: a number that is no number, a second value where ")" must follow, a stray word inside
  // layerState, and a programState whose own ")" is missing.
  const char* cases[] = {
      "(layerState (layerDisabled (layerNumRef x))))",
      "(layerState (layerDisabled (layerNumRef 3 4))))",
      "(layerState (layerDisabled (layerNumRef 3)) x))",
      "(layerState (layerDisabled (layerNumRef 3)))",
  };
  for (const char* text : cases) {
    startOnBoard(text);
    EXPECT_NE(readProgramState(), 0) << text;
  }
}

}  // namespace
