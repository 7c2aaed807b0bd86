/*
 * Drives the readers of pattern and component definitions over short texts and checks the records
 * they leave in design(), together with the lookups by name and by number. A reader is called with
 * the cursor just behind its keyword, so a text begins with the name or the first inner group and
 * ends with the ")" that closes the item. Where a text goes on with "next", nextWord() proves that
 * the reader stopped right behind that ")". New records go to the head of their lists, so expected
 * lists run backwards compared with the text.
 */
#include "reader/patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "design/design.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "support/testing.h"
#include "tokens/cursor.h"

namespace {

// Starts reading `text` with one pad style P1 and one via style V1 defined.
void startWithStyles(const char* text) {
  startReading(text);
  // Both styles must exist before the reader runs, because a style reference is looked up while
  // its item is read.
  addPadStyle("P1", padDef);
  // V1 is a via style only, so looking it up among the pad styles finds nothing; the failure cases
  // below depend on that.
  addPadStyle("V1", viaDef | used | viaListed);
}

// Keeps the order of the list, newest pad first: pads read as 1, 2, 3 come back as 3, 2, 1.
std::vector<int16_t> padNumbersOf(const PatternDef* pattern) {
  std::vector<int16_t> numbers;
  for (const PatternPad* pad = pattern->pads; pad != nullptr; pad = pad->next) {
    numbers.push_back(pad->padNum);
  }
  return numbers;
}

std::vector<std::pair<int16_t, std::string>> pinsOf(const CompDef* compDef) {
  std::vector<std::pair<int16_t, std::string>> pins;
  for (const PadPin* pin = compDef->pins; pin != nullptr; pin = pin->next) {
    // A std::string cannot be made from a null pointer, so a pin without a name is shown as
    // "<null>", which also tells it apart from a named one in comparisons.
    pins.emplace_back(pin->padNum, pin->pinName != nullptr ? pin->pinName : "<null>");
  }
  return pins;
}

using Pins = std::vector<std::pair<int16_t, std::string>>;

// Pad 1 has neither rotation nor isFlipped, pad 2 has a rotation and an extra group, and pad 3 has
// an explicit False, so defaults and given values are checked side by side.
TEST(ReadPatternDef, PadsStandNewestFirstWithTheirValues) {
  startWithStyles(
      "\"SO3\" (originalName \"SO3\")\n"
      "(multiLayer\n"
      "  (pad (padNum 1) (padStyleRef P1) (pt 0 0))\n"
      "  (pad (padNum 2) (padStyleRef P1) (pt 100 0) (rotation 90) (defaultPinDes \"2\"))\n"
      "  (pad (padNum 3) (padStyleRef P1) (pt 200 -50) (isFlipped False))\n"
      ")) next");
  ASSERT_EQ(readPatternDef(), 0);
  EXPECT_EQ(nextWord(), "next");
  PatternDef* pattern = design().patternDefs;
  ASSERT_NE(pattern, nullptr);
  EXPECT_STREQ(pattern->name, "SO3");
  EXPECT_EQ(padNumbersOf(pattern), (std::vector<int16_t>{3, 2, 1}));
  // The head of the list is the pad read last, so the walk goes from pad 3 back to pad 1.
  const PatternPad* third = pattern->pads;
  const PatternPad* second = third->next;
  const PatternPad* first = second->next;
  EXPECT_EQ(third->location->x, 200);
  EXPECT_EQ(third->location->y, -50);
  EXPECT_EQ(third->flipped, 0);
  EXPECT_EQ(second->rotation, 90);
  EXPECT_EQ(first->rotation, 0);
  EXPECT_EQ(first->style, findPadStyle("P1", padDef));
  EXPECT_EQ(first->style->flags, padDef | used);  // used, but nothing flipped
  // no refPoint: the pattern's origin
  ASSERT_NE(pattern->refPoint, nullptr);
  EXPECT_EQ(pattern->refPoint->x, 0);
  EXPECT_EQ(pattern->refPoint->y, 0);
  // With no keepout, no layerContents and no outline attribute in the text, these three stay null.
  EXPECT_EQ(pattern->keepouts, nullptr);
  EXPECT_EQ(pattern->graphics, nullptr);
  EXPECT_EQ(pattern->outlineLayer, nullptr);
}

// The unknown group (note 1) in front of the pt must be passed over, and an empty multiLayer is
// valid and leaves the pattern without pads.
TEST(ReadPatternDef, RefPointIsRead) {
  startWithStyles("X (refPoint (note 1) (pt 10 20)) (multiLayer)) next");
  ASSERT_EQ(readPatternDef(), 0);
  EXPECT_EQ(nextWord(), "next");
  const PatternDef* pattern = design().patternDefs;
  EXPECT_EQ(pattern->refPoint->x, 10);
  EXPECT_EQ(pattern->refPoint->y, 20);
  EXPECT_EQ(pattern->pads, nullptr);
}

// Each polyKeepOut becomes a Shape of its own. The polygon keyword may be pcbPoly or poly in any
// letter case, here POLY.
TEST(ReadPatternDef, MultiLayerKeepoutIsAPolygonOnEverySignalLayer) {
  startWithStyles(
      "K (multiLayer (polyKeepOut (pcbPoly (pt 0 0) (pt 10 0) (pt 10 10)))"
      " (polyKeepOut (POLY (pt 1 1))))) next");
  ASSERT_EQ(readPatternDef(), 0);
  EXPECT_EQ(nextWord(), "next");
  const Shape* newest = design().patternDefs->keepouts;
  ASSERT_NE(newest, nullptr);
  ASSERT_NE(newest->next, nullptr);
  EXPECT_EQ(newest->next->next, nullptr);
  for (const Shape* keepout = newest; keepout != nullptr; keepout = keepout->next) {
    EXPECT_EQ(keepout->type, Polygon);
    EXPECT_EQ(keepout->layer, SignalLayerRef);
  }
  // The second polygon of the text is the head of the list. It has the single point (1, 1), which
  // is accepted, so its first point has no successor; the older one ends at (10, 10).
  EXPECT_EQ(newest->firstPoint->x, 1);
  EXPECT_EQ(newest->firstPoint->next, nullptr);
  EXPECT_EQ(newest->next->lastPoint->y, 10);
}

// The via comes first and marks P1 as used and spare; the pad that names P1 afterwards must not
// take the spare mark away again.
TEST(ReadPatternDef, ViasMarkTheirStylesAndLayerContentsFillTheGraphics) {
  startWithStyles(
      "V (multiLayer (via (padStyleRef P1) (pt 5 5)) (pad (padNum 1) (padStyleRef P1) (pt 0 0)))"
      " (layerContents (layerNumRef 10) (line (pt 0 0) (pt 10 0) (width 5))"
      " (attr \"PackageOutlineLayer\" \"Top Silk\"))) next");
  ASSERT_EQ(readPatternDef(), 0);
  EXPECT_EQ(nextWord(), "next");
  // A pad style named by a via is not a listed via style: it becomes a spare.
  EXPECT_EQ(findPadStyle("P1", padDef)->flags, padDef | used | spare);
  EXPECT_TRUE(design().freePads.empty());  // the pattern's vias are not kept
  const PatternDef* pattern = design().patternDefs;
  // The via adds no entry here either: the list holds pad 1 alone.
  EXPECT_EQ(padNumbersOf(pattern), (std::vector<int16_t>{1}));
  ASSERT_NE(pattern->graphics, nullptr);
  EXPECT_EQ(pattern->graphics->type, Path);
  EXPECT_EQ(pattern->graphics->layer, 10);
  EXPECT_STREQ(pattern->outlineLayer, "Top Silk");
}

// Only the word True, in any letter case, flips a pad; other words, such as "yes" or "1", leave it
// unflipped without failing. The group stands before padStyleRef here, so the mark on the style
// must not depend on the style being known first.
TEST(ReadPatternPad, IsFlippedTrueInAnyCaseMarksTheStyle) {
  struct Case {
    const char* value;
    int32_t flipped;
  } cases[] = {{"True", 1}, {"true", 1}, {"TRUE", 1}, {"False", 0}, {"yes", 0}, {"1", 0}};
  for (const Case& c : cases) {
    std::string text =
        std::string("(isFlipped ") + c.value + ") (padNum 4) (padStyleRef P1) " + "(pt 1 2)) next";
    startWithStyles(text.c_str());
    PatternDef* pattern = newPatternDef("X");
    ASSERT_EQ(readPatternPad(pattern), 0) << c.value;
    EXPECT_EQ(nextWord(), "next");
    EXPECT_EQ(pattern->pads->flipped, c.flipped) << c.value;
    uint16_t expected = c.flipped ? (padDef | used | usedFlipped) : (padDef | used);
    // A flipped pad adds usedFlipped to the style beside used. The unflipped cases after the
    // flipped ones expect it to be absent, so no mark may carry over from one case to the next.
    EXPECT_EQ(findPadStyle("P1", padDef)->flags, expected) << c.value;
  }
}

// Style names compare case-sensitively, unlike pattern names. The other cases have a second word
// after the style name, a number that is not one, a point with one coordinate, and no closing ")".
// A rotation that is no number fails here, while a board pad passes over it.
TEST(ReadPatternPad, PadStyleMustBeAPadStyleOfTheExactName) {
  const char* pads[] = {
      "(padNum 1) (padStyleRef V1) (pt 0 0))",  // a via style only
      "(padNum 1) (padStyleRef p1) (pt 0 0))",  // other letter case
      "(padNum 1) (padStyleRef P1 P1) (pt 0 0))",
      "(padNum x) (padStyleRef P1) (pt 0 0))",
      "(padNum 1) (padStyleRef P1) (pt 0))",
      "(padNum 1) (padStyleRef P1) (rotation r) (pt 0 0))",
      "(padNum 1) (padStyleRef P1) (pt 0 0)",
  };
  for (const char* pad : pads) {
    startWithStyles(pad);
    PatternDef* pattern = newPatternDef("X");
    EXPECT_NE(readPatternPad(pattern), 0) << pad;
  }
}

// In the last case no padNum was read, so the number is still 0 and the log line says "pad 0".
TEST(ReadPatternPad, PadWithoutStyleOrLocationFailsNamingPadAndPattern) {
  struct Case {
    const char* pad;
    const char* log;
  } cases[] = {
      {"(padNum 3) (pt 0 0))", "# ERROR: pad 3 of pattern SO8 has no pad style.\n"},
      {"(padNum 3) (padStyleRef P1))", "# ERROR: pad 3 of pattern SO8 has no location.\n"},
      {"(padStyleRef P1))", "# ERROR: pad 0 of pattern SO8 has no location.\n"},
  };
  for (const Case& c : cases) {
    startWithStyles(c.pad);
    PatternDef* pattern = newPatternDef("SO8");
    EXPECT_NE(readPatternPad(pattern), 0) << c.pad;
    EXPECT_EQ(takeLogCapture(), c.log);
  }
}

// The cases cover an empty input, a polyKeepOut whose content is not exactly one polygon group, an
// unknown pad style, bare words where a group or ")" is due, a point with one coordinate, and a
// definition that ends before its own ")".
TEST(ReadPatternDef, FailsOnMalformedItems) {
  const char* patterns[] = {
      "",
      "X (multiLayer (polyKeepOut (line (pt 0 0))))))",
      "X (multiLayer (polyKeepOut pcbPoly (pt 0 0))))",
      "X (multiLayer (polyKeepOut (pcbPoly (pt 0 0)) extra)))",
      "X (multiLayer (pad (padNum 1) (padStyleRef NOSUCH) (pt 0 0))))",
      "X (multiLayer (pad (padNum 1) (padStyleRef P1) (pt 0 0)) word))",
      "X (refPoint (pt 10)))",
      "X (refPoint (pt 10 20) word))",
      "X (multiLayer)",
      "X (multiLayer) word",
  };
  for (const char* pattern : patterns) {
    // P1 is defined for each text, so the case with NOSUCH fails for its style name and the pad
    // beside the bare word is itself valid.
    startWithStyles(pattern);
    EXPECT_NE(readPatternDef(), 0) << pattern;
  }
}

// Both definitions stand in one text, and the second call goes on where the first one stopped.
// They stay separate records that keep the spelling of their own names.
TEST(FindPatternDef, LaterDefinitionIsFoundFirstIgnoringCase) {
  startWithStyles(
      "SO8 (multiLayer (pad (padNum 1) (padStyleRef P1) (pt 0 0)))) "
      "so8 (multiLayer)) next");
  ASSERT_EQ(readPatternDef(), 0);
  // Taken before the second call, since design().patternDefs points to the newer definition
  // afterwards.
  const PatternDef* older = design().patternDefs;
  ASSERT_EQ(readPatternDef(), 0);
  EXPECT_EQ(nextWord(), "next");
  const PatternDef* newer = design().patternDefs;
  ASSERT_NE(older, newer);
  EXPECT_EQ(findPatternDef("SO8"), newer);
  EXPECT_EQ(findPatternDef("So8"), newer);
  EXPECT_EQ(findPatternDef("SO9"), nullptr);
  // A null name is a valid question with the answer null.
  EXPECT_EQ(findPatternDef(nullptr), nullptr);
  EXPECT_STREQ(older->name, "SO8");
  EXPECT_STREQ(newer->name, "so8");
}

// The lookups are repeated after each change, so an answer given earlier must not outlive a new or
// renumbered pad.
TEST(FindPatternPad, ReturnsTheNewestPadOfThatNumber) {
  startFresh();
  PatternDef* pattern = newPatternDef("X");
  PatternPad* a = newPatternPad(pattern);
  setPatternPadNumber(pattern, a, 1);
  PatternPad* b = newPatternPad(pattern);
  setPatternPadNumber(pattern, b, 2);
  EXPECT_EQ(findPatternPad(pattern, 1), a);
  EXPECT_EQ(findPatternPad(pattern, 2), b);
  EXPECT_EQ(findPatternPad(pattern, 3), nullptr);

  // a newer pad of the same number, then a renumbered one
  PatternPad* c = newPatternPad(pattern);
  setPatternPadNumber(pattern, c, 1);
  // Pads a and c both have number 1 now; c was made later and hides a.
  EXPECT_EQ(findPatternPad(pattern, 1), c);
  setPatternPadNumber(pattern, b, 3);
  // Pad b was the only one with number 2, so after its move to 3 nothing answers to 2.
  EXPECT_EQ(findPatternPad(pattern, 2), nullptr);
  EXPECT_EQ(findPatternPad(pattern, 3), b);
  // a fresh pad has number 0 until one is given
  PatternPad* d = newPatternPad(pattern);
  EXPECT_EQ(findPatternPad(pattern, 0), d);
}

// The pins come from the padPinMap alone: the compPin item adds none, and the header is passed
// over.
TEST(ReadCompDef, PinMapGivesPinNamesByPadNumber) {
  startReading(
      "\"RES\" (originalName \"RES\") (compHeader (numPins 2))\n"
      "(compPin \"1\" (partNum 1))\n"
      "(attachedPattern (patternNum 1) (patternName \"AXIAL\") (numPads 2)\n"
      "  (padPinMap (padNum 1) (compPinRef \"A\") (padNum 2) (compPinRef \"B\")))) next");
  ASSERT_EQ(readCompDef(), 0);
  EXPECT_EQ(nextWord(), "next");
  const CompDef* compDef = design().compDefs;
  ASSERT_NE(compDef, nullptr);
  EXPECT_STREQ(compDef->name, "RES");
  EXPECT_EQ(pinsOf(compDef), (Pins{{2, "B"}, {1, "A"}}));
  EXPECT_STREQ(findPinName(compDef, 1), "A");
  EXPECT_STREQ(findPinName(compDef, 2), "B");
  EXPECT_EQ(findPinName(compDef, 3), nullptr);
  int16_t padNum = 0;
  // Pin names are compared ignoring case: "b" finds the pin "B" on pad 2.
  ASSERT_TRUE(findPadNumberOfPin(compDef, "b", &padNum));
  EXPECT_EQ(padNum, 2);
  EXPECT_FALSE(findPadNumberOfPin(compDef, "C", &padNum));
}

// A padNum opens a new pin and a compPinRef names the pin opened last. So in the second case pad 1
// stays without a name, and in the third "AA" replaces "A". A repeated number makes another pin
// instead of changing the earlier one, and an unknown group between them is skipped.
TEST(ReadPadPinMap, PairsEachPadNumberWithTheNameThatFollowsIt) {
  struct Case {
    const char* map;
    Pins pins;  // newest first
  } cases[] = {
      // a compPinRef before any padNum names no pin
      {"(compPinRef X) (padNum 1) (compPinRef A))", {{1, "A"}}},
      {"(padNum 1) (padNum 2) (compPinRef B))", {{2, "B"}, {1, "<null>"}}},
      {"(padNum 1) (compPinRef A) (compPinRef AA) (other (x)) (padNum 1) (compPinRef C))",
       {{1, "C"}, {1, "AA"}}},
      {")", {}},
  };
  for (const Case& c : cases) {
    std::string text = std::string(c.map) + " next";
    startReading(text.c_str());
    CompDef* compDef = newCompDef("C");
    ASSERT_EQ(readPadPinMap(compDef), 0) << c.map;
    EXPECT_EQ(nextWord(), "next") << c.map;
    EXPECT_EQ(pinsOf(compDef), c.pins) << c.map;
  }
}

// From newest to oldest the pins are 2 without a name, 1 "C", 2 "B" and 1 "A". The search by
// number stops at the first match, so pad 2 gives null and not the older "B".
TEST(FindPinName, NewestPinOfTheNumberDecidesEvenWithoutAName) {
  startReading(
      "(padNum 1) (compPinRef A) (padNum 2) (compPinRef B) (padNum 1) (compPinRef C)"
      " (padNum 2))");
  CompDef* compDef = newCompDef("C");
  ASSERT_EQ(readPadPinMap(compDef), 0);
  EXPECT_STREQ(findPinName(compDef, 1), "C");
  EXPECT_EQ(findPinName(compDef, 2), nullptr);
  int16_t padNum = 0;
  // The search by name also reaches pins that are hidden from the search by number: "a" gives pad
  // 1 although findPinName names that pad "C".
  ASSERT_TRUE(findPadNumberOfPin(compDef, "a", &padNum));
  EXPECT_EQ(padNum, 1);
  ASSERT_TRUE(findPadNumberOfPin(compDef, "B", &padNum));
  EXPECT_EQ(padNum, 2);
}

TEST(FindPinName, FollowsPinsChangedAfterAnEarlierLookup) {
  startFresh();
  CompDef* compDef = newCompDef("C");
  PadPin* first = newPadPin(compDef);
  setPadPinNumber(compDef, first, 1);
  ASSERT_EQ(setPadPinName(compDef, first, "A"), 0);
  EXPECT_STREQ(findPinName(compDef, 1), "A");
  int16_t padNum = 0;
  // This failed search must not be remembered, since a pin named "Z" is added below and has to be
  // found then.
  EXPECT_FALSE(findPadNumberOfPin(compDef, "Z", &padNum));

  PadPin* second = newPadPin(compDef);
  EXPECT_EQ(findPinName(compDef, 0), nullptr);  // new pin, number 0, no name yet
  setPadPinNumber(compDef, second, 1);
  ASSERT_EQ(setPadPinName(compDef, second, "Z"), 0);
  // Both pins have number 1 now, and the newer one decides.
  EXPECT_STREQ(findPinName(compDef, 1), "Z");
  ASSERT_TRUE(findPadNumberOfPin(compDef, "z", &padNum));
  EXPECT_EQ(padNum, 1);
  // Moving the newer pin to 5 uncovers "A" on pad 1 again, and the search by name must report the
  // new number.
  setPadPinNumber(compDef, second, 5);
  EXPECT_STREQ(findPinName(compDef, 1), "A");
  ASSERT_TRUE(findPadNumberOfPin(compDef, "Z", &padNum));
  EXPECT_EQ(padNum, 5);
}

// Directly inside the definition a padPinMap is an unknown group. The attachedPattern that follows
// has no map, so the list of pins stays empty.
TEST(ReadCompDef, PadPinMapOutsideAttachedPatternIsSkipped) {
  startReading("C (padPinMap (padNum 1) (compPinRef A)) (attachedPattern (numPads 0))) next");
  ASSERT_EQ(readCompDef(), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(design().compDefs->pins, nullptr);
}

// The two definitions differ only in the pin name of pad 1, which shows which one a lookup
// returned.
TEST(FindCompDef, LaterDefinitionIsFoundFirstIgnoringCase) {
  startReading(
      "RES (attachedPattern (padPinMap (padNum 1) (compPinRef A)))) "
      "Res (attachedPattern (padPinMap (padNum 1) (compPinRef B))))");
  ASSERT_EQ(readCompDef(), 0);
  const CompDef* older = design().compDefs;
  ASSERT_EQ(readCompDef(), 0);
  const CompDef* newer = design().compDefs;
  EXPECT_EQ(findCompDef("RES"), newer);
  EXPECT_EQ(findCompDef("res"), newer);
  EXPECT_EQ(findCompDef("CAP"), nullptr);
  // The older definition keeps its own pin: the newer one hides it from lookups by name but does
  // not change it.
  EXPECT_STREQ(findPinName(older, 1), "A");
  EXPECT_STREQ(findPinName(findCompDef("RES"), 1), "B");
}

// The cases are an empty input, a pad number that is no number, a second value after padNum and
// after compPinRef, a bare word inside attachedPattern, an input that ends before the groups are
// closed, and a bare word after a skipped group.
TEST(ReadCompDef, FailsOnMalformedItems) {
  const char* items[] = {
      "",
      "C (attachedPattern (padPinMap (padNum one))))",
      "C (attachedPattern (padPinMap (padNum 1 2))))",
      "C (attachedPattern (padPinMap (padNum 1) (compPinRef A B))))",
      "C (attachedPattern (padPinMap (padNum 1)) word))",
      "C (attachedPattern (padPinMap (padNum 1))",
      "C (other) word",
  };
  for (const char* item : items) {
    startReading(item);
    EXPECT_NE(readCompDef(), 0) << item;
  }
}

}  // namespace
