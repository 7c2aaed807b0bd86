/*
 * Drives the rule attribute code from two sides. Single key/value pairs go straight to
 * applyRuleAttribute, and whole attr and globalAttrs items are read from text through the token
 * reader. What a pair did is judged by changedFields, which compares the record with a fresh one
 * and writes the differences as text, so a stray change to another field shows as well as a
 * missing one. The tests share the one design, the log capture and the read failure reason, so
 * each starts with startFresh or startReading before it sets up units, styles or rules.
 */
#include "reader/rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "design/classes.h"
#include "design/design.h"
#include "design/nets.h"
#include "design/styles.h"
#include "design/units.h"
#include "support/testing.h"

namespace {

// Every field of a RuleSet by name, so a test can state exactly which fields
// a pair changed and that no other field moved.
struct RealField {
  const char* name;
  // A pointer to member, so that one loop can read the same field from the tested record and from
  // the fresh one.
  float RuleSet::*field;
};
struct IntField {
  const char* name;
  int32_t RuleSet::*field;
};
struct TextField {
  const char* name;
  // Has no fresh value to compare with: a text counts as changed as soon as it is not null.
  char* RuleSet::*field;
};

// The row order fixes the order of names in changedFields, and the expected texts rely on it:
// "pinPinGap=10 pinSmdGap=10 smdSmdGap=10" matches only while these three rows stand in this
// order. A RuleSet field without a row here could change without a test noticing.
const RealField realFields[] = {
    {"width", &RuleSet::width},
    {"minLength", &RuleSet::minLength},
    {"maxLength", &RuleSet::maxLength},
    {"lengthGap", &RuleSet::lengthGap},
    {"clearance", &RuleSet::clearance},
    {"areaAreaGap", &RuleSet::areaAreaGap},
    {"pinPinGap", &RuleSet::pinPinGap},
    {"pinSmdGap", &RuleSet::pinSmdGap},
    {"pinViaGap", &RuleSet::pinViaGap},
    {"pinWireGap", &RuleSet::pinWireGap},
    {"pinAreaGap", &RuleSet::pinAreaGap},
    {"smdSmdGap", &RuleSet::smdSmdGap},
    {"smdViaGap", &RuleSet::smdViaGap},
    {"smdWireGap", &RuleSet::smdWireGap},
    {"smdAreaGap", &RuleSet::smdAreaGap},
    {"viaViaGap", &RuleSet::viaViaGap},
    {"viaWireGap", &RuleSet::viaWireGap},
    {"viaAreaGap", &RuleSet::viaAreaGap},
    {"wireWireGap", &RuleSet::wireWireGap},
    {"wireAreaGap", &RuleSet::wireAreaGap},
    {"smdViaSameNetGap", &RuleSet::smdViaSameNetGap},
    {"viaViaSameNetGap", &RuleSet::viaViaSameNetGap},
    {"buriedViaGap", &RuleSet::buriedViaGap},
    {"antipadGap", &RuleSet::antipadGap},
    {"padToTurnGap", &RuleSet::padToTurnGap},
    {"smdToTurnGap", &RuleSet::smdToTurnGap},
    {"drillGap", &RuleSet::drillGap},
    {"limitWay", &RuleSet::limitWay},
    {"maxStagger", &RuleSet::maxStagger},
    {"maxStub", &RuleSet::maxStub},
    {"paralNoiseGap", &RuleSet::paralNoiseGap},
    {"paralNoiseThresh", &RuleSet::paralNoiseThresh},
    {"paralSegGap", &RuleSet::paralSegGap},
    {"paralSegLimit", &RuleSet::paralSegLimit},
    {"tandemNoiseGap", &RuleSet::tandemNoiseGap},
    {"tandemNoiseThresh", &RuleSet::tandemNoiseThresh},
    {"tandemSegGap", &RuleSet::tandemSegGap},
    {"tandemSegLimit", &RuleSet::tandemSegLimit},
};

// Flags and plain numbers share this table because both are stored as int32_t. Their fresh values
// differ: tJunctions starts at 1 and noRipup at 0, so "tJunctions=0" is reported as a change.
const IntField intFields[] = {
    {"noAutoroute", &RuleSet::noAutoroute},
    {"noRipup", &RuleSet::noRipup},
    {"maxVias", &RuleSet::maxVias},
    {"tJunctions", &RuleSet::tJunctions},
    {"paralNoiseChecks", &RuleSet::paralNoiseChecks},
    {"paralSegChecks", &RuleSet::paralSegChecks},
    {"tandemNoiseChecks", &RuleSet::tandemNoiseChecks},
    {"tandemSegChecks", &RuleSet::tandemSegChecks},
    {"priority", &RuleSet::priority},
    {"limitBends", &RuleSet::limitBends},
    {"limitCrossing", &RuleSet::limitCrossing},
    {"maxNoise", &RuleSet::maxNoise},
    {"paralNoiseWeight", &RuleSet::paralNoiseWeight},
    {"tandemNoiseWeight", &RuleSet::tandemNoiseWeight},
};

// The via style is a pointer to a PadStyle and not a text, so it has no row here; changedFields
// adds it by hand.
const TextField textFields[] = {
    {"useLayers", &RuleSet::useLayers},           {"junctionType", &RuleSet::junctionType},
    {"exposePins", &RuleSet::exposePins},         {"loadPins", &RuleSet::loadPins},
    {"sourcePins", &RuleSet::sourcePins},         {"reorder", &RuleSet::reorder},
    {"terminatorPins", &RuleSet::terminatorPins}, {"viaAtSmd", &RuleSet::viaAtSmd},
};

// Gives the starting state that each comparison is made against. Lengths that combined keys may
// fill must come out as exactly -1.0, since that is the mark setIfUnset is used with.
RuleSet unsetRules() {
  RuleSet rules;
  // Zeroing comes first, so that whatever initRuleSet leaves alone is zero and two fresh records
  // compare equal. The other way round it would wipe out the -1 marks.
  std::memset(&rules, 0, sizeof rules);
  initRuleSet(&rules);
  return rules;
}

// The fields of `rules` that differ from a fresh RuleSet, in table order, as
// "name=value" separated by blanks.
std::string changedFields(const RuleSet& rules) {
  // Comparing with a real fresh record keeps the unset values out of this function. It also means
  // that storing a value the fresh record already holds, such as -1 in a gap, does not show up.
  RuleSet fresh = unsetRules();
  std::ostringstream out;
  // Stays empty until the first field is written and carries on through all the loops, so the text
  // never starts with a blank and an unchanged record gives "".
  const char* gap = "";
  for (const RealField& f : realFields) {
    if (rules.*f.field != fresh.*f.field) {
      // The stream writes at most six significant digits, so 12.5 appears as "12.5" and 100 as
      // "100". Values for the tables should be ones that print exactly in that form.
      out << gap << f.name << "=" << rules.*f.field;
      gap = " ";
    }
  }
  for (const IntField& f : intFields) {
    if (rules.*f.field != fresh.*f.field) {
      out << gap << f.name << "=" << rules.*f.field;
      gap = " ";
    }
  }
  for (const TextField& f : textFields) {
    if (rules.*f.field != nullptr) {
      out << gap << f.name << "=" << rules.*f.field;
      gap = " ";
    }
  }
  // Comes after the table fields and shows the name alone, so a pad style and a via style of the
  // same name look alike here; telling them apart takes a comparison of pointers.
  if (rules.viaStyle != nullptr) out << gap << "viaStyle=" << rules.viaStyle->name;
  return out.str();
}

// One pair applied to a fresh RuleSet in each context. `inNet` is what a net
// and a net class get, `inPair` what a class-to-class rule gets (empty when
// the key is ignored there).
struct KeyCase {
  const char* key;
  const char* value;
  const char* inNet;
  // Differs from inNet only for keys without the InClassPair bit, where it is empty.
  const char* inPair;
};

// The values are chosen to move the field away from its fresh state, as "no" does for RIPUP and
// TJUNCTIONS; "yes" would change nothing there. The global test reads the same rows and expects
// 12.5 for WIDTH and 3 for BOARDEDGECLEARANCE, so those two values must be changed in both places.
// A key added to the attribute table needs a row here to be covered.
const KeyCase keyCases[] = {
    {"WIDTH", "12.5", "width=12.5", ""},
    {"VIASTYLE", "V1", "viaStyle=V1", ""},
    {"MAXVIAS", "4", "maxVias=4", ""},
    {"RIPUP", "no", "noRipup=1", ""},
    {"NOAUTOROUTE", "anything", "noAutoroute=1", ""},
    {"MinNetLength", "100", "minLength=100", ""},
    {"LENGTH_MIN", "200", "minLength=200", ""},
    {"MaxNetLength", "300", "maxLength=300", ""},
    {"LENGTH_MAX", "400", "maxLength=400", ""},
    {"LENGTH_GAP", "5", "lengthGap=5", ""},
    {"PRIORITY", "3", "priority=3", ""},
    {"USE_LAYERS", "Top,Bottom", "useLayers=Top,Bottom", ""},
    {"CLEARANCE", "6", "clearance=6", "clearance=6"},
    {"PADTOPADCLEARANCE", "10", "pinPinGap=10 pinSmdGap=10 smdSmdGap=10",
     "pinPinGap=10 pinSmdGap=10 smdSmdGap=10"},
    {"PADTOLINECLEARANCE", "11", "pinWireGap=11 smdWireGap=11", "pinWireGap=11 smdWireGap=11"},
    {"VIATOPADCLEARANCE", "12", "pinViaGap=12 smdViaGap=12", "pinViaGap=12 smdViaGap=12"},
    {"VIATOLINECLEARANCE", "13", "viaWireGap=13", "viaWireGap=13"},
    {"LINETOLINECLEARANCE", "14", "wireWireGap=14", "wireWireGap=14"},
    {"VIATOVIACLEARANCE", "15", "viaViaGap=15", "viaViaGap=15"},
    {"AREA_AREA_GAP", "1", "areaAreaGap=1", "areaAreaGap=1"},
    {"PIN_PIN_GAP", "2", "pinPinGap=2", "pinPinGap=2"},
    {"PIN_SMD_GAP", "3", "pinSmdGap=3", "pinSmdGap=3"},
    {"PIN_VIA_GAP", "4", "pinViaGap=4", "pinViaGap=4"},
    {"PIN_WIRE_GAP", "5", "pinWireGap=5", "pinWireGap=5"},
    {"PIN_AREA_GAP", "6", "pinAreaGap=6", "pinAreaGap=6"},
    {"SMD_SMD_GAP", "7", "smdSmdGap=7", "smdSmdGap=7"},
    {"SMD_VIA_GAP", "8", "smdViaGap=8", "smdViaGap=8"},
    {"SMD_WIRE_GAP", "9", "smdWireGap=9", "smdWireGap=9"},
    {"SMD_AREA_GAP", "10", "smdAreaGap=10", "smdAreaGap=10"},
    {"VIA_VIA_GAP", "11", "viaViaGap=11", "viaViaGap=11"},
    {"VIA_WIRE_GAP", "12", "viaWireGap=12", "viaWireGap=12"},
    {"VIA_AREA_GAP", "13", "viaAreaGap=13", "viaAreaGap=13"},
    {"WIRE_WIRE_GAP", "14", "wireWireGap=14", "wireWireGap=14"},
    {"WIRE_AREA_GAP", "15", "wireAreaGap=15", "wireAreaGap=15"},
    {"SMD_VIA_SAME_NET_GAP", "16", "smdViaSameNetGap=16", "smdViaSameNetGap=16"},
    {"VIA_VIA_SAME_NET_GAP", "17", "viaViaSameNetGap=17", "viaViaSameNetGap=17"},
    {"BURIED_VIA_GAP", "18", "buriedViaGap=18", "buriedViaGap=18"},
    {"ANTIPAD_GAP", "19", "antipadGap=19", "antipadGap=19"},
    {"PAD_TO_TURN_GAP", "20", "padToTurnGap=20", "padToTurnGap=20"},
    {"SMD_TO_TURN_GAP", "21", "smdToTurnGap=21", "smdToTurnGap=21"},
    {"DRILL_GAP", "22", "drillGap=22", "drillGap=22"},
    {"TJUNCTIONS", "no", "tJunctions=0", ""},
    {"JUNCTION_TYPE", "term_only", "junctionType=term_only", ""},
    {"EXPOSE_PIN", "U1-1", "exposePins=U1-1", ""},
    {"LOAD_PIN", "U2-1", "loadPins=U2-1", ""},
    {"SOURCE_PIN", "U3-1", "sourcePins=U3-1", ""},
    {"REORDER", "daisy", "reorder=daisy", ""},
    {"TERMINATOR_PIN", "R1-2", "terminatorPins=R1-2", ""},
    {"VIA_AT_SMD", "off", "viaAtSmd=off", ""},
    {"LIMIT_BENDS", "5", "limitBends=5", ""},
    {"LIMIT_CROSSING", "6", "limitCrossing=6", ""},
    {"LIMIT_WAY", "7", "limitWay=7", ""},
    {"MAX_NOISE", "8", "maxNoise=8", ""},
    {"MAX_STAGGER", "9", "maxStagger=9", ""},
    {"MAX_STUB", "10", "maxStub=10", ""},
    {"PARAL_NOISE_CHECKS", "yes", "paralNoiseChecks=1", "paralNoiseChecks=1"},
    {"PARAL_NOISE_GAP", "1.5", "paralNoiseGap=1.5", "paralNoiseGap=1.5"},
    {"PARAL_NOISE_THRESH", "2.5", "paralNoiseThresh=2.5", "paralNoiseThresh=2.5"},
    {"PARAL_NOISE_WEIGHT", "3", "paralNoiseWeight=3", "paralNoiseWeight=3"},
    {"PARAL_SEG_CHECKS", "true", "paralSegChecks=1", "paralSegChecks=1"},
    {"PARAL_SEG_GAP", "4.5", "paralSegGap=4.5", "paralSegGap=4.5"},
    {"PARAL_SEG_LIMIT", "5.5", "paralSegLimit=5.5", "paralSegLimit=5.5"},
    {"TANDEM_NOISE_CHECKS", "1", "tandemNoiseChecks=1", "tandemNoiseChecks=1"},
    {"TANDEM_NOISE_GAP", "6.5", "tandemNoiseGap=6.5", "tandemNoiseGap=6.5"},
    {"TANDEM_NOISE_THRESH", "7.5", "tandemNoiseThresh=7.5", "tandemNoiseThresh=7.5"},
    {"TANDEM_NOISE_WEIGHT", "8", "tandemNoiseWeight=8", "tandemNoiseWeight=8"},
    {"TANDEM_SEG_CHECKS", "YES", "tandemSegChecks=1", "tandemSegChecks=1"},
    {"TANDEM_SEG_GAP", "9.5", "tandemSegGap=9.5", "tandemSegGap=9.5"},
    {"TANDEM_SEG_LIMIT", "10.5", "tandemSegLimit=10.5", "tandemSegLimit=10.5"},
    // known only to globalAttrs
    {"BOARDEDGECLEARANCE", "3", "", ""},
    // not a key at all
    {"NO_SUCH_KEY", "3", "", ""},
};

class RuleAttributeTest : public ::testing::Test {
 protected:
  // Also called by hand inside the table loops, so it has to bring back the whole starting state
  // each time and not just once per test.
  void SetUp() override {
    startFresh();
    // A length with a unit suffix can be converted only when the design's own units are known.
    design().designUnits = copyString("mil");
    rules = unsetRules();
  }
  // The name N1 reaches the output only through the unknown via style message, which the failure
  // tests compare word for word.
  int apply(RuleContext context, const char* key, const char* value) {
    return applyRuleAttribute(context, RuleTarget{&rules, "N1"}, key, value);
  }
  // Holds nothing defined until SetUp fills it. Tests that try a second order of keys assign
  // unsetRules() again in between.
  RuleSet rules;
};

TEST_F(RuleAttributeTest, EveryKeyInTheNetAndNetClassContexts) {
  for (RuleContext context : {RuleContext::Net, RuleContext::NetClass}) {
    for (const KeyCase& c : keyCases) {
      // Each key needs a fresh record. Without it the 10 that PADTOPADCLEARANCE leaves in
      // pinSmdGap would still be listed when PIN_PIN_GAP is checked.
      SetUp();
      // Has to follow SetUp, which starts the design afresh, and come before apply, because the
      // VIASTYLE row fails unless a via style V1 exists.
      addPadStyle("V1", viaDef);
      EXPECT_EQ(apply(context, c.key, c.value), 0) << c.key;
      EXPECT_EQ(changedFields(rules), c.inNet) << c.key;
    }
  }
}

TEST_F(RuleAttributeTest, EveryKeyInTheClassPairContext) {
  for (const KeyCase& c : keyCases) {
    SetUp();
    // No via style exists, so a VIASTYLE that were applied here would fail.
    EXPECT_EQ(apply(RuleContext::ClassPair, c.key, c.value), 0) << c.key;
    // For net-only keys this is "", while the status above is still 0: a key in the wrong context
    // is ignored, not refused.
    EXPECT_EQ(changedFields(rules), c.inPair) << c.key;
  }
  // Ignoring a key is silent, whereas the via style reader logs a message before it fails.
  EXPECT_EQ(takeLogCapture(), "");
}

TEST_F(RuleAttributeTest, GlobalContextTakesOnlyWidthAndBoardEdgeClearance) {
  for (const KeyCase& c : keyCases) {
    SetUp();
    // Null rules and a null name are allowed here because the global branch returns before the
    // target is looked at.
    EXPECT_EQ(applyRuleAttribute(RuleContext::Global, RuleTarget{nullptr, nullptr}, c.key, c.value),
              0)
        << c.key;
    bool isWidth = std::strcmp(c.key, "WIDTH") == 0;
    bool isEdge = std::strcmp(c.key, "BOARDEDGECLEARANCE") == 0;
    // -1 is the unset value that SetUp restores. Keys such as CLEARANCE and PRIORITY lack the
    // InGlobal bit and must leave it alone.
    EXPECT_EQ(design().designWidth, isWidth ? 12.5f : -1.0f) << c.key;
    EXPECT_EQ(design().boardEdgeClearance, isEdge ? 3.0f : -1.0f) << c.key;
  }
}

TEST_F(RuleAttributeTest, KeysIgnoreLetterCaseExceptTheNetLengthKeys) {
  EXPECT_EQ(apply(RuleContext::Net, "width", "3"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "Pin_Pin_Gap", "4"), 0);
  // The two net length keys are matched in exact letter case, so these spellings find no row. That
  // counts as an unknown key: status 0 and no change.
  EXPECT_EQ(apply(RuleContext::Net, "minnetlength", "100"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "MAXNETLENGTH", "200"), 0);
  EXPECT_EQ(changedFields(rules), "width=3 pinPinGap=4");
}

TEST_F(RuleAttributeTest, GapKeyPrevailsOverCombinedClearanceInEitherOrder) {
  // The 8 is no longer -1, so the combined key passes over pinPinGap and fills just the other two
  // fields with 10.
  EXPECT_EQ(apply(RuleContext::Net, "PIN_PIN_GAP", "8"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "PADTOPADCLEARANCE", "10"), 0);
  EXPECT_EQ(changedFields(rules), "pinPinGap=8 pinSmdGap=10 smdSmdGap=10");

  // In the other order the combined key fills all three fields with 10, then the gap key, which
  // stores without looking, replaces its own with 8.
  rules = unsetRules();
  EXPECT_EQ(apply(RuleContext::Net, "PADTOPADCLEARANCE", "10"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "PIN_PIN_GAP", "8"), 0);
  EXPECT_EQ(changedFields(rules), "pinPinGap=8 pinSmdGap=10 smdSmdGap=10");
}

TEST_F(RuleAttributeTest, CombinedClearanceFillsOnlyExactlyMinusOne) {
  // Neither 0 nor -2 is the unset mark, so both count as values already given, even though one is
  // negative.
  rules.pinWireGap = 0.0f;
  rules.smdWireGap = -2.0f;
  EXPECT_EQ(apply(RuleContext::ClassPair, "PADTOLINECLEARANCE", "5"), 0);
  EXPECT_EQ(rules.pinWireGap, 0.0f);
  EXPECT_EQ(rules.smdWireGap, -2.0f);
  // A second combined key does not overwrite the first one either.
  EXPECT_EQ(apply(RuleContext::ClassPair, "VIATOVIACLEARANCE", "5"), 0);
  // After the first key the gap holds 5, so the 9 finds nothing to fill; between two combined keys
  // the first one wins.
  EXPECT_EQ(apply(RuleContext::ClassPair, "VIATOVIACLEARANCE", "9"), 0);
  EXPECT_EQ(rules.viaViaGap, 5.0f);
}

TEST_F(RuleAttributeTest, LengthKeysPrevailOverNetLengthKeysInEitherOrder) {
  // The 100 fills the unset field and 200 overwrites it. For the maximum, 400 is stored first and
  // the later 300 finds the field taken.
  EXPECT_EQ(apply(RuleContext::Net, "MinNetLength", "100"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "LENGTH_MIN", "200"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "LENGTH_MAX", "400"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "MaxNetLength", "300"), 0);
  EXPECT_EQ(changedFields(rules), "minLength=200 maxLength=400");

  rules = unsetRules();
  EXPECT_EQ(apply(RuleContext::Net, "LENGTH_MIN", "200"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "MinNetLength", "100"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "MaxNetLength", "300"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "LENGTH_MAX", "400"), 0);
  EXPECT_EQ(changedFields(rules), "minLength=200 maxLength=400");

  // The first net length stands against a later one.
  rules = unsetRules();
  EXPECT_EQ(apply(RuleContext::Net, "MinNetLength", "100"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "MinNetLength", "150"), 0);
  EXPECT_EQ(changedFields(rules), "minLength=100");
}

// Keys that are not fill-only store whatever comes last. PRIORITY goes from 2 down to 1 to show
// that it is the last value that counts, not the largest.
TEST_F(RuleAttributeTest, OverwritingKeysTakeTheLastValue) {
  EXPECT_EQ(apply(RuleContext::Net, "WIDTH", "5"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "WIDTH", "7"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "PRIORITY", "2"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "PRIORITY", "1"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "USE_LAYERS", "Top"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "USE_LAYERS", "Bottom"), 0);
  EXPECT_EQ(changedFields(rules), "width=7 priority=1 useLayers=Bottom");
}

TEST_F(RuleAttributeTest, TextValueIsAnOwnedCopy) {
  char value[] = "Inner1";
  EXPECT_EQ(apply(RuleContext::Net, "REORDER", value), 0);
  // If only the pointer were kept, the text would now read "Xnner1". The copy matters because
  // readAttrItem passes the characters of a local string that is gone when it returns.
  value[0] = 'X';
  ASSERT_NE(rules.reorder, nullptr);
  EXPECT_STREQ(rules.reorder, "Inner1");
}

struct FlagCase {
  const char* key;
  const char* value;
  int32_t RuleSet::*field;
  // The value after the pair, which is the fresh one when the word is not recognised.
  int32_t expected;
};

// Each reader knows only the words for one direction. RIPUP "off" matches none of "no", "0" and
// "false" and leaves noRipup at 0; TJUNCTIONS "no" stores its row's flag value 0 over the fresh 1;
// NOAUTOROUTE never looks at its value, so even "false" sets it.
TEST_F(RuleAttributeTest, FlagReaders) {
  const FlagCase cases[] = {
      {"RIPUP", "yes", &RuleSet::noRipup, 0},
      {"RIPUP", "no", &RuleSet::noRipup, 1},
      {"RIPUP", "NO", &RuleSet::noRipup, 1},
      {"RIPUP", "0", &RuleSet::noRipup, 1},
      {"RIPUP", "false", &RuleSet::noRipup, 1},
      {"RIPUP", "False", &RuleSet::noRipup, 1},
      {"RIPUP", "off", &RuleSet::noRipup, 0},
      {"NOAUTOROUTE", "false", &RuleSet::noAutoroute, 1},
      {"NOAUTOROUTE", "no", &RuleSet::noAutoroute, 1},
      {"TJUNCTIONS", "yes", &RuleSet::tJunctions, 1},
      {"TJUNCTIONS", "no", &RuleSet::tJunctions, 0},
      {"TJUNCTIONS", "FALSE", &RuleSet::tJunctions, 0},
      {"TJUNCTIONS", "0", &RuleSet::tJunctions, 0},
      {"PARAL_NOISE_CHECKS", "yes", &RuleSet::paralNoiseChecks, 1},
      {"PARAL_NOISE_CHECKS", "True", &RuleSet::paralNoiseChecks, 1},
      {"PARAL_NOISE_CHECKS", "1", &RuleSet::paralNoiseChecks, 1},
      {"PARAL_NOISE_CHECKS", "on", &RuleSet::paralNoiseChecks, 0},
      {"PARAL_NOISE_CHECKS", "no", &RuleSet::paralNoiseChecks, 0},
  };
  for (const FlagCase& c : cases) {
    // A flag once moved is not moved back by any value, so every case needs its own fresh record.
    rules = unsetRules();
    EXPECT_EQ(apply(RuleContext::Net, c.key, c.value), 0);
    EXPECT_EQ(rules.*c.field, c.expected) << c.key << " " << c.value;
  }
}

// The opposite word is simply not recognised by the reader, so the first effective value stays
// whatever follows it.
TEST_F(RuleAttributeTest, FlagsDoNotGoBack) {
  EXPECT_EQ(apply(RuleContext::Net, "TJUNCTIONS", "no"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "TJUNCTIONS", "yes"), 0);
  EXPECT_EQ(rules.tJunctions, 0);
  EXPECT_EQ(apply(RuleContext::Net, "TANDEM_SEG_CHECKS", "yes"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "TANDEM_SEG_CHECKS", "no"), 0);
  EXPECT_EQ(rules.tandemSegChecks, 1);
  EXPECT_EQ(apply(RuleContext::Net, "RIPUP", "no"), 0);
  EXPECT_EQ(apply(RuleContext::Net, "RIPUP", "yes"), 0);
  EXPECT_EQ(rules.noRipup, 1);
}

struct IntegerCase {
  const char* value;
  int32_t expected;
};

// Digits are taken up to the first other character: "12.7" gives 12, and "-" has none and gives 0.
// The last row is the one magnitude beyond 31 bits that is accepted, and only with its minus sign.
TEST_F(RuleAttributeTest, IntegerValues) {
  const IntegerCase cases[] = {
      {"-5", -5},
      {"+12", 12},
      {" \t42", 42},
      {"12.7", 12},
      {"7abc", 7},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(apply(RuleContext::Net, "MAXVIAS", c.value), 0);
    // No reset is needed between cases, since MAXVIAS overwrites. The 0 expected for "abc" after
    // the 7 shows that 0 is really stored and not skipped.
    EXPECT_EQ(rules.maxVias, c.expected) << "'" << c.value << "'";
  }
}

// 2147483648 fails although its negative fits. 4294967296 would turn into 0 if it were merely cut
// to 32 bits, and the long rows of nines exceed even 64 bits, which the reader meets by holding
// the magnitude just past its limit.
TEST_F(RuleAttributeTest, IntegerValuesBeyond32BitsFail) {
  for (const char* value : {"2147483648", "-2147483649", "99999999999999999999",
                            "-99999999999999999999", "4294967296"}) {
    // A value other than the unset one, to show that a failed read leaves the field as it was.
    rules.maxVias = 3;
    // Makes sure that the reason compared below comes from this value and not from the case
    // before.
    clearReadFailure();
    EXPECT_EQ(apply(RuleContext::Net, "MAXVIAS", value), 1) << value;
    EXPECT_EQ(rules.maxVias, 3) << value;
    // The message carries at most 40 characters of the value; the ones used here are shorter and
    // appear whole.
    EXPECT_EQ(readFailureReason(), std::string("the number \"") + value + "\" is out of range");
  }
}

// A text without a number reads as 0, and 0 counts as set, because unset means exactly -1.
TEST_F(RuleAttributeTest, UnitValueWithoutNumberIsZeroNotUnset) {
  EXPECT_EQ(apply(RuleContext::Net, "CLEARANCE", "abc"), 0);
  EXPECT_EQ(rules.clearance, 0.0f);
}

struct UnitCase {
  const char* units;
  const char* value;
  // Compared for exact equality, so it has to be worked out with the same steps and rounding as
  // the conversion: a float number, scaled in double, then rounded to float.
  float expected;
};

// Unit suffixes are matched in lower case at the end of the text. In a mm design "10MIL" therefore
// stays 10, while "3min" ends in "in" and gives 3 * 25.4. The design's own unit name may be in any
// case, as "Mil" shows.
TEST(RuleAttributeUnits, LengthsAreConvertedIntoDesignUnits) {
  const UnitCase cases[] = {
      {"mil", "10", 10.0f},
      {"mil", "10mil", 10.0f},
      {"mil", "1in", 1000.0f},
      {"mil", "10MIL", 10.0f},
      {"mil", "25.4mm", static_cast<float>(double{25.4f} / 0.0254)},
      {"mm", "10mil", static_cast<float>(10 * 0.0254)},
      {"mm", "10MIL", 10.0f},
      {"mm", "0.5in", static_cast<float>(0.5 * 25.4)},
      {"mm", "3min", static_cast<float>(3 * 25.4)},
      {"mm", "2.5", 2.5f},
      {"in", "1000mil", 1.0f},
      {"in", "25.4mm", static_cast<float>(double{25.4f} / 25.4)},
      {"in", "0.25", 0.25f},
      {"Mil", "2in", 2000.0f},
  };
  for (const UnitCase& c : cases) {
    startFresh();
    design().designUnits = copyString(c.units);
    // A new record per case is required: VIATOLINECLEARANCE fills viaWireGap only while it is
    // unset, so a shared record would keep the first case's value.
    RuleSet rules = unsetRules();
    EXPECT_EQ(applyRuleAttribute(RuleContext::Net, RuleTarget{&rules, "N"}, "WIDTH", c.value), 0);
    EXPECT_EQ(rules.width, c.expected) << c.units << " " << c.value;
    // The combined keys and the design-wide values read lengths alike.
    EXPECT_EQ(applyRuleAttribute(RuleContext::ClassPair, RuleTarget{&rules, nullptr},
                                 "VIATOLINECLEARANCE", c.value),
              0);
    EXPECT_EQ(rules.viaWireGap, c.expected) << c.units << " " << c.value;
    EXPECT_EQ(applyRuleAttribute(RuleContext::Global, RuleTarget{nullptr, nullptr},
                                 "BOARDEDGECLEARANCE", c.value),
              0);
    EXPECT_EQ(design().boardEdgeClearance, c.expected) << c.units << " " << c.value;
  }
}

TEST(RuleAttributeUnits, LengthWithUnitFailsWhenDesignUnitsAreUnknown) {
  // Unlike the other tests this one sets no design units, so there is nothing to convert the inch
  // into.
  startFresh();
  RuleSet rules = unsetRules();
  EXPECT_NE(applyRuleAttribute(RuleContext::Net, RuleTarget{&rules, "N"}, "WIDTH", "1in"), 0);
  EXPECT_NE(applyRuleAttribute(RuleContext::Global, RuleTarget{nullptr, nullptr}, "WIDTH", "1in"),
            0);
}

TEST_F(RuleAttributeTest, ViaStyleMatchesViaStylesByExactName) {
  PadStyle* pad = addPadStyle("S1", padDef);
  PadStyle* via = addPadStyle("S1", viaDef);
  // Two separate records are needed, or the pointer comparison below could not tell which kind of
  // style was found.
  ASSERT_NE(pad, via);
  EXPECT_EQ(apply(RuleContext::Net, "VIASTYLE", "S1"), 0);
  EXPECT_EQ(rules.viaStyle, via);
  EXPECT_EQ(takeLogCapture(), "");
}

struct StyleFailure {
  RuleContext context;
  const char* value;
  // The wording says "net" for a net class too, since the message is given just the target's name
  // and the value.
  const char* log;
};

// Three ways to miss: a style of that name defined only as a pad style, a name that differs in
// letter case, and a name that does not exist at all.
TEST_F(RuleAttributeTest, ViaStyleNamingNoViaStyleFails) {
  addPadStyle("PADONLY", padDef);
  addPadStyle("V1", viaDef);
  const StyleFailure cases[] = {
      {RuleContext::Net, "PADONLY",
       "# ERROR: net N1's VIASTYLE attribute references unknown style: PADONLY.\n"},
      {RuleContext::Net, "v1",
       "# ERROR: net N1's VIASTYLE attribute references unknown style: v1.\n"},
      {RuleContext::NetClass, "NONE",
       "# ERROR: net N1's VIASTYLE attribute references unknown style: NONE.\n"},
  };
  for (const StyleFailure& c : cases) {
    rules = unsetRules();
    EXPECT_NE(apply(c.context, "VIASTYLE", c.value), 0) << c.value;
    EXPECT_EQ(rules.viaStyle, nullptr);
    // Taking the log also empties it, so each case is compared with its own single message.
    EXPECT_EQ(takeLogCapture(), c.log);
  }
}

// Reading whole attr items from the token reader, right after "attr".
class AttrItemTest : public ::testing::Test {
 protected:
  // The text starts right behind the keyword attr, where readAttrItem expects to take over. It
  // must be called before readItem, as it also gives the record its fresh values.
  void read(const char* text, const char* units = "mil") {
    startReading(text, units);
    rules = unsetRules();
  }
  int readItem(RuleContext context = RuleContext::Net) {
    return readAttrItem(context, RuleTarget{&rules, "N1"});
  }
  RuleSet rules;
};

TEST_F(AttrItemTest, KeyAndValueClosedByParenthesis) {
  read("WIDTH 10) after");
  EXPECT_EQ(readItem(), 0);
  EXPECT_EQ(changedFields(rules), "width=10");
  // The next word shows that the item was consumed through its closing parenthesis and not a token
  // further.
  EXPECT_EQ(nextWord(), "after");
}

TEST_F(AttrItemTest, NestedItemsAfterTheValueAreSkipped) {
  // The parentheses within the quoted "(Default)" belong to the text and must not count as a
  // group, or the skipping would stop at the wrong place.
  read("USE_LAYERS \"Top Bottom\" (textStyleRef \"(Default)\") (isVisible (x y)) ) after");
  EXPECT_EQ(readItem(), 0);
  EXPECT_EQ(changedFields(rules), "useLayers=Top Bottom");
  EXPECT_EQ(nextWord(), "after");
}

TEST_F(AttrItemTest, ItemSpreadOverLines) {
  read("CLEARANCE\n12.5\n(pt 1 2)\n)\nafter");
  EXPECT_EQ(readItem(RuleContext::ClassPair), 0);
  EXPECT_EQ(changedFields(rules), "clearance=12.5");
  EXPECT_EQ(nextWord(), "after");
}

// The value token is "(" itself. It is applied as text, put back, and then met again as the start
// of a group, so (a (b) c) is skipped whole and the last ")" closes the item. For WIDTH the same
// "(" holds no number and reads as 0.
TEST_F(AttrItemTest, ValueThatOpensAGroupIsAppliedAsParenthesis) {
  read("USE_LAYERS (a (b) c)) after");
  EXPECT_EQ(readItem(), 0);
  EXPECT_EQ(changedFields(rules), "useLayers=(");
  EXPECT_EQ(nextWord(), "after");

  read("WIDTH (a b)) after");
  EXPECT_EQ(readItem(), 0);
  EXPECT_EQ(changedFields(rules), "width=0");
  EXPECT_EQ(nextWord(), "after");
}

// Here applying the value fails, so the group is never skipped and the reading position is left
// inside the item.
TEST_F(AttrItemTest, ViaStyleThatOpensAGroupFails) {
  read("VIASTYLE (a)) after");
  EXPECT_NE(readItem(), 0);
  EXPECT_EQ(takeLogCapture(),
            "# ERROR: net N1's VIASTYLE attribute references unknown style: (.\n");
}

TEST_F(AttrItemTest, UnknownKeyIsReadAndIgnored) {
  read("SOMETHING_ELSE 5 (x)) after");
  EXPECT_EQ(readItem(), 0);
  EXPECT_EQ(changedFields(rules), "");
  EXPECT_EQ(nextWord(), "after");
}

// The context is checked before the value is used, so the name is never looked up and cannot fail.
TEST_F(AttrItemTest, ClassPairIgnoresNetOnlyKeysWithoutFailing) {
  read("VIASTYLE nowhere) after");
  EXPECT_EQ(readItem(RuleContext::ClassPair), 0);
  EXPECT_EQ(changedFields(rules), "");
  EXPECT_EQ(nextWord(), "after");
}

// The pair is applied before the rest of the item is read. "WIDTH 10" therefore fails for its
// missing parenthesis with the width already stored, so a failed status does not mean an untouched
// record.
TEST_F(AttrItemTest, BrokenItemsFail) {
  const char* cases[] = {
      "",                 // no key
      "WIDTH",            // no value
      "WIDTH 10",         // no closing parenthesis
      "WIDTH 10 mil)",    // a unit token is not part of the value
      "WIDTH 10 (x) y)",  // something other than ")" after the nested items
      "WIDTH 10 (x (y)",  // input ends inside a nested item
      "WIDTH (x",         // input ends inside the value's group
  };
  for (const char* text : cases) {
    read(text);
    EXPECT_NE(readItem(), 0) << "'" << text << "'";
  }
}

// The integer reader checks only that the value fits 32 bits; a negative count passes through as
// it is.
TEST_F(AttrItemTest, MaxViasNegativeIsStored) {
  read("MAXVIAS -5)");
  EXPECT_EQ(readItem(), 0);
  EXPECT_EQ(rules.maxVias, -5);
}

// The keyword is matched in any letter case, so ATTR is read like attr, but its CLEARANCE has no
// global meaning and is dropped. The unknown item is skipped with its nested group.
TEST(GlobalAttrs, SetsDesignWidthAndBoardEdgeClearance) {
  startReading(
      "(attr WIDTH 12) (attr BOARDEDGECLEARANCE 5mil (isVisible True)) (other (x) y)"
      " (ATTR CLEARANCE 3) (attr PRIORITY 2)) after");
  EXPECT_EQ(readGlobalAttrs(), 0);
  EXPECT_EQ(design().designWidth, 12.0f);
  EXPECT_EQ(design().boardEdgeClearance, 5.0f);
  EXPECT_EQ(nextWord(), "after");
}

TEST(GlobalAttrs, LastValueStandsAndUnitsAreConverted) {
  // Holds two lists one after the other, and each call below consumes one through its own ")". In
  // the first, 1in replaces 10mil and becomes 25.4 in the mm design.
  startReading("(attr WIDTH 10mil) (attr WIDTH 1in)) (attr BOARDEDGECLEARANCE 2mm))", "mm");
  EXPECT_EQ(readGlobalAttrs(), 0);
  EXPECT_EQ(readGlobalAttrs(), 0);
  EXPECT_EQ(design().designWidth, static_cast<float>(1 * 25.4));
  EXPECT_EQ(design().boardEdgeClearance, 2.0f);
}

TEST(GlobalAttrs, NothingSetLeavesBothUnset) {
  // A lone closing parenthesis is an empty list, which is valid.
  startReading(")");
  EXPECT_EQ(readGlobalAttrs(), 0);
  EXPECT_EQ(design().designWidth, -1.0f);
  EXPECT_EQ(design().boardEdgeClearance, -1.0f);
}

// In "(attr WIDTH)" the parenthesis is taken as the value, so the item fails because the input
// ends before another one closes it.
TEST(GlobalAttrs, BrokenItemsFail) {
  const char* cases[] = {
      "", "(attr WIDTH 12) stray", "(attr WIDTH 12)", "(attr WIDTH)", "(", "(other (x)",
  };
  for (const char* text : cases) {
    startReading(text);
    EXPECT_NE(readGlobalAttrs(), 0) << "'" << text << "'";
  }
}

}  // namespace
