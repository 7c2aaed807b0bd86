/*
 * Checks how the multiLayer group of a board turns into placed instances with their Images, free
 * pads and vias, and keepouts. A test puts its text under the cursor and then creates the
 * patterns, instances, styles and nets that the text names, because the readers look these up and
 * do not create them. It then calls readMultiLayer for the whole group, or one item reader with
 * the cursor just behind the keyword. The results are read from design() and from the instances,
 * and the log capture shows which failures write a line.
 */
#include "reader/placed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "support/testing.h"
#include "tokens/cursor.h"

namespace {

// Makes an instance ready to be placed. A null originalName or compDef gives one that
// readPatternInstance refuses, which the failure cases use.
CompInst* instance(const char* name, const char* originalName, CompDef* compDef) {
  CompInst* inst = newCompInst(name);
  inst->originalName = originalName != nullptr ? copyString(originalName) : nullptr;
  inst->compDef = compDef;
  return inst;
}

// The list runs from the newest Image to the oldest, so expected names stand in reverse order of
// creation.
std::vector<std::string> imageNames() {
  std::vector<std::string> names;
  for (const Image* image = design().images; image != nullptr; image = image->next) {
    names.push_back(image->name);
  }
  return names;
}

using Names = std::vector<std::string>;

// Two patterns and two component definitions; every instance below pairs
// one of each.
struct Library {
  PatternDef* p1;
  PatternDef* p2;
  CompDef* c1;
  CompDef* c2;
};

Library startWithLibrary(const char* text) {
  startReading(text);
  Library lib;
  // patternRef is looked up the moment it is read, so the patterns must exist before the reader is
  // called.
  lib.p1 = newPatternDef("P1");
  lib.p2 = newPatternDef("P2");
  lib.c1 = newCompDef("C1");
  lib.c2 = newCompDef("C2");
  return lib;
}

// An Image belongs to one pairing of component definition and pattern. U1 makes "SO8" for C1 with
// P1. U3 (C2, P1) and U4 (C1, P2) want the same name for other pairings and get "SO8_1" and
// "SO8_2". U5 reuses the Image of U3 because its pairing is the same.
TEST(ReadMultiLayer, ImagesAreNamedPerPairingWithNumberedCopies) {
  Library lib = startWithLibrary(
      "(pattern (refDesRef U1) (patternRef P1) (pt 0 0))\n"
      "(pattern (refDesRef U2) (patternRef P1) (pt 0 0))\n"
      "(pattern (refDesRef U3) (patternRef P1) (pt 0 0))\n"
      "(pattern (refDesRef U4) (patternRef P2) (pt 0 0))\n"
      "(pattern (refDesRef U5) (patternRef P1) (pt 0 0))\n"
      "(pattern (refDesRef U6) (patternRef P1) (pt 0 0))\n"
      "(pattern (refDesRef U7) (patternRef P2) (pt 0 0))\n"
      ") next");
  CompInst* u1 = instance("U1", "SO8", lib.c1);
  CompInst* u2 = instance("U2", "SO8", lib.c1);
  CompInst* u3 = instance("U3", "SO8", lib.c2);
  CompInst* u4 = instance("U4", "SO8", lib.c1);
  CompInst* u5 = instance("U5", "SO8", lib.c2);
  CompInst* u6 = instance("U6", "FOO", lib.c1);
  CompInst* u7 = instance("U7", "so8", lib.c2);

  ASSERT_EQ(readMultiLayer(), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(imageNames(), (Names{"so8", "SO8_2", "SO8_1", "SO8"}));

  Image* so8 = findImage("SO8");
  ASSERT_NE(so8, nullptr);
  // Counts the names derived from this one, SO8_1 and SO8_2, and not the three instances that
  // share the Image.
  EXPECT_EQ(so8->copies, 2);
  EXPECT_EQ(so8->compDef, lib.c1);
  EXPECT_EQ(so8->pattern, lib.p1);
  EXPECT_EQ(u1->image, so8);
  EXPECT_EQ(u2->image, so8);
  EXPECT_EQ(u6->image, so8);  // the name only matters for a pairing's first instance
  EXPECT_STREQ(u3->image->name, "SO8_1");
  EXPECT_EQ(u5->image, u3->image);
  EXPECT_STREQ(u4->image->name, "SO8_2");
  EXPECT_EQ(u4->image->pattern, lib.p2);
  EXPECT_STREQ(u7->image->name, "so8");  // names compare case-sensitively
  EXPECT_EQ(findImage("so8")->copies, 0);
  EXPECT_EQ(findImageFor(lib.c2, lib.p1), u3->image);
  EXPECT_EQ(findImageFor(lib.c2, lib.p2), u7->image);
  // U5 found an existing pairing and U7 made a name of its own, so no third number was given out.
  EXPECT_EQ(findImage("SO8_3"), nullptr);
}

// The name "R" is taken by the pairing with P, so the pairing with Q gets "R_1" and the count on
// "R" goes from 0 to 1.
TEST(NewImage, DerivedNamesCountOnTheNewestImageOfThatName) {
  startFresh();
  CompDef* c = newCompDef("C");
  PatternDef* p = newPatternDef("P");
  PatternDef* q = newPatternDef("Q");
  ASSERT_NE(newImage("R", c, p), nullptr);
  Image* first = newImage("R", c, q);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->name, "R_1");
  EXPECT_EQ(findImage("R")->copies, 1);
  EXPECT_EQ(findImage("R_1"), first);
  EXPECT_EQ(findImageFor(c, q), first);
  // No Image here was made without a pattern, so a null pattern finds none.
  EXPECT_EQ(findImageFor(c, nullptr), nullptr);
}

// The text writes u1 and p1 in lower case, since instances and patterns are found ignoring case.
// The unknown group at the end is skipped without a log line.
TEST(ReadPatternInstance, SetsThePlacementFields) {
  Library lib = startWithLibrary(
      "(refDesRef u1) (patternRef p1) (pt 10 20) (rotation 90) (isFlipped true)\n"
      "(isFixed True) (attr \"ComponentHeight\" \"5mil\")\n"
      "(attr \"Label\" (textStyleRef \"H1\") (isVisible True)) (unknown (x 1)))\n"
      "next");
  CompInst* u1 = instance("U1", "SO8", lib.c1);

  ASSERT_EQ(readPatternInstance(), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(u1->placed, 1);
  EXPECT_EQ(u1->flipped, 1);
  EXPECT_EQ(u1->fixed, 1);
  EXPECT_EQ(u1->rotation, 90.0f);
  ASSERT_NE(u1->location, nullptr);
  EXPECT_EQ(u1->location->x, 10.0f);
  EXPECT_EQ(u1->location->y, 20.0f);
  ASSERT_NE(u1->image, nullptr);
  EXPECT_EQ(u1->image->pattern, lib.p1);
  ASSERT_NE(u1->attrs, nullptr);
  // Each attr is put at the head of the list, so the last one read comes first. Its value starts
  // with a group and is therefore null.
  EXPECT_STREQ(u1->attrs->name, "Label");
  EXPECT_EQ(u1->attrs->value, nullptr);
  ASSERT_NE(u1->attrs->next, nullptr);
  EXPECT_STREQ(u1->attrs->next->name, "ComponentHeight");
  EXPECT_STREQ(u1->attrs->next->value, "5mil");
  EXPECT_EQ(u1->attrs->next->next, nullptr);
  EXPECT_EQ(takeLogCapture(), "");
}

// The reader collects an item in fresh variables and then stores all the placement fields. What
// the second item leaves out, such as the rotation and the attributes, goes back to its default
// instead of staying from the first.
TEST(ReadPatternInstance, ASecondItemReplacesThePlacement) {
  Library lib = startWithLibrary(
      "(pattern (refDesRef U1) (patternRef P1) (pt 1 2) (rotation 45) (isFlipped True)\n"
      "  (attr \"A\" \"1\"))\n"
      "(pattern (refDesRef U1) (patternRef P2) (pt 3 4) (isFlipped False) (isFixed no)))");
  CompInst* u1 = instance("U1", "SO8", lib.c1);

  ASSERT_EQ(readMultiLayer(), 0);
  EXPECT_EQ(u1->rotation, 0.0f);
  EXPECT_EQ(u1->flipped, 0);
  EXPECT_EQ(u1->fixed, 0);
  EXPECT_EQ(u1->location->x, 3.0f);
  EXPECT_EQ(u1->attrs, nullptr);
  EXPECT_EQ(u1->image->pattern, lib.p2);
  // The first Image stays in the list although no instance uses it any more, so its name is still
  // taken and the new pairing becomes "SO8_1".
  EXPECT_EQ(imageNames(), (Names{"SO8_1", "SO8"}));
}

// "Early" stands before the patternRef, when no pattern is known yet, and has no effect. The group
// value of U2 is null and is passed over, so "Silk" is the first to count; "Other" finds the layer
// already set.
TEST(ReadPatternInstance, OutlineLayerAttributeOnlyFillsAnUnsetOutlineLayer) {
  Library lib = startWithLibrary(
      "(pattern (refDesRef U1) (attr \"PackageOutlineLayer\" \"Early\") (patternRef P1) (pt 0 0))\n"
      "(pattern (refDesRef U2) (patternRef P1) (pt 0 0) (attr \"PackageOutlineLayer\" (x))\n"
      "  (attr \"PackageOutlineLayer\" \"Silk\"))\n"
      "(pattern (refDesRef U3) (patternRef P1) (pt 0 0) (attr \"PackageOutlineLayer\" \"Other\"))\n"
      "(pattern (refDesRef U4) (patternRef P2) (pt 0 0) (attr \"PackageOutlineLayer\" "
      "\"Later\")))");
  instance("U1", "SO8", lib.c1);
  instance("U2", "SO8", lib.c1);
  CompInst* u3 = instance("U3", "SO8", lib.c1);
  instance("U4", "SO8", lib.c1);
  // Set before reading, so the attribute of U4 must leave it alone.
  lib.p2->outlineLayer = copyString("Own");

  ASSERT_EQ(readMultiLayer(), 0);
  EXPECT_STREQ(lib.p1->outlineLayer, "Silk");
  EXPECT_STREQ(lib.p2->outlineLayer, "Own");
  ASSERT_NE(u3->attrs, nullptr);  // kept on the instance either way
  EXPECT_STREQ(u3->attrs->value, "Other");
}

// The keyword of the reference, not that of the item, decides where a style is searched: a via may
// name a pad style and a pad may name a via style. An item on one line may be taken whole by
// readMultiLayer or walked group by group; both ways must give the same FreePad.
TEST(ReadFreePad, MarksStylesAndKeepsBoardViasAndPads) {
  startReading(
      "(via (viaStyleRef V1) (pt 10 20) (netNameRef gnd))\n"
      "(via (padStyleRef P1) (point 30 40) (rotation 90))\n"
      "(pad (viaStyleRef V2) (pt 50 60) (isFlipped True))\n"
      ")");
  PadStyle* v1 = addPadStyle("V1", viaDef | used | viaListed);
  PadStyle* v2 = addPadStyle("V2", viaDef);
  PadStyle* p1 = addPadStyle("P1", padDef);
  Net* gnd = newNet("GND");

  ASSERT_EQ(readMultiLayer(), 0);
  // V1 is a listed via style and already used, so it does not become a spare. The other two are
  // not listed and do.
  EXPECT_EQ(v1->flags, viaDef | used | viaListed);
  EXPECT_EQ(p1->flags, padDef | used | spare);
  EXPECT_EQ(v2->flags, viaDef | used | spare);

  // Newest first.
  std::vector<const FreePad*> pads;
  // The pad was read last and comes first, followed by the vias at (30, 40) and (10, 20).
  for (const FreePad& pad : design().freePads) pads.push_back(&pad);
  ASSERT_EQ(pads.size(), 3u);
  EXPECT_EQ(pads[0]->kind, 2);
  EXPECT_EQ(pads[0]->style, v2);
  EXPECT_EQ(pads[0]->net, nullptr);
  EXPECT_EQ(pads[0]->x, 50.0f);
  EXPECT_EQ(pads[1]->kind, 1);
  EXPECT_EQ(pads[1]->style, p1);
  EXPECT_EQ(pads[1]->y, 40.0f);
  EXPECT_EQ(pads[2]->style, v1);
  // The text says "gnd": net names are found ignoring case.
  EXPECT_EQ(pads[2]->net, gnd);
}

// Without a list the reader returns before it asks for a place, so an item with no pt succeeds and
// logs nothing. The marks on the style are set all the same.
TEST(ReadFreePad, AViaOfAPatternIsCheckedButNotKept) {
  startReading("(padStyleRef P1)) next");
  PadStyle* p1 = addPadStyle("P1", padDef);
  EXPECT_EQ(readFreePad(1, nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(p1->flags, padDef | used | spare);
  EXPECT_TRUE(design().freePads.empty());
  EXPECT_EQ(takeLogCapture(), "");
}

// The text item between the keepouts and the closing ")" is skipped.
TEST(ReadMultiLayer, KeepoutsGoToTheBoardOnEverySignalLayer) {
  startReading(
      "(polyKeepOut (poly (pt 0 0) (pt 100 0) (pt 100 100)))\n"
      "(polyKeepOut (pcbPoly (pt 5 5)))\n"
      "(text (pt 1 1) \"x\") ) next");
  ASSERT_EQ(readMultiLayer(), 0);
  EXPECT_EQ(nextWord(), "next");
  Shape* keepout = design().boardKeepouts;
  ASSERT_NE(keepout, nullptr);
  EXPECT_EQ(keepout->type, Polygon);
  EXPECT_EQ(keepout->layer, SignalLayerRef);
  // The head is the second polygon, with its one point (5, 5); the older one ends at (100, 100).
  EXPECT_EQ(keepout->firstPoint->x, 5.0f);
  ASSERT_NE(keepout->next, nullptr);
  EXPECT_EQ(keepout->next->lastPoint->y, 100.0f);
  EXPECT_EQ(keepout->next->next, nullptr);
}

// Whatever follows the value is skipped through the ")" of the item, such as (extra 1) in the
// first entry and (c) in the second.
TEST(ReadAttrEntry, ReadsNameAndValueOrNullForAGroup) {
  startReading("\"Height\" \"5mil\" (extra 1)) (attr \"Style\" (a (b)) (c)) next");
  AttrEntry first{};
  ASSERT_EQ(readAttrEntry(&first), 0);
  EXPECT_STREQ(first.name, "Height");
  EXPECT_STREQ(first.value, "5mil");
  // readAttrEntry starts behind the keyword, so the opening "(" and the word attr are taken by
  // hand before the second call.
  EXPECT_EQ(nextWord(), "(");
  EXPECT_EQ(nextWord(), "attr");
  AttrEntry second{};
  ASSERT_EQ(readAttrEntry(&second), 0);
  EXPECT_STREQ(second.name, "Style");
  EXPECT_EQ(second.value, nullptr);
  EXPECT_EQ(nextWord(), "next");
}

// Every one of these aborts the reading; some say first what is missing.
TEST(ReadMultiLayer, FailuresEndTheReading) {
  struct Case {
    const char* text;
    const char* log;
  } cases[] = {
      {"(pattern (patternRef P1) (pt 0 0)))", ""},
      {"(pattern (refDesRef U9) (patternRef P1) (pt 0 0)))", ""},
      {"(pattern (refDesRef U1) (patternRef NOPE) (pt 0 0)))", ""},
      {"(pattern (refDesRef U1) (pt 0 0)))", "# ERROR: placed pattern U1 has no patternRef.\n"},
      {"(pattern (refDesRef U1) (patternRef P1)))",
       "# ERROR: placed pattern U1 has no pt or point.\n"},
      {"(pattern (refDesRef NODEF) (patternRef P1) (pt 0 0)))", ""},
      {"(pattern (refDesRef NONAME) (patternRef P1) (pt 0 0)))", ""},
      {"(pattern (refDesRef U1) (patternRef P1) (pt 0 x)))", ""},
      {"(pattern (refDesRef U1) (patternRef P1) (pt 0 0) (rotation r)))", ""},
      {"(via (pt 0 0)))", "# ERROR: board via item has no viaStyleRef or padStyleRef.\n"},
      {"(pad (padStyleRef P1)))", "# ERROR: board pad item has no pt or point.\n"},
      {"(via (viaStyleRef P1) (pt 0 0)))", ""},
      {"(pad (padStyleRef V1) (pt 0 0)))", ""},
      {"(pad (padStyleRef p1) (pt 0 0)))", ""},
      {"(via (viaStyleRef V1) (pt 0 0) (netNameRef NOPE)))", ""},
      {"(polyKeepOut (line (pt 0 0)))", ""},
      {"(polyKeepOut (poly (pt 0 0) (netNameRef NOPE)))", ""},
      {"(via (viaStyleRef V1) (pt 0 0))", ""},
      {"(pattern (refDesRef U1) (patternRef P1) (pt 0 0) x)", ""},
  };
  for (const Case& c : cases) {
    // Everything that a correct item needs is defined for each case, so that a case fails through
    // its own fault and not through an absent record.
    Library lib = startWithLibrary(c.text);
    instance("U1", "SO8", lib.c1);
    // Has no component definition, so no pairing can be formed for it.
    instance("NODEF", "SO8", nullptr);
    // An instance without an original name fails even where its pairing
    // already has an Image.
    instance("NONAME", nullptr, lib.c1);
    newImage("SO8", lib.c1, lib.p1);
    // P1 exists only as a pad style and V1 only as a via style, so naming one with the keyword of
    // the other kind finds nothing.
    addPadStyle("P1", padDef);
    addPadStyle("V1", viaDef | used | viaListed);
    EXPECT_NE(readMultiLayer(), 0) << c.text;
    // An empty expected text is a check too: these failures must not write to the log.
    EXPECT_EQ(takeLogCapture(), c.log) << c.text;
  }
}

// The groups put into a pad item, and the rotation and side that its FreePad must then have.
struct SideCase {
  const char* items;
  float rotation;
  int32_t flipped;
};

// The whole group is consumed but only its first token counts. So (rotation 90 45 (x)) turns by
// 90, while (rotation (90) 180) begins with a group, gives no number and leaves 0. Quoted values
// count like bare ones, and 1e2 is read as 100.
TEST(ReadFreePad, KeepsRotationAndSideAndPassesOverMalformedGroups) {
  const SideCase cases[] = {
      {"(rotation 90)", 90.0f, 0},
      {"(rotation -30.5) (isFlipped True)", -30.5f, 1},
      {"(isFlipped true) (rotation 1e2)", 100.0f, 1},
      {"(rotation 90) (rotation 180)", 180.0f, 0},  // a later one replaces
      {"(rotation 90 45 (x))", 90.0f, 0},           // the first token counts
      {"(rotation abc) (isFlipped False)", 0.0f, 0},
      {"(rotation) (isFlipped)", 0.0f, 0},
      {"(rotation (90) 180) (isFlipped (True))", 0.0f, 0},
      {"(rotation \"45\") (isFlipped \"TRUE\")", 45.0f, 1},
  };
  for (const SideCase& c : cases) {
    std::string text = std::string("(padStyleRef P1) (pt 1 2) ") + c.items + ") next";
    startReading(text.c_str());
    addPadStyle("P1", padDef);
    ASSERT_EQ(readFreePad(2, &design().freePads), 0) << c.items;
    EXPECT_EQ(nextWord(), "next") << c.items;
    // The FreePad just added is the newest one in the list.
    const FreePad* pad = design().freePads.newest();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->rotation, c.rotation) << c.items;
    EXPECT_EQ(pad->flipped, c.flipped) << c.items;
    // Passing over a malformed group is no failure and leaves no log line.
    EXPECT_EQ(takeLogCapture(), "") << c.items;
  }
}

// Tolerance ends where the input does: the rotation group is never closed, so the item fails even
// though the 90 was already read.
TEST(ReadFreePad, AnUnclosedSideGroupFailsAsASkippedOneWould) {
  startReading("(padStyleRef P1) (pt 1 2) (rotation 90 (x)");
  addPadStyle("P1", padDef);
  EXPECT_NE(readFreePad(2, &design().freePads), 0);
}

// The vias of a pattern come before the netlist, so in the newer form a net that is not known yet
// is passed over. In the older form the same text fails.
TEST(ReadFreePad, APatternViaMayNameAnUnknownNetOnlyInTheNewerForm) {
  for (bool newer : {false, true}) {
    startReading("(padStyleRef P1) (netNameRef \"GND\") (pt 0 0)) next");
    addPadStyle("P1", padDef);
    // Set after the text is started and before the reader runs, since the reader looks at it when
    // it meets netNameRef.
    design().newerDialect = newer;
    EXPECT_EQ(readFreePad(1, nullptr), newer ? 0 : 1);
    if (newer) {
      EXPECT_EQ(nextWord(), "next");
    }
  }
  // A board via or pad still needs its net.
  startReading("(padStyleRef P1) (netNameRef \"GND\") (pt 0 0)) next");
  addPadStyle("P1", padDef);
  design().newerDialect = true;
  // With a list the net has to be found whatever the dialect is.
  EXPECT_NE(readFreePad(2, &design().freePads), 0);
  // In a pattern via the net's ")" is still expected.
  startReading("(padStyleRef P1) (netNameRef \"GND\" x) (pt 0 0)) next");
  addPadStyle("P1", padDef);
  design().newerDialect = true;
  EXPECT_NE(readFreePad(1, nullptr), 0);
}

// A family of three graphics, "Primary", "alt" and one without a name.
PatternFamily* makeFamily(const char* defaultGraphics) {
  PatternFamily* family = newRecord<PatternFamily>();
  const char* names[] = {"Primary", "alt", nullptr};
  for (const char* name : names) {
    // The members share the name SOT, so a patternRef leads only to the family; graphicsName tells
    // them apart.
    PatternDef* member = newPatternDef("SOT");
    member->graphicsName = name != nullptr ? copyString(name) : nullptr;
    // The order of joining is the order of the family: "Primary" is first and the one without a
    // name is last.
    joinPatternFamily(family, member);
  }
  family->defaultGraphics = defaultGraphics != nullptr ? copyString(defaultGraphics) : nullptr;
  return family;
}

// One way to choose a member; a null defaultGraphics stands for a family without a default.
struct GraphicsCase {
  const char* defaultGraphics;
  const char* item;  // the patternGraphicsNameRef item, if any
  int member;        // index in the family, -1 for the missing-graphics failure
};

// The name in the item wins, then the default of the family, then its first member. Names are
// compared ignoring case, and a later patternGraphicsNameRef replaces an earlier one. A name that
// matches no member fails, also when it is the default, instead of falling back to the first.
TEST(ReadPatternInstance, PlacesTheGraphicsOfAPatternFamily) {
  const GraphicsCase cases[] = {
      {"Primary", "", 0},
      {nullptr, "", 0},
      {"ALT", "", 1},
      {"Primary", "(patternGraphicsNameRef \"Alt\")", 1},
      {nullptr, "(patternGraphicsNameRef PRIMARY)", 0},
      {"alt", "(patternGraphicsNameRef Alt) (patternGraphicsNameRef Primary)", 0},
      {"alt", "(patternGraphicsNameRef)", 1},          // no name: the default
      {nullptr, "(patternGraphicsNameRef (a) b)", 0},  // no name: the first
      {"Primary", "(patternGraphicsNameRef Third x)", -1},
      {"Missing", "", -1},
  };
  for (const GraphicsCase& c : cases) {
    std::string text = std::string("(patternRef sot) (refDesRef U1) (pt 1 2) ") + c.item + ") next";
    startReading(text.c_str());
    PatternFamily* family = makeFamily(c.defaultGraphics);
    CompDef* compDef = newCompDef("C1");
    CompInst* u1 = instance("U1", "SOT", compDef);
    if (c.member < 0) {
      EXPECT_NE(readPatternInstance(), 0) << c.item;
      // The log line gives the name that was searched for: that of the item if there is one, else
      // the default.
      std::string wanted = c.item[0] != '\0' ? "Third" : "Missing";
      EXPECT_EQ(takeLogCapture(), "# ERROR: pattern SOT of U1 has no graphics " + wanted + ".\n");
      continue;
    }
    ASSERT_EQ(readPatternInstance(), 0) << c.item;
    EXPECT_EQ(nextWord(), "next") << c.item;
    PatternDef* expected = family->first;
    // Steps from the first member as often as the index says, so 0 is "Primary" and 1 is "alt".
    for (int i = 0; i < c.member; ++i) expected = expected->nextInFamily;
    ASSERT_NE(u1->image, nullptr);
    EXPECT_EQ(u1->image->pattern, expected) << c.item;
  }
}

// The attribute is read before the graphics name, when the member is still open. The reader
// therefore holds the layer back until the end of the item and gives it to the chosen member.
TEST(ReadPatternInstance, OutlineLayerAttributeGoesToTheChosenGraphics) {
  startReading(
      "(patternRef SOT) (attr \"PackageOutlineLayer\" \"Silk\") (refDesRef U1) (pt 1 2)"
      " (patternGraphicsNameRef alt)) next");
  PatternFamily* family = makeFamily(nullptr);
  instance("U1", "SOT", newCompDef("C1"));
  ASSERT_EQ(readPatternInstance(), 0);
  // Only "alt", the second member, may receive the layer; the first and the last must stay unset.
  EXPECT_EQ(family->first->outlineLayer, nullptr);
  ASSERT_NE(family->first->nextInFamily->outlineLayer, nullptr);
  EXPECT_STREQ(family->first->nextInFamily->outlineLayer, "Silk");
  EXPECT_EQ(family->last->outlineLayer, nullptr);
}

}  // namespace
