/*
 * Runs the netclass and classToClassRules readers on short texts and looks at the records they
 * leave in the design. The text given to startReading begins just after the keyword, as the
 * readers require. classList and ruleList turn the linked lists into one string, and since new
 * entries go to the head, expected strings run opposite to the order of the text. A few cases call
 * the record-making functions directly to pin the starting values.
 */
#include "reader/classes.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "design/classes.h"
#include "design/design.h"
#include "design/nets.h"
#include "design/styles.h"
#include "support/testing.h"

namespace {

// Joins the names with single blanks and without quotes, so a name that itself holds blanks can't
// be told from several names: "No Such Net b A" is three entries. An empty list gives an empty
// string.
std::string names(const NameEntry* entry) {
  std::string out;
  for (; entry != nullptr; entry = entry->next) {
    if (!out.empty()) out += " ";
    out += entry->name;
  }
  return out;
}

// Each class is written as its name and its members in brackets, head of the list first, as in
// "K[B] K[A]".
std::string classList() {
  std::string out;
  for (const NetClass* c = design().netClasses; c != nullptr; c = c->next) {
    if (!out.empty()) out += " ";
    out += c->name;
    out += "[" + names(c->members) + "]";
  }
  return out;
}

// A rule has no name, so just its bracketed classes appear; a rule without classes is "[]", which
// differs from the empty string of no rule at all.
std::string ruleList() {
  std::string out;
  for (const ClassRule* r = design().classRules; r != nullptr; r = r->next) {
    if (!out.empty()) out += " ";
    out += "[" + names(r->classes) + "]";
  }
  return out;
}

// A RuleSet holds nothing but unset values: what every new class and rule
// starts with.
void expectAllUnset(const RuleSet& rules) {
  // The unset mark depends on the member: -1 for gaps, widths and counts, null for useLayers and
  // viaStyle, 0 for flags such as noRipup, and 1 for tJunctions, which an attr saying no turns to
  // 0.
  EXPECT_EQ(rules.tJunctions, 1);
  EXPECT_EQ(rules.clearance, -1.0f);
  EXPECT_EQ(rules.drillGap, -1.0f);
  EXPECT_EQ(rules.maxVias, -1);
  EXPECT_EQ(rules.tandemSegLimit, -1.0f);
  EXPECT_EQ(rules.useLayers, nullptr);
  EXPECT_EQ(rules.viaStyle, nullptr);
  EXPECT_EQ(rules.paralNoiseChecks, 0);
  EXPECT_EQ(rules.tandemNoiseWeight, -1);
  EXPECT_EQ(rules.pinPinGap, -1.0f);
  EXPECT_EQ(rules.noRipup, 0);
  EXPECT_EQ(rules.noAutoroute, 0);
  EXPECT_EQ(rules.width, -1.0f);
}

// Both classes are called Power on purpose: the second must become a record of its own at the
// head, with the first behind it, rather than be merged.
TEST(NewNetClass, StartsUnsetAndGoesToTheHead) {
  startFresh();
  NetClass* first = newNetClass("Power");
  NetClass* second = newNetClass("Power");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(design().netClasses, second);
  EXPECT_EQ(second->next, first);
  EXPECT_STREQ(first->name, "Power");
  EXPECT_EQ(first->members, nullptr);
  expectAllUnset(first->rules);
}

TEST(NewClassRule, StartsUnsetAndGoesToTheHead) {
  startFresh();
  ClassRule* first = newClassRule();
  ClassRule* second = newClassRule();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(design().classRules, second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->classes, nullptr);
  expectAllUnset(first->rules);
}

TEST(NameLists, NewestFirstAndMissingArgumentsGiveNone) {
  startFresh();
  NetClass* netClass = newNetClass("K");
  ClassRule* rule = newClassRule();
  ASSERT_NE(addClassMember(netClass, "A"), nullptr);
  ASSERT_NE(addClassMember(netClass, "B"), nullptr);
  ASSERT_NE(addRuleClass(rule, "X"), nullptr);
  ASSERT_NE(addRuleClass(rule, "Y"), nullptr);
  EXPECT_EQ(names(netClass->members), "B A");
  EXPECT_EQ(names(rule->classes), "Y X");
  // A null record or a null name gives null back and must leave the lists as they were, which the
  // last two checks confirm.
  EXPECT_EQ(addClassMember(nullptr, "A"), nullptr);
  EXPECT_EQ(addClassMember(netClass, nullptr), nullptr);
  EXPECT_EQ(addRuleClass(nullptr, "A"), nullptr);
  EXPECT_EQ(addRuleClass(rule, nullptr), nullptr);
  EXPECT_EQ(names(netClass->members), "B A");
  EXPECT_EQ(names(rule->classes), "Y X");
}

TEST(ReadNetClass, MembersAreKeptNewestFirst) {
  // Keywords match in either case, while member names keep the spelling they were given, here a
  // lower-case b.
  startReading("Fast (netnameref A) (NETNAMEREF b) (netnameref \"No Such Net\")) after");
  EXPECT_EQ(readNetClass(), 0);
  EXPECT_EQ(classList(), "Fast[No Such Net b A]");
  EXPECT_EQ(nextWord(), "after");
}

TEST(ReadNetClass, AttrItemsTakeTheWholeTable) {
  // The unknown item between the attr items must be skipped with its nested parentheses, or the
  // values after it would be lost.
  startReading(
      "K (attr WIDTH 7) (attr PRIORITY 3) (other (x)) (attr TJUNCTIONS no)"
      " (attr VIATOVIACLEARANCE 6) (attr MinNetLength 50) (attr USE_LAYERS Top))");
  EXPECT_EQ(readNetClass(), 0);
  const NetClass* k = design().netClasses;
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->rules.width, 7.0f);
  EXPECT_EQ(k->rules.priority, 3);
  EXPECT_EQ(k->rules.tJunctions, 0);
  EXPECT_EQ(k->rules.viaViaGap, 6.0f);
  EXPECT_EQ(k->rules.minLength, 50.0f);
  ASSERT_NE(k->rules.useLayers, nullptr);
  EXPECT_STREQ(k->rules.useLayers, "Top");
  EXPECT_EQ(classList(), "K[]");
}

TEST(ReadNetClass, ViaStyleNamingNoViaStyleFailsWithTheClassName) {
  startReading("Fast (attr VIASTYLE V9))");
  // V1 exists as a via style, so the failure comes from the name V9 and not from an empty style
  // table. The expected message says "net" although Fast is a class.
  addPadStyle("V1", viaDef);
  EXPECT_NE(readNetClass(), 0);
  EXPECT_EQ(takeLogCapture(),
            "# ERROR: net Fast's VIASTYLE attribute references unknown style: V9.\n");
}

TEST(ReadNetClass, ViaStyleNamingAViaStyleIsStored) {
  startReading("Fast (attr VIASTYLE V1))");
  PadStyle* via = addPadStyle("V1", viaDef);
  EXPECT_EQ(readNetClass(), 0);
  ASSERT_NE(design().netClasses, nullptr);
  EXPECT_EQ(design().netClasses->rules.viaStyle, via);
}

TEST(ReadNetClass, DuplicateNamesGiveTwoClasses) {
  startReading("K (netnameref A)) (netclass K (netnameref B))");
  EXPECT_EQ(readNetClass(), 0);
  // The first call stops after its own closing parenthesis. The test then takes the opening
  // parenthesis and the keyword itself, because readNetClass begins with the name.
  EXPECT_EQ(nextWord(), "(");
  EXPECT_EQ(nextWord(), "netclass");
  EXPECT_EQ(readNetClass(), 0);
  EXPECT_EQ(classList(), "K[B] K[A]");
}

TEST(ReadNetClass, BrokenItemsFail) {
  const char* cases[] = {
      "",                         // no name
      "K",                        // no closing parenthesis
      "K (netnameref A B))",      // two names in one netnameref
      "K (netnameref A",          // input ends in netnameref
      "K (netnameref",            // input ends before the name
      "K (attr WIDTH 1 x))",      // attr not closed
      "K (netnameref A) stray)",  // something other than ")" after the items
      "K (other (x)",             // input ends in a skipped item
  };
  for (const char* text : cases) {
    startReading(text);
    // Apart from the empty text, the cases get past the name, so the class has already been made
    // when reading fails; the return value is what reports the failure.
    EXPECT_NE(readNetClass(), 0) << "'" << text << "'";
  }
}

TEST(ReadClassRule, ClassesAreKeptNewestFirst) {
  startReading("(classnameref A) (ClassNameRef B) (classnameref C)) after");
  EXPECT_EQ(readClassRule(), 0);
  EXPECT_EQ(ruleList(), "[C B A]");
  EXPECT_EQ(nextWord(), "after");
}

TEST(ReadClassRule, WithoutClassesHasAnEmptyList) {
  // The closing parenthesis comes at once, which is a complete item, unlike the empty text in the
  // failing cases below.
  startReading(")");
  EXPECT_EQ(readClassRule(), 0);
  EXPECT_EQ(ruleList(), "[]");
  expectAllUnset(design().classRules->rules);
}

// Keys that don't apply to a class pair are passed over and leave their members unset: WIDTH 7
// still gives -1, and VIASTYLE nowhere doesn't fail as an unknown style does in a netclass.
TEST(ReadClassRule, TakesOnlyThePairKeys) {
  startReading(
      "(classnameref A) (attr WIDTH 7) (attr VIASTYLE nowhere) (attr PRIORITY 2)"
      " (attr RIPUP no) (attr TJUNCTIONS no) (attr CLEARANCE 4) (attr PIN_PIN_GAP 2)"
      " (attr PADTOPADCLEARANCE 5) (attr PARAL_SEG_CHECKS yes) (attr TANDEM_NOISE_WEIGHT 9)"
      " (attr paral_noise_gap 1.5))");
  EXPECT_EQ(readClassRule(), 0);
  const ClassRule* rule = design().classRules;
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->rules.width, -1.0f);
  EXPECT_EQ(rule->rules.viaStyle, nullptr);
  EXPECT_EQ(rule->rules.priority, -1);
  EXPECT_EQ(rule->rules.noRipup, 0);
  EXPECT_EQ(rule->rules.tJunctions, 1);
  EXPECT_EQ(rule->rules.clearance, 4.0f);
  EXPECT_EQ(rule->rules.pinPinGap, 2.0f);
  // PADTOPADCLEARANCE fills both pinSmdGap and smdSmdGap, and leaves the 2 that PIN_PIN_GAP stored
  // in pinPinGap.
  EXPECT_EQ(rule->rules.pinSmdGap, 5.0f);
  EXPECT_EQ(rule->rules.smdSmdGap, 5.0f);
  EXPECT_EQ(rule->rules.paralSegChecks, 1);
  EXPECT_EQ(rule->rules.tandemNoiseWeight, 9);
  EXPECT_EQ(rule->rules.paralNoiseGap, 1.5f);
  // The keys passed over must not be reported either.
  EXPECT_EQ(takeLogCapture(), "");
}

TEST(ReadClassRule, BrokenItemsFail) {
  const char* cases[] = {
      "",                         // input ends at once
      "(classnameref A B))",      // two names in one classnameref
      "(classnameref A",          // input ends in classnameref
      "(classnameref A) stray)",  // something other than ")" after the items
      "(attr CLEARANCE)",         // attr not closed
      "(other (x)",               // input ends in a skipped item
  };
  for (const char* text : cases) {
    startReading(text);
    // There is no name to read first, so the empty text fails in the items themselves, for want of
    // a closing parenthesis.
    EXPECT_NE(readClassRule(), 0) << "'" << text << "'";
  }
}

}  // namespace
