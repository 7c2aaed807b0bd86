#include "reader/netlist.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "design/classes.h"
#include "design/design.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/styles.h"
#include "support/testing.h"

namespace {

// The CompInst list from the head, as "name" or "name:compDef:originalName".
std::string compInstList() {
  std::string out;
  for (const CompInst* inst = design().compInsts; inst != nullptr; inst = inst->next) {
    if (!out.empty()) out += " ";
    out += inst->name;
    // One value is enough to add both parts, with "-" for the one that is null: "u1:-:second" has
    // an original name but no definition. A bare name has neither.
    if (inst->compDef != nullptr || inst->originalName != nullptr) {
      out += ":";
      out += inst->compDef != nullptr ? inst->compDef->name : "-";
      out += ":";
      out += inst->originalName != nullptr ? inst->originalName : "-";
    }
  }
  return out;
}

// The Net list from the head, each net with its nodes: "N1[U3-7 U2-3]".
std::string netList() {
  std::string out;
  for (const Net* net = design().nets; net != nullptr; net = net->next) {
    if (!out.empty()) out += " ";
    out += net->name;
    out += "[";
    for (const NetNode* node = net->nodes; node != nullptr; node = node->next) {
      out += node->component;
      out += "-";
      out += node->pin;
      if (node->next != nullptr) out += " ";
    }
    out += "]";
  }
  return out;
}

// Setting up an instance gives it a name only; its definition, placement and attributes are empty
// until something fills them.
TEST(NewCompInst, StartsEmptyAndGoesToTheHead) {
  startFresh();
  CompInst* first = newCompInst("U1");
  CompInst* second = newCompInst("R7");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(design().compInsts, second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->next, nullptr);
  EXPECT_STREQ(first->name, "U1");
  EXPECT_EQ(first->originalName, nullptr);
  EXPECT_EQ(first->compDef, nullptr);
  EXPECT_EQ(first->image, nullptr);
  EXPECT_EQ(first->placed, 0);
  EXPECT_EQ(first->flipped, 0);
  EXPECT_EQ(first->fixed, 0);
  EXPECT_EQ(first->location, nullptr);
  EXPECT_EQ(first->rotation, 0.0f);
  EXPECT_EQ(first->attrs, nullptr);
}

TEST(FindCompInst, IgnoresCaseAndReturnsTheNewest) {
  startFresh();
  EXPECT_EQ(findCompInst("U1"), nullptr);
  CompInst* older = newCompInst("U1");
  CompInst* other = newCompInst("U2");
  CompInst* newer = newCompInst("u1");
  // The list is now u1 U2 U1, and the search from the head meets u1 first for either spelling.
  EXPECT_EQ(findCompInst("U1"), newer);
  EXPECT_EQ(findCompInst("u1"), newer);
  EXPECT_EQ(findCompInst("U2"), other);
  EXPECT_EQ(findCompInst("U3"), nullptr);
  EXPECT_EQ(findCompInst(nullptr), nullptr);
  EXPECT_NE(older, newer);
  EXPECT_EQ(compInstList(), "u1 U2 U1");
}

TEST(ReadCompInst, ReadsCompRefAndOriginalName) {
  startReading("U1 (compRef res_0603) (originalName \"R 1\") (compValue (x) 10k)) after");
  CompDef* def = newCompDef("RES_0603");
  EXPECT_EQ(readCompInst(), 0);
  ASSERT_NE(design().compInsts, nullptr);
  EXPECT_EQ(design().compInsts->compDef, def);
  EXPECT_EQ(compInstList(), "U1:RES_0603:R 1");
  EXPECT_EQ(nextWord(), "after");
}

// A repeated group is no error: each compRef or originalName replaces the value before it.
TEST(ReadCompInst, LaterValuesReplaceEarlierOnes) {
  startReading("U1 (compRef A) (originalName X) (compRef B) (originalName Y))");
  newCompDef("A");
  newCompDef("B");
  EXPECT_EQ(readCompInst(), 0);
  EXPECT_EQ(compInstList(), "U1:B:Y");
}

TEST(ReadCompInst, WithoutCompRefHasNoCompDef) {
  startReading("U1)");
  EXPECT_EQ(readCompInst(), 0);
  EXPECT_EQ(compInstList(), "U1");
}

TEST(ReadCompInst, DuplicateNamesGiveTwoRecords) {
  startReading("U1 (compRef A)) (compInst u1 (originalName second))");
  newCompDef("A");
  EXPECT_EQ(readCompInst(), 0);
  EXPECT_EQ(nextWord(), "(");
  EXPECT_EQ(nextWord(), "compInst");
  EXPECT_EQ(readCompInst(), 0);
  EXPECT_EQ(compInstList(), "u1:-:second U1:A:-");
  EXPECT_EQ(findCompInst("U1"), design().compInsts);
}

TEST(ReadCompInst, BrokenItemsFail) {
  const char* cases[] = {
      "",                        // no name
      "U1",                      // no closing parenthesis
      "U1 (compRef NOSUCH))",    // compRef naming no CompDef
      "U1 (compRef A B))",       // two tokens in compRef
      "U1 (compRef)",            // compRef with its ")" as the name
      "U1 (originalName X Y))",  // two tokens in originalName
      "U1 (originalName",        // input ends in originalName
      "U1 (compRef A) stray)",   // something other than ")" after the items
      "U1 (other (x)",           // input ends in a skipped item
  };
  for (const char* text : cases) {
    startReading(text);
    // A must exist so that "compRef A B" fails on the extra token and not on an unknown name.
    newCompDef("A");
    EXPECT_NE(readCompInst(), 0) << "'" << text << "'";
    // The unknown compRef goes to noteReadFailure() and a wrong token to noteExpected(); neither
    // leaves text in the captured log.
    EXPECT_EQ(takeLogCapture(), "") << "'" << text << "'";
  }
}

TEST(ReadNet, NodesAreKeptNewestFirst) {
  startReading("N1 (node U1 1) (node U2 3) (Node U3 7)) after");
  EXPECT_EQ(readNet(), 0);
  EXPECT_EQ(netList(), "N1[U3-7 U2-3 U1-1]");
  EXPECT_EQ(nextWord(), "after");
}

// The reader stores a node's component and pin as plain text, without looking for an instance, so
// a net may name a component that does not exist.
TEST(ReadNet, NodesNeedNoInstanceAndKeepTheirCase) {
  startReading("Gnd (node NOWHERE Pin_A) (node \"U 2\" b))");
  EXPECT_EQ(readNet(), 0);
  EXPECT_EQ(netList(), "Gnd[U 2-b NOWHERE-Pin_A]");
}

TEST(ReadNet, NetWithoutNodesHasEmptyNodeList) {
  startReading("N1 (other 1 2))");
  EXPECT_EQ(readNet(), 0);
  EXPECT_EQ(netList(), "N1[]");
}

// PADTOPADCLEARANCE fills both pinSmdGap and smdSmdGap with 5 but leaves the pinPinGap of 2 that
// PIN_PIN_GAP gave before it. "RIPUP no" is stored inverted, as noRipup 1.
TEST(ReadNet, AttrItemsFillTheNetsRules) {
  startReading(
      "N1 (attr WIDTH 8 (textStyleRef x)) (ATTR RIPUP no) (node U1 1) (attr PIN_PIN_GAP 2)"
      " (attr PADTOPADCLEARANCE 5))");
  EXPECT_EQ(readNet(), 0);
  const Net* net = design().nets;
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->rules.width, 8.0f);
  EXPECT_EQ(net->rules.noRipup, 1);
  EXPECT_EQ(net->rules.pinPinGap, 2.0f);
  EXPECT_EQ(net->rules.pinSmdGap, 5.0f);
  EXPECT_EQ(net->rules.smdSmdGap, 5.0f);
  // No item gives these two, so they show the starting values of a net's rules: -1 for a clearance
  // not given and 1 for tJunctions.
  EXPECT_EQ(net->rules.clearance, -1.0f);
  EXPECT_EQ(net->rules.tJunctions, 1);
  EXPECT_EQ(netList(), "N1[U1-1]");
}

TEST(ReadNet, ViaStyleNamingNoViaStyleFailsWithTheNetsName) {
  startReading("Clk (attr VIASTYLE PAD1))");
  addPadStyle("PAD1", padDef);
  EXPECT_NE(readNet(), 0);
  EXPECT_EQ(takeLogCapture(),
            "# ERROR: net Clk's VIASTYLE attribute references unknown style: PAD1.\n");
}

TEST(ReadNet, DuplicateNamesGiveTwoNets) {
  startReading("N1 (node U1 1)) (net n1 (node U2 2))");
  EXPECT_EQ(readNet(), 0);
  EXPECT_EQ(nextWord(), "(");
  EXPECT_EQ(nextWord(), "net");
  EXPECT_EQ(readNet(), 0);
  EXPECT_EQ(netList(), "n1[U2-2] N1[U1-1]");
}

// In "N1 (node U1) (node U2 2))" the ")" after U1 is read as the pin, and the failure comes at the
// next "(", where expectClose() wants the closing parenthesis.
TEST(ReadNet, BrokenItemsFail) {
  const char* cases[] = {
      "",                           // no name
      "N1",                         // no closing parenthesis
      "N1 (node U1) (node U2 2))",  // node with one token
      "N1 (node U1 1 2))",          // node with three tokens
      "N1 (node U1 1",              // input ends in a node
      "N1 (attr WIDTH)",            // attr without its ")"
      "N1 (node U1 1) x)",          // something other than ")" after the items
      "N1 (other (x)",              // input ends in a skipped item
  };
  for (const char* text : cases) {
    startReading(text);
    EXPECT_NE(readNet(), 0) << "'" << text << "'";
  }
}

TEST(ReadNetlistSection, ReadsEveryKindOfItem) {
  startReading(
      "netlist_1\n"
      "  (globalAttrs (attr WIDTH 9))\n"
      "  (compInst U1 (compRef C1) (originalName P1))\n"
      "  (COMPINST U2 (compRef c1))\n"
      "  (net N1 (node U1 1) (node U2 2) (attr WIDTH 8))\n"
      "  (unknownItem (deep (deeper x)) y)\n"
      "  (NetClass K1 (netNameRef N1) (attr CLEARANCE 4))\n"
      "  (classToClassRules (classNameRef K1) (classNameRef K2) (attr CLEARANCE 3))\n"
      "  (NET N2)\n"
      ")\n"
      "after\n");
  newCompDef("C1");
  EXPECT_EQ(readNetlistSection(), 0);
  EXPECT_EQ(nextWord(), "after");
  EXPECT_EQ(design().designWidth, 9.0f);
  EXPECT_EQ(compInstList(), "U2:C1:- U1:C1:P1");
  EXPECT_EQ(netList(), "N2[] N1[U2-2 U1-1]");
  ASSERT_NE(design().nets->next, nullptr);
  EXPECT_EQ(design().nets->next->rules.width, 8.0f);

  const NetClass* netClass = design().netClasses;
  ASSERT_NE(netClass, nullptr);
  EXPECT_STREQ(netClass->name, "K1");
  ASSERT_NE(netClass->members, nullptr);
  EXPECT_STREQ(netClass->members->name, "N1");
  EXPECT_EQ(netClass->rules.clearance, 4.0f);

  const ClassRule* rule = design().classRules;
  ASSERT_NE(rule, nullptr);
  ASSERT_NE(rule->classes, nullptr);
  EXPECT_STREQ(rule->classes->name, "K2");
  EXPECT_EQ(rule->rules.clearance, 3.0f);
  EXPECT_EQ(takeLogCapture(), "");
}

TEST(ReadNetlistSection, EmptySection) {
  startReading("nl ) after");
  EXPECT_EQ(readNetlistSection(), 0);
  EXPECT_EQ(nextWord(), "after");
  EXPECT_EQ(design().nets, nullptr);
  EXPECT_EQ(design().compInsts, nullptr);
}

// A failure inside an item must come out as a failure of the whole section, because the walk stops
// at the first non-zero status. In "nl (net N1)" the only ")" closes the net, so the section
// itself is left open.
TEST(ReadNetlistSection, BrokenSectionsFail) {
  const char* cases[] = {
      "",                                  // no name
      "nl",                                // input ends after the name
      "nl (net N1)",                       // no closing parenthesis
      "nl (net N1) stray)",                // a top-level word inside the section
      "nl (compInst U1 (compRef NONE)))",  // an item reader fails
      "nl (net N1 (node U1 1 2)))",
      "nl (netclass K (netnameref A B)))",
      "nl (classToClassRules (classnameref A B)))",
      "nl (globalAttrs (attr WIDTH 1) x))",
      "nl (",           // input ends at an item keyword
      "nl (other (x)",  // input ends in a skipped item
  };
  for (const char* text : cases) {
    startReading(text);
    EXPECT_NE(readNetlistSection(), 0) << "'" << text << "'";
  }
}

}  // namespace
