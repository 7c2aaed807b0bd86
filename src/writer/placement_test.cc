/*
 * Checks the placement writer at three levels: the value formatters through tables, the attribute
 * walks on a bare instance, and the whole section on a small design. Tests build the global design
 * with startFresh, setUnits, newImage and placedInst, run a writer on testText() and compare what
 * takeTestText() returns with exact text. The units must be set before the writer runs, because
 * they steer decimals, conversion and rounding. Attributes, images and instances added later stand
 * earlier in their lists, so expected text often runs opposite to the order of the calls.
 */
#include "writer/placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/netlist.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/units.h"
#include "support/testing.h"
#include "writer/output.h"

namespace {

using Text = std::optional<std::string>;

void setUnits(const char* units) { design().designUnits = copyString(units); }

// Attributes stand newest first, like the reader leaves them.
void addAttr(CompInst* inst, const char* name, const char* value) {
  AttrEntry* entry = newRecord<AttrEntry>();
  entry->name = copyString(name);
  entry->value = copyString(value);
  entry->next = inst->attrs;
  inst->attrs = entry;
}

// Fills the fields that writePlaceEntry needs for a full place line. Both the placed flag and a
// location are required there; with either one absent the coordinates would be left out.
CompInst* placedInst(const char* name, Image* image, float x, float y, float rotation,
                     bool flipped = false) {
  CompInst* inst = newCompInst(name);
  inst->image = image;
  inst->placed = 1;
  inst->flipped = flipped ? 1 : 0;
  inst->location = newRecord<Point>();
  inst->location->x = x;
  inst->location->y = y;
  inst->rotation = rotation;
  return inst;
}

// An expected nullopt means that the value yields no line, which is not the same as an empty
// string.
struct TextCase {
  const char* value;
  Text expected;
};

// The units are set to mil here; of the formatters, only ruleValueText depends on them, and its
// test sets them again for each row.
class FormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    setUnits("mil");
  }
};

TEST_F(FormatterTest, SideName) {
  // The values cover prefixes in mixed case. "fron" is shorter than the prefix it resembles and,
  // like the empty text, matches nothing.
  const TextCase cases[] = {
      {nullptr, std::nullopt}, {"Top", "front"},   {"topside", "front"},   {"UPPER", "front"},
      {"front", "front"},      {"Bottom", "back"}, {"BACK", "back"},       {"Both sides", "both"},
      {"left", std::nullopt},  {"", std::nullopt}, {"fron", std::nullopt},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(sideName(c.value), c.expected) << (c.value ? c.value : "(null)");
  }
}

TEST_F(FormatterTest, OnOff) {
  struct Case {
    const char* value;
    int expected;
  };
  // "oops" guards the rule that an "o" alone does not mean off, and the empty text stands for a
  // key given without a value, which counts as on.
  const Case cases[] = {
      {nullptr, 1}, {"no", 0}, {"false", 0}, {"off", 0}, {"0", 0},    {"No", 0},   {"OFF", 0},
      {"yes", 1},   {"on", 1}, {"", 1},      {"1", 1},   {"oops", 1}, {"true", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(onOff(c.value), c.expected) << (c.value ? c.value : "(null)");
  }
}

TEST_F(FormatterTest, OrientationList) {
  // Several rows depend on the order of the words: "90 h" and "90 -1" end with the later word's
  // result, while "45 h" fails at its first word. Blank text fails because no angle was collected,
  // whereas "x" is a word and reads as 0.
  const TextCase cases[] = {
      {nullptr, std::nullopt},
      {"0 90 180 270", "0 90 180 270"},
      {"180 180 180 270", "180 180 180 270"},  // exactly 15 characters
      {"180 180 180 270 0", std::nullopt},
      {"90 h", "horizontal"},
      {"Horizontal", "horizontal"},
      {"90 V", "vertical"},
      {"45", std::nullopt},
      {"45 h", std::nullopt},
      {"-1", "-1"},
      {"90 -1", "-1"},
      {"  90   180  ", "90 180"},
      {"90deg", "90"},
      {"x", "0"},
      {"360", std::nullopt},
      {"-90", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(orientationList(c.value), c.expected) << (c.value ? c.value : "(null)");
  }
}

struct RuleValueCase {
  const char* units;
  const char* value;
  Text expected;
};

TEST_F(FormatterTest, RuleValueText) {
  // The rows tie conversion to decimals: 0.5 mm is 19.685 mil and prints as 19.7, and 10 mil is
  // 0.254 mm and prints as 0.25. An unknown unit word such as furlong leaves the number
  // unconverted. The long 1e30 result is the exact value of the nearest float, printed in full.
  const RuleValueCase cases[] = {
      {"mil", nullptr, std::nullopt},
      {"mil", "10", "10.0"},
      {"mil", "0.5 mm", "19.7"},  // 0.5 / 0.0254
      {"mil", "2 in", "2000.0"},
      {"mil", "3 MIL", "3.0"},
      {"mil", "5 furlong", "5.0"},
      {"mil", "10mil", "10.0"},  // the leading number of the word
      {"mil", "0.15", "0.2"},    // held as a 32-bit float before formatting
      {"mil", "-1", "-1"},
      {"mil", "-1.0", std::nullopt},
      {"mil", "0", std::nullopt},
      {"mil", "-2", std::nullopt},
      {"mil", "abc", std::nullopt},
      {"mil", "", std::nullopt},
      {"mil", "  ", std::nullopt},
      {"mil", "1e30", "1000000015047466219876688855040.0"},
      {"MM", "10", "10.00"},
      {"mm", "10 mil", "0.25"},
      {"in", "1", "1.0000"},
      {"in", "5 mil", "0.0050"},
  };
  for (const RuleValueCase& c : cases) {
    setUnits(c.units);
    EXPECT_EQ(ruleValueText(testText(), c.value), c.expected)
        << c.units << " " << (c.value ? c.value : "(null)");
  }
}

TEST_F(FormatterTest, PowerText) {
  // A point in the number asks for four decimals, even with a unit attached as in "2.5W". 16777217
  // is 2^24 + 1, which a 32-bit float cannot hold, so it comes out as 16777216.
  const TextCase cases[] = {
      {nullptr, std::nullopt}, {"2", "2"},
      {"0.25", "0.2500"},      {"2.5W", "2.5000"},
      {"1.5 watts", "1.5000"}, {"-1", "-1"},
      {"-1.0", "-1"},          {"0", std::nullopt},
      {"-3", std::nullopt},    {"abc", std::nullopt},
      {"", std::nullopt},      {"16777217", "16777216"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(powerText(testText(), c.value), c.expected) << (c.value ? c.value : "(null)");
  }
}

TEST_F(FormatterTest, ComponentTypeName) {
  // "larger" against "DISC" shows the difference between the names matched whole and those matched
  // by prefix.
  const TextCase cases[] = {
      {nullptr, std::nullopt},  {"Large", "large"},         {"SMALL", "small"},
      {"larger", std::nullopt}, {"discrete", "discrete"},   {"DISC", "discrete"},
      {"cap", "capacitor"},     {"Capacitor", "capacitor"}, {"resistor", std::nullopt},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(componentTypeName(c.value), c.expected) << (c.value ? c.value : "(null)");
  }
}

class PlacementSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    setUnits("mil");
  }
};

TEST_F(PlacementSectionTest, GroupsInstancesByImageInListOrder) {
  Image* so8 = newImage("SO8", nullptr, nullptr);
  Image* dip = newImage("DIP 14", nullptr, nullptr);
  // No instance uses this image, yet its empty component is expected in the output, and first,
  // because it was added last.
  newImage("UNUSED", nullptr, nullptr);
  // The rotations cover sign and truncation: 90 on the back becomes -90, 45.7 becomes 45, and -0.5
  // becomes a plain 0 on either side, never "-0", since the result is an integer.
  placedInst("U1", so8, 100, 200, 90, true);
  placedInst("U2", dip, -10.5f, 0, 45.7f);
  placedInst("U3", so8, 0, 0, -0.5f);
  placedInst("U4", so8, 1, 2, -0.5f, true);
  EXPECT_EQ(writePlacementSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (placement \n"
            "  (component UNUSED\n"
            "  )\n"
            "  (component \"DIP 14\"\n"
            "   (place U2 -10.5 0 front 45 \n"
            "   )\n"
            "  )\n"
            "  (component SO8\n"
            "   (place U4 1 2 back 0 \n"
            "   )\n"
            "   (place U3 0 0 front 0 \n"
            "   )\n"
            "   (place U1 100 200 back -90 \n"
            "   )\n"
            "  )\n"
            " )\n");
  EXPECT_EQ(takeLogCapture(), "# Writing placement section.\n");
}

// The router counts in whole steps of the resolution (0.01 mil here, 0.001
// mm): a place is written on the nearest step, a half step up.
TEST_F(PlacementSectionTest, PlacesAreRoundedToTheResolution) {
  // In mil, 1000.456 is 100045.6 steps and goes to 100046, so 1000.46; 99.994 is 9999.4 steps and
  // goes down to 99.99. A half step goes up for negative values too: -1.0015 mm is -1001.5 steps
  // and becomes -1001, so -1.001. The unknown unit furlong has no step, and its values stay as
  // they are.
  struct Case {
    const char* units;
    float x;
    float y;
    const char* line;
  } cases[] = {
      {"mil", 1000.456f, -20.005f, "   (place U1 1000.46 -20 front 0 \n"},
      {"mil", 0.005f, 99.994f, "   (place U1 0.01 99.99 front 0 \n"},
      {"mm", 1.0005f, -1.0015f, "   (place U1 1.001 -1.001 front 0 \n"},
      {"furlong", 1.23456f, 0.001f, "   (place U1 1.23456 0.001 front 0 \n"},
  };
  for (const Case& c : cases) {
    // Without a fresh start the image and instance of the row before would show up in this row's
    // section.
    startFresh();
    setUnits(c.units);
    placedInst("U1", newImage("IMG", nullptr, nullptr), c.x, c.y, 0);
    writePlacementSection(testText());
    EXPECT_EQ(takeTestText(),
              std::string(" (placement \n  (component IMG\n") + c.line + "   )\n  )\n )\n")
        << c.units << " " << c.x << " " << c.y;
  }
}

TEST_F(PlacementSectionTest, PlaceEntryCarriesRulesPropertiesAndLock) {
  Image* image = newImage("(R0805)", nullptr, nullptr);
  CompInst* inst = placedInst("R 1", image, 5, 6, 180);
  // The lock line must come from this flag alone, as no LOCK_POSITION attribute is added.
  inst->fixed = 1;
  // PERMIT_SIDE ends up last in the attribute list, yet its block is expected first: rules,
  // properties and lock have a fixed order that the list does not change. The names with a blank
  // or parentheses must come out quoted.
  addAttr(inst, "PERMIT_SIDE", "Top");
  addAttr(inst, "COMPONENT_HEIGHT", "20");
  addAttr(inst, "PROPERTY_TYPE", "Small");
  EXPECT_EQ(writePlacementSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (placement \n"
            "  (component \"(R0805)\"\n"
            "   (place \"R 1\" 5 6 front 180 \n"
            "    (place_rule \n"
            "     (permit_side front)\n"
            "    )\n"
            "    (property \n"
            "     (type small)\n"
            "     (height 20.0)\n"
            "    )\n"
            "    (lock_type position)\n"
            "   )\n"
            "  )\n"
            " )\n");
}

// Works on an instance without image or location, which is enough because writePlaceRules,
// writeProperties and writeLock read just its attributes and fixed flag.
class PlaceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    setUnits("mil");
    inst = newCompInst("U1");
  }
  CompInst* inst = nullptr;
};

TEST_F(PlaceRulesTest, LinesFollowAttributeListOrder) {
  // The expected lines run from the last call back to the first. The two SPACE_PIN_PIN_FRONT
  // entries must both appear, as must the two spellings of OPPOSITE_SIDE, where the empty value
  // means on and "no" means off.
  addAttr(inst, "PERMIT_ORIENT_FRONT", "0 90 180 270");
  addAttr(inst, "opposite_side", "no");
  addAttr(inst, "SPACE_PIN_SMD_BACK", "0.5 mm");
  addAttr(inst, "PERMIT_ORIENT_BACK", "v");
  addAttr(inst, "SPACE_AREA_AREA_FRON", "12");
  addAttr(inst, "OPPOSITE_SIDE", "");
  addAttr(inst, "SPACE_PIN_PIN_FRONT", "10");
  addAttr(inst, "SPACE_PIN_PIN_FRONT", "-1");
  writePlaceRules(testText(), inst);
  EXPECT_EQ(takeTestText(),
            "    (place_rule \n"
            "     (spacing -1\n"
            "      (type pin_pin) (side front)\n"
            "     )\n"
            "     (spacing 10.0\n"
            "      (type pin_pin) (side front)\n"
            "     )\n"
            "     (opposite_side on)\n"
            "     (spacing 12.0\n"
            "      (type area_area) (side front)\n"
            "     )\n"
            "     (permit_orient vertical (side back))\n"
            "     (spacing 19.7\n"
            "      (type pin_smd) (side back)\n"
            "     )\n"
            "     (opposite_side off\n"
            "      (type large_large large_small small_small)\n"
            "     )\n"
            "     (permit_orient 0 90 180 270 (side front))\n"
            "    )\n");
}

TEST_F(PlaceRulesTest, EverySpacingKeyHasItsTypeLine) {
  // The second text of each pair is the middle of the type line, from the type across the closing
  // parenthesis to the side, so a key paired with the wrong type or side fails. The lower-case row
  // checks that case is ignored in the table lookup.
  const char* keys[][2] = {
      {"SPACE_PIN_PIN_FRONT", "pin_pin) (side front"},
      {"SPACE_PIN_PIN_BACK", "pin_pin) (side back"},
      {"SPACE_PIN_SMD_FRONT", "pin_smd) (side front"},
      {"SPACE_PIN_SMD_BACK", "pin_smd) (side back"},
      {"SPACE_PIN_AREA_FRONT", "pin_area) (side front"},
      {"SPACE_PIN_AREA_BACK", "pin_area) (side back"},
      {"SPACE_SMD_SMD_FRONT", "smd_smd) (side front"},
      {"SPACE_SMD_SMD_BACK", "smd_smd) (side back"},
      {"SPACE_SMD_AREA_FRONT", "smd_area) (side front"},
      {"SPACE_SMD_AREA_BACK", "smd_area) (side back"},
      {"space_area_area_fron", "area_area) (side front"},
      {"SPACE_AREA_AREA_BACK", "area_area) (side back"},
  };
  for (const auto& key : keys) {
    // A new instance per key keeps the block down to one spacing entry.
    CompInst* one = newCompInst("X");
    addAttr(one, key[0], "4");
    takeTestText();
    writePlaceRules(testText(), one);
    EXPECT_EQ(takeTestText(), std::string("    (place_rule \n     (spacing 4.0\n      (type ") +
                                  key[1] + ")\n     )\n    )\n")
        << key[0];
  }
}

TEST_F(PlaceRulesTest, BlockOpensEvenWhenTheValueGivesNothing) {
  // Both keys are known but neither value is usable: "left" names no side and 0 is not a positive
  // gap.
  addAttr(inst, "PERMIT_SIDE", "left");
  addAttr(inst, "SPACE_SMD_SMD_FRONT", "0");
  writePlaceRules(testText(), inst);
  EXPECT_EQ(takeTestText(), "    (place_rule \n    )\n");
}

TEST_F(PlaceRulesTest, OtherKeysOpenNoBlock) {
  // The first two keys miss a known one by a single extra letter. LOCK_POSITION is a real key, but
  // it belongs to writeLock and must not open this block.
  addAttr(inst, "SPACE_AREA_AREA_FRONT", "10");
  addAttr(inst, "PERMIT_SIDES", "top");
  addAttr(inst, "LOCK_POSITION", "yes");
  writePlaceRules(testText(), inst);
  EXPECT_EQ(takeTestText(), "");
}

TEST_F(PlaceRulesTest, PropertiesPutTheHeightLast) {
  // In the list this entry stands behind the one with 40, so it is read later and overwrites it.
  // The 99 loses whatever its place, since ComponentHeight counts only when COMPONENT_HEIGHT gives
  // no height.
  addAttr(inst, "COMPONENT_HEIGHT", "30");  // first in the input: decides
  addAttr(inst, "ComponentHeight", "99");
  addAttr(inst, "component_height", "40");
  addAttr(inst, "PROPERTY_POWER_DIS", "0.25");
  addAttr(inst, "PROPERTY_TYPE", "DISC");
  writeProperties(testText(), inst);
  EXPECT_EQ(takeTestText(),
            "    (property \n"
            "     (type discrete)\n"
            "     (power_dissipation 0.2500)\n"
            "     (height 30.0)\n"
            "    )\n");
}

TEST_F(PlaceRulesTest, ComponentHeightAloneOpensTheBlock) {
  // 2 in converts to 2000 mil, and the height alone is enough to open the block.
  addAttr(inst, "ComponentHeight", "2 in");
  writeProperties(testText(), inst);
  EXPECT_EQ(takeTestText(), "    (property \n     (height 2000.0)\n    )\n");
}

TEST_F(PlaceRulesTest, UnknownTypeStillWritesAnEmptyBlock) {
  // The known key opens the block before its value is looked up, so "resistor" leaves it empty.
  addAttr(inst, "PROPERTY_TYPE", "resistor");
  writeProperties(testText(), inst);
  EXPECT_EQ(takeTestText(), "    (property \n    )\n");
}

TEST_F(PlaceRulesTest, PowerKeyNeedsItsExactSpelling) {
  addAttr(inst, "PROPERTY_POWER_DISS", "2");
  // A height of 0 gives no text, and so it must not open the block either.
  addAttr(inst, "ComponentHeight", "0");
  writeProperties(testText(), inst);
  EXPECT_EQ(takeTestText(), "");
  // Added to the same instance: the two earlier attributes still contribute nothing, so the block
  // comes from this key alone, matched in lower case.
  addAttr(inst, "property_power_dis", "-1");
  writeProperties(testText(), inst);
  EXPECT_EQ(takeTestText(), "    (property \n     (power_dissipation -1)\n    )\n");
}

TEST_F(PlaceRulesTest, AValueBeyondTheFloatRangeStopsTheDesignFile) {
  // The reader refuses such values; one that reaches the writer all the same
  // is never written as "inf".
  for (const char* value : {"1e999", "3e38 in"}) {
    startFresh();
    setUnits("mil");
    CompInst* part = newCompInst("U1");
    // "1e999" is too large for a float as it stands. 3e38 still fits, since the limit is about
    // 3.4e38, but converting inches to mil multiplies it by 1000 and takes it beyond.
    addAttr(part, "SPACE_PIN_PIN_FRONT", value);
    writePlaceRules(testText(), part);
    EXPECT_TRUE(testText().nonFinite()) << value;
    EXPECT_EQ(takeTestText().find("inf"), std::string::npos) << value;
  }
  startFresh();
  setUnits("mil");
  CompInst* part = newCompInst("U1");
  // The same rule is checked through writeProperties, with a plain number just above the float
  // limit.
  addAttr(part, "COMPONENT_HEIGHT", "1e39");
  writeProperties(testText(), part);
  EXPECT_TRUE(testText().nonFinite());
  EXPECT_EQ(takeTestText().find("inf"), std::string::npos);
}

TEST_F(PlaceRulesTest, LockState) {
  struct Case {
    int fixed;
    const char* first;  // LOCK_POSITION values in input order; null for none
    const char* second;
    bool locked;
  };
  // With two entries, the second value decides, because it was added later and stands first in the
  // list, where writeLock stops. So "yes" then "no" is unlocked, and "off" then "on" is locked.
  const Case cases[] = {
      {1, nullptr, nullptr, true},  {1, "no", nullptr, false}, {0, "yes", nullptr, true},
      {0, nullptr, nullptr, false}, {0, "yes", "no", false},   {1, "off", "on", true},
  };
  for (const Case& c : cases) {
    CompInst* one = newCompInst("X");
    one->fixed = c.fixed;
    // An unrelated key with the value "no" must not unlock the part; the row with fixed set and no
    // LOCK_POSITION would show it.
    addAttr(one, "OTHER", "no");
    if (c.first != nullptr) addAttr(one, "LOCK_POSITION", c.first);
    if (c.second != nullptr) addAttr(one, "lock_position", c.second);
    // Drops text still waiting from before, so the comparison sees just this call's output.
    takeTestText();
    writeLock(testText(), one);
    EXPECT_EQ(takeTestText(), c.locked ? "    (lock_type position)\n" : "")
        << c.fixed << " " << (c.first ? c.first : "-") << " " << (c.second ? c.second : "-");
  }
}

}  // namespace
