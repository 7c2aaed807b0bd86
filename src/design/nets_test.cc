/*
 * Exercises the net list, the lookup by name, the node lists and the unset rule values through the
 * public functions. The tests that make nets share one design(), so each calls startFresh first: a
 * null next on the first net, or a lookup that must find nothing, holds only when no earlier net
 * is left. The InitRuleSet test works on a local RuleSet and needs no design.
 */
#include "design/nets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "support/testing.h"

namespace {

TEST(NewNet, StartsWithEveryRuleUnset) {
  startFresh();
  Net* net = newNet("GND");
  ASSERT_NE(net, nullptr);
  EXPECT_STREQ(net->name, "GND");
  EXPECT_EQ(net->nodes, nullptr);
  EXPECT_EQ(net->next, nullptr);
  const RuleSet& r = net->rules;

  // A float field added to RuleSet must be added here by hand, or it goes unchecked. The number in
  // a failure message is the position in this array: "real 4" is clearance. Exact comparison is
  // sound because -1.0f has an exact float form.
  const float reals[] = {
      r.width,
      r.minLength,
      r.maxLength,
      r.lengthGap,
      r.clearance,
      r.areaAreaGap,
      r.pinPinGap,
      r.pinSmdGap,
      r.pinViaGap,
      r.pinWireGap,
      r.pinAreaGap,
      r.smdSmdGap,
      r.smdViaGap,
      r.smdWireGap,
      r.smdAreaGap,
      r.viaViaGap,
      r.viaWireGap,
      r.viaAreaGap,
      r.wireWireGap,
      r.wireAreaGap,
      r.smdViaSameNetGap,
      r.viaViaSameNetGap,
      r.buriedViaGap,
      r.antipadGap,
      r.padToTurnGap,
      r.smdToTurnGap,
      r.drillGap,
      r.limitWay,
      r.maxStagger,
      r.maxStub,
      r.paralNoiseGap,
      r.paralNoiseThresh,
      r.paralSegGap,
      r.paralSegLimit,
      r.tandemNoiseGap,
      r.tandemNoiseThresh,
      r.tandemSegGap,
      r.tandemSegLimit,
  };
  for (size_t i = 0; i < std::size(reals); ++i) EXPECT_EQ(reals[i], -1.0f) << "real " << i;

  const int32_t integers[] = {r.maxVias,  r.priority,         r.limitBends,       r.limitCrossing,
                              r.maxNoise, r.paralNoiseWeight, r.tandemNoiseWeight};
  for (size_t i = 0; i < std::size(integers); ++i) EXPECT_EQ(integers[i], -1) << "integer " << i;

  const int32_t flags[] = {r.noAutoroute,    r.noRipup,           r.paralNoiseChecks,
                           r.paralSegChecks, r.tandemNoiseChecks, r.tandemSegChecks};
  for (size_t i = 0; i < std::size(flags); ++i) EXPECT_EQ(flags[i], 0) << "flag " << i;
  EXPECT_EQ(r.tJunctions, 1);

  const char* const texts[] = {r.useLayers,  r.junctionType, r.exposePins,     r.loadPins,
                               r.sourcePins, r.reorder,      r.terminatorPins, r.viaAtSmd};
  for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(texts[i], nullptr) << "text " << i;
  EXPECT_EQ(r.viaStyle, nullptr);
}

TEST(NewNet, PushesAtTheHead) {
  startFresh();
  Net* a = newNet("A");
  Net* b = newNet("B");
  EXPECT_EQ(design().nets, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(a->next, nullptr);
}

TEST(FindNet, ReturnsTheNewestOfTheNameInAnyCase) {
  startFresh();
  Net* older = newNet("Clk");
  newNet("Data");
  Net* newer = newNet("CLK");
  EXPECT_EQ(findNet("clk"), newer);
  // The older net is spelled exactly "Clk" and still loses: exact case earns no preference, only
  // age counts.
  EXPECT_EQ(findNet("Clk"), newer);
  EXPECT_EQ(findNet("CLK"), newer);
  EXPECT_NE(findNet("clk"), older);
  EXPECT_EQ(findNet("data")->name, std::string("Data"));
}

TEST(FindNet, ANewerNetOfTheNameLastFoundWins) {
  startFresh();
  Net* older = newNet("Clk");
  EXPECT_EQ(findNet("CLK"), older);
  EXPECT_EQ(findNet("CLK"), older);
  // The lookups above ran while only the older net existed, so a result remembered from them must
  // not outlive this call.
  Net* newer = newNet("clk");
  EXPECT_EQ(findNet("CLK"), newer);
  EXPECT_EQ(findNet("Clk"), newer);
}

TEST(FindNet, FindsEveryOneOfManyNets) {
  startFresh();
  std::vector<Net*> nets;
  for (int i = 0; i < 5000; ++i) nets.push_back(newNet(("Net" + std::to_string(i)).c_str()));
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(findNet(("NET" + std::to_string(i)).c_str()), nets[static_cast<size_t>(i)]) << i;
  }
  // The loop ends at Net4999, so this is the first unused name, although Net500 is a prefix of it.
  EXPECT_EQ(findNet("Net5000"), nullptr);
}

TEST(FindNet, GivesNoneWhenNoNetHasTheName) {
  startFresh();
  EXPECT_EQ(findNet("GND"), nullptr);
  newNet("GND");
  // An existing name that is only the beginning of the wanted one is no match.
  EXPECT_EQ(findNet("GND1"), nullptr);
  EXPECT_EQ(findNet(""), nullptr);
  // A bare nullptr selects the const char* overload, which has to turn null away before any text
  // is read.
  EXPECT_EQ(findNet(nullptr), nullptr);
}

TEST(FindNet, FoldsOnlyAsciiLetters) {
  startFresh();
  Net* net = newNet("N\xC3\x84");
  // The bytes C3 84 and C3 A4 are the UTF-8 capital and small A with diaeresis. N matches n, but
  // the bytes above 0x7F must agree exactly, so the next lookup fails.
  EXPECT_EQ(findNet("n\xC3\x84"), net);
  EXPECT_EQ(findNet("N\xC3\xA4"), nullptr);
}

TEST(AddNetNode, WalksNewestFirst) {
  startFresh();
  Net* net = newNet("N1");
  ASSERT_NE(addNetNode(net, "U1", "1"), nullptr);
  ASSERT_NE(addNetNode(net, "U2", "3"), nullptr);
  ASSERT_NE(addNetNode(net, "U3", "7"), nullptr);
  std::string walk;
  for (const NetNode* node = net->nodes; node != nullptr; node = node->next) {
    walk += std::string(node->component) + " " + node->pin + ";";
  }
  EXPECT_EQ(walk, "U3 7;U2 3;U1 1;");
}

TEST(AddNetNode, KeepsCopiesOfTheTexts) {
  startFresh();
  Net* net = newNet("N1");
  char component[] = "u1";
  char pin[] = "A";
  NetNode* node = addNetNode(net, component, pin);
  // Overwriting the caller's buffers exposes a node that merely kept the pointers: it would now
  // read "x1" and "y".
  component[0] = 'x';
  pin[0] = 'y';
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->component, "u1");
  EXPECT_STREQ(node->pin, "A");
}

TEST(AddNetNode, MissingArgumentGivesNone) {
  startFresh();
  Net* net = newNet("N1");
  EXPECT_EQ(addNetNode(nullptr, "U1", "1"), nullptr);
  EXPECT_EQ(addNetNode(net, nullptr, "1"), nullptr);
  EXPECT_EQ(addNetNode(net, "U1", nullptr), nullptr);
  // The refused calls must not leave a half-filled node on the list.
  EXPECT_EQ(net->nodes, nullptr);
}

TEST(InitRuleSet, ResetsAFilledRuleSet) {
  // Value-initialization gives zeros, not unset values, and noRipup and tJunctions are set to the
  // opposite of theirs, so each check below needs a real reset.
  RuleSet rules{};
  rules.width = 5.0f;
  rules.drillGap = 3.0f;
  rules.noRipup = 1;
  rules.tJunctions = 0;
  initRuleSet(&rules);
  EXPECT_EQ(rules.width, -1.0f);
  EXPECT_EQ(rules.drillGap, -1.0f);
  EXPECT_EQ(rules.noRipup, 0);
  EXPECT_EQ(rules.tJunctions, 1);
}

}  // namespace
