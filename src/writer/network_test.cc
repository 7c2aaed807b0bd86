/*
 * Checks the text the network section writes and the lookups behind it. The tests build nets,
 * classes, layers and components in the shared design, then either call writeNetworkSection() or
 * writeRuleLines() and compare what takeTestText() returns, or ask pinMissesPlane() and
 * findNodePad() directly. The design is global state, so startFresh() has to run before each set
 * of records is built. Nets, pins, classes and class pairs come out newest first, which is why the
 * expected texts list them in reverse of the order they were added.
 */
#include "writer/network.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/classes.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/units.h"
#include "support/testing.h"
#include "writer/library.h"
#include "writer/output.h"

namespace {

// Shapes are given in input order and so end up newest first.
Shape* addShape(PadStyle* style, int16_t layer, int16_t type) {
  Shape* shape = newRecord<Shape>();
  shape->layer = layer;
  shape->type = type;
  shape->width = 10;
  shape->height = 10;
  pushShape(&style->shapes, shape);
  return shape;
}

// Flags the style as a pad style. Via tests also use it to occupy a name, because a via style that
// shares its name with a pad style is written under another one.
PadStyle* padStyle(const char* name) {
  PadStyle* style = newPadStyle(name);
  addPadStyleFlags(style, padDef | used);
  return style;
}

// A placed component U1 whose pin "A" maps to pad 1 of its pattern.
struct Placed {
  // The pointers let a test extend the same component, with a second pin or pad for instance, or
  // lend its definition and image to another instance.
  CompDef* compDef;
  PatternDef* pattern;
  PatternPad* pad;
  CompInst* inst;
};

// Builds the whole chain findNodePad() follows: component name to instance, pin name "A" to number
// 1 in the component definition, and number 1 to the pad of the pattern in the image. The pad's
// style then decides whether the pin reaches a plane.
Placed placeComponent(const char* name, PadStyle* style) {
  Placed placed{};
  placed.compDef = newCompDef("CD");
  PadPin* pin = newPadPin(placed.compDef);
  setPadPinNumber(placed.compDef, pin, 1);
  setPadPinName(placed.compDef, pin, "A");
  placed.pattern = newPatternDef("PAT");
  placed.pad = newPatternPad(placed.pattern);
  // Has to equal the number given to pin "A" above, since the number is what joins pin to pad.
  setPatternPadNumber(placed.pattern, placed.pad, 1);
  placed.pad->style = style;
  placed.inst = newCompInst(name);
  placed.inst->compDef = placed.compDef;
  // The instance needs the image as well as its own compDef; with either one absent, findNodePad()
  // returns null (see PinsThatResolveToNoPadNeverMissThePlane).
  placed.inst->image = newImage("IMG", placed.compDef, placed.pattern);
  placed.inst->placed = 1;
  return placed;
}

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    // Comes after startFresh() so that the reset cannot undo it.
    design().designUnits = copyString("mil");
  }
};

// CLK has a width of its own (8) and belongs to FAST, so it leaves FAST for CLK+rules, which
// combines its width and priority with the clearance 15 of FAST. DATA stays behind although no
// such net exists, as members are plain names.
TEST_F(NetworkTest, NetsClassesAndClassPairsOfTheNetlist) {
  Net* clk = newNet("CLK");
  addNetNode(clk, "U1", "3");
  addNetNode(clk, "U2", "5");
  clk->rules.width = 8;
  clk->rules.priority = 2;
  NetClass* fast = newNetClass("FAST");
  addClassMember(fast, "CLK");
  addClassMember(fast, "DATA");
  fast->rules.clearance = 15;
  ClassRule* pair = newClassRule();
  addRuleClass(pair, "FAST");
  // SLOW is never defined as a class and is still written. CLK+rules is listed right after FAST,
  // so the clearance of 20 towards SLOW goes on applying to CLK after its move.
  addRuleClass(pair, "SLOW");
  pair->rules.clearance = 20;

  EXPECT_EQ(writeNetworkSection(testText()), 0);
  // A net's width in a class goes into a class of the net's own, lest the
  // class's width replace it.
  EXPECT_EQ(takeTestText(),
            " (network \n"
            "  (net CLK\n"
            "   (pins  U2-5 U1-3)\n"
            "  )\n"
            "  (class FAST  DATA\n"
            "   (rule (clearance 15))\n"
            "   (rule (tjunction on))\n"
            "  )\n"
            "  (class CLK+rules  CLK\n"
            "   (circuit (priority 2))\n"
            "   (rule (clearance 15))\n"
            "   (rule (tjunction on))\n"
            "   (rule (width 8))\n"
            "  )\n"
            "  (class_class (classes  SLOW FAST CLK+rules)\n"
            "   (rule (clearance 20))\n"
            "  )\n"
            " )\n");
  // Also shows that building the extra class logs no warning.
  EXPECT_EQ(takeLogCapture(), "# Writing network section.\n");
}

// The router takes a width rule and a tjunction rule from a net entry and
// no other: a net with any other rule line, or with a width while it belongs
// to a class, gets a class of its own that holds its lines (in place of the
// same lines of its class), and keeps only its pins and its type.
TEST_F(NetworkTest, NetsWithOtherRulesGetClassesOfTheirOwn) {
  Net* plain = newNet("PLAIN");  // width alone, in no class: stays
  plain->rules.width = 6;
  Net* circuit = newNet("CIRCUIT");  // circuit lines alone: stay
  circuit->rules.priority = 3;
  circuit->rules.sourcePins = copyString("U1-1");
  Net* clear = newNet("CLEAR");  // a clearance in no class
  // The clearance moves this net's rule lines, "tjunction off" included, into CLEAR+rules.
  // noAutoroute becomes "(type fix)", which stays in the net entry because a class has no line for
  // it.
  clear->rules.clearance = 9;
  clear->rules.noAutoroute = 1;
  clear->rules.tJunctions = 0;
  // Twice+rules takes limit_vias 8 and clearance 2 from NEWER, while the net's own gap 4 and width
  // 7 replace the 5 and 3 found there.
  Net* twice = newNet("Twice");  // a gap, in two classes
  twice->rules.pinPinGap = 4;
  twice->rules.width = 7;
  NetClass* older = newNetClass("OLDER");
  // Members match nets regardless of case: "TWICE" here and "twice" below both mean the net Twice.
  // OLDER loses its one member to Twice+rules and is still written, with an empty list.
  addClassMember(older, "TWICE");
  older->rules.width = 1;
  NetClass* newer = newNetClass("NEWER");
  addClassMember(newer, "twice");
  // CIRCUIT is in a class but has neither a width nor a clearance of its own, so it remains a
  // member of NEWER and its priority and source stay in the net entry.
  addClassMember(newer, "CIRCUIT");
  newer->rules.clearance = 2;
  newer->rules.width = 3;
  newer->rules.pinPinGap = 5;
  newer->rules.maxVias = 8;
  // Twice came from both classes of this pair, yet Twice+rules is listed once, after "newer". The
  // pair keeps the spelling "newer" although the class is NEWER.
  ClassRule* both = newClassRule();
  addRuleClass(both, "OLDER");
  addRuleClass(both, "newer");
  ClassRule* neither = newClassRule();
  addRuleClass(neither, "OTHER");
  EXPECT_EQ(writeNetworkSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (network \n"
            "  (net Twice\n"
            "   (pins )\n"
            "  )\n"
            "  (net CLEAR\n"
            "   (pins )\n"
            "   (type fix)\n"
            "  )\n"
            "  (net CIRCUIT\n"
            "   (pins )\n"
            "   (circuit (priority 3))\n"
            "   (rule (tjunction on))\n"
            "   (source U1-1)\n"
            "  )\n"
            "  (net PLAIN\n"
            "   (pins )\n"
            "   (rule (tjunction on))\n"
            "   (rule (width 6))\n"
            "  )\n"
            "  (class NEWER  CIRCUIT\n"
            "   (rule (limit_vias 8))\n"
            "   (rule (clearance 2))\n"
            "   (rule (clearance 5 (type pin_pin)))\n"
            "   (rule (tjunction on))\n"
            "   (rule (width 3))\n"
            "  )\n"
            "  (class OLDER \n"
            "   (rule (tjunction on))\n"
            "   (rule (width 1))\n"
            "  )\n"
            "  (class Twice+rules  Twice\n"
            "   (rule (limit_vias 8))\n"
            "   (rule (clearance 2))\n"
            "   (rule (clearance 4 (type pin_pin)))\n"
            "   (rule (tjunction on))\n"
            "   (rule (width 7))\n"
            "  )\n"
            "  (class CLEAR+rules  CLEAR\n"
            "   (rule (clearance 9))\n"
            "   (rule (tjunction off))\n"
            "  )\n"
            "  (class_class (classes  OTHER)\n"
            "  )\n"
            "  (class_class (classes  newer Twice+rules OLDER)\n"
            "  )\n"
            " )\n");
}

// Records without content still give complete entries. The net and the class get the default
// tjunction line, the class pair gets no rule line, and names holding a space or parentheses are
// quoted.
TEST_F(NetworkTest, EmptyEntriesKeepTheirHeads) {
  newNet("N 1");
  NetClass* empty = newNetClass("(EMPTY)");
  empty->rules.noAutoroute = 1;  // a class has no line for it
  newClassRule();
  EXPECT_EQ(writeNetworkSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (network \n"
            "  (net \"N 1\"\n"
            "   (pins )\n"
            "   (rule (tjunction on))\n"
            "  )\n"
            "  (class \"(EMPTY)\" \n"
            "   (rule (tjunction on))\n"
            "  )\n"
            "  (class_class (classes )\n"
            "  )\n"
            " )\n");
}

TEST_F(NetworkTest, LongPinsListWrapsUnderTheHead) {
  Net* net = newNet("BUS");
  // Twelve references of equal width, "U21-1" down to "U10-1". The head takes 10 columns and
  // eleven references bring the line to 75; the twelfth would make it 81, so it wraps and lines up
  // under the first.
  for (int i = 10; i <= 21; ++i) addNetNode(net, ("U" + std::to_string(i)).c_str(), "1");
  writeNetworkSection(testText());
  std::string out = takeTestText();
  EXPECT_NE(out.find("   (pins  U21-1 U20-1 U19-1 U18-1 U17-1 U16-1 U15-1 U14-1 U13-1 U12-1 U11-1\n"
                     "          U10-1)\n"),
            std::string::npos)
      << out;
}

// Both placed pads have copper on layer 1 alone while the plane of GND is on layer 2, so both pins
// are exposed. The added expose and fan-out lines are more than a net entry takes, so they go into
// GND+rules.
TEST_F(NetworkTest, PinsMissingThePlaneAreExposedWithAFanoutRule) {
  Net* gnd = newNet("GND");
  addLayer("Top", 1, SignalLayerType);
  addLayer("GNDPLANE", 2, PlaneLayerType)->planeNet = gnd;
  addLayer("Bottom", 3, SignalLayerType);
  PadStyle* smd = padStyle("SMD");
  addShape(smd, 1, Rect);
  Placed u = placeComponent("U 9", smd);
  (void)u;
  Placed w = placeComponent("W(1)", smd);
  (void)w;
  addNetNode(gnd, "U 9", "a");
  // No instance has this name, so there is no pad to judge: the pin is listed under pins but not
  // exposed.
  addNetNode(gnd, "NOBODY", "1");
  addNetNode(gnd, "W(1)", "A");
  // Pins given beforehand come first on the expose line; the ones found by the writer follow in
  // the order of the pins list.
  gnd->rules.exposePins = copyString("J1-1");
  EXPECT_EQ(writeNetworkSection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (network \n"
            "  (net GND\n"
            "   (pins  \"W(1)\"-A NOBODY-1 \"U 9\"-a)\n"
            "  )\n"
            "  (class GND+rules  GND\n"
            "   (rule (power_fanout (order pin_cap_via)))\n"
            "   (rule (tjunction on))\n"
            "   (expose J1-1 \"W(1)\"-A \"U 9\"-a)\n"
            "  )\n"
            " )\n");
  // The net keeps its own rules: the pins are added to the written line only.
  EXPECT_STREQ(gnd->rules.exposePins, "J1-1");
  // The stored names are left as they are, so lookups keep finding them.
  EXPECT_NE(findCompInst("U 9"), nullptr);
}

// With no exposed pins in the rules, the pin that misses the plane makes the line by itself. The
// rules still hold null afterwards, so writing twice would not pile up pins.
TEST_F(NetworkTest, ExposedPinsMakeTheLineWhenNoneWasGiven) {
  Net* gnd = newNet("GND");
  addLayer("GNDPLANE", 2, PlaneLayerType)->planeNet = gnd;
  PadStyle* smd = padStyle("SMD");
  addShape(smd, 1, Rect);
  placeComponent("U1", smd);
  addNetNode(gnd, "U1", "A");
  writeNetworkSection(testText());
  std::string out = takeTestText();
  EXPECT_NE(out.find("   (rule (tjunction on))\n   (expose U1-A)\n  )\n"), std::string::npos)
      << out;
  EXPECT_EQ(gnd->rules.exposePins, nullptr);
}

// The pad of U1 has no shape on layer 2, but that plane belongs to GND and the pin is on SIG. A
// pin can miss the plane of its own net and no other, and GND has no pins here.
TEST_F(NetworkTest, NetWithoutPlaneNeverGetsAFanoutRule) {
  Net* sig = newNet("SIG");
  Net* gnd = newNet("GND");
  addLayer("GNDPLANE", 2, PlaneLayerType)->planeNet = gnd;
  PadStyle* smd = padStyle("SMD");
  addShape(smd, 1, Rect);
  placeComponent("U1", smd);
  addNetNode(sig, "U1", "A");
  writeNetworkSection(testText());
  std::string out = takeTestText();
  EXPECT_EQ(out.find("power_fanout"), std::string::npos) << out;
  EXPECT_EQ(sig->rules.exposePins, nullptr);
}

struct PlaneCase {
  const char* what;
  // the pad style's shapes in input order: {layer, type}
  int16_t shapes[3][2];
  // How many rows of shapes are used; the rest are zero filled and must not be added as shapes.
  int count;
  bool misses;
};

// GND has planes on layers 2 and 4 and VCC has one on 3. A shape on either GND layer is enough,
// even a degenerate one, whereas on the power pseudo layer the first shape in the list must be one
// that can be drawn.
TEST_F(NetworkTest, PinMissesPlane) {
  const PlaneCase cases[] = {
      {"shape on the plane layer", {{1, Rect}, {2, Circle}}, 2, false},
      {"shape on the plane layer, degenerate", {{2, Degenerate}}, 1, false},
      {"only a top shape", {{1, Rect}}, 1, true},
      {"no shapes", {}, 0, true},
      {"power shape", {{PowerLayerRef, Circle}}, 1, false},
      {"degenerate power shape", {{PowerLayerRef, Degenerate}}, 1, true},
      // newest first: the degenerate one given last is the first in the list
      {"first power shape degenerate",
       {{PowerLayerRef, Circle}, {PowerLayerRef, Degenerate}},
       2,
       true},
      {"first power shape usable",
       {{PowerLayerRef, Degenerate}, {PowerLayerRef, Circle}},
       2,
       false},
      {"signal pseudo layer only", {{SignalLayerRef, Circle}}, 1, true},
      {"second plane of the net", {{4, Circle}}, 1, false},
  };
  for (const PlaneCase& c : cases) {
    // Clears the nets, layers and component of the case before, which would otherwise share names
    // with the ones made here.
    startFresh();
    Net* gnd = newNet("GND");
    Net* other = newNet("VCC");
    addLayer("Top", 1, SignalLayerType);
    addLayer("GND1", 2, PlaneLayerType)->planeNet = gnd;
    addLayer("VCC1", 3, PlaneLayerType)->planeNet = other;
    addLayer("GND2", 4, PlaneLayerType)->planeNet = gnd;
    addLayer("Bottom", 5, SignalLayerType);
    PadStyle* style = padStyle("S");
    for (int i = 0; i < c.count; ++i) addShape(style, c.shapes[i][0], c.shapes[i][1]);
    placeComponent("U1", style);
    NetNode* node = addNetNode(gnd, "U1", "A");
    EXPECT_EQ(pinMissesPlane(node, gnd), c.misses) << c.what;
    // The same pin on a net without a plane layer: whatever the pad's shapes are, there is no
    // plane to miss, so the answer is false in each case.
    NetNode* elsewhere = addNetNode(newNet("SIG"), "U1", "A");
    EXPECT_FALSE(pinMissesPlane(elsewhere, findNet("SIG"))) << c.what;
  }
}

// A pad through the board whose plane shapes connect is given its first
// shape on the plane layer (writer/library.h), so it reaches the plane even
// where its own plane shape cannot be drawn.
TEST_F(NetworkTest, PadsThroughTheBoardThatConnectReachThePlane) {
  // Both conditions are needed: the plane shapes must connect and the pad must have copper from
  // top to bottom. The last three rows each drop one of the two and miss the plane.
  struct Case {
    const char* what;
    int8_t connection;
    bool bottomCopper;
    bool misses;
  } cases[] = {
      {"connecting, through the board", PlaneConnected, true, false},
      {"connecting, on top only", PlaneConnected, false, true},
      {"not connecting", PlaneNoConnect, true, true},
      {"no plane shape type", PlaneUnknown, true, true},
  };
  for (const Case& c : cases) {
    startFresh();
    Net* gnd = newNet("GND");
    addLayer("Top", 1, SignalLayerType);
    addLayer("GND1", 2, PlaneLayerType)->planeNet = gnd;
    addLayer("Bottom", 3, SignalLayerType);
    PadStyle* style = padStyle("S");
    style->planeConnection = c.connection;
    addShape(style, 1, Rect);
    // Layer 3 is the bottom layer, so together with the shape on layer 1 this makes a pad through
    // the board.
    if (c.bottomCopper) addShape(style, 3, Rect);
    // Added last and so first in the list, this shape cannot be drawn. It rules out the power
    // layer as a way to the plane and leaves the result to the through-board test.
    addShape(style, PowerLayerRef, Degenerate);
    placeComponent("U1", style);
    EXPECT_EQ(pinMissesPlane(addNetNode(gnd, "U1", "A"), gnd), c.misses) << c.what;
  }
}

// Breaks the chain from node to pad at a different link for each node. A null pad has to count as
// not missing the plane, or pins with no known pad would be exposed.
TEST_F(NetworkTest, PinsThatResolveToNoPadNeverMissThePlane) {
  Net* gnd = newNet("GND");
  addLayer("GND1", 2, PlaneLayerType)->planeNet = gnd;
  PadStyle* style = padStyle("S");
  addShape(style, 1, Rect);
  Placed placed = placeComponent("U1", style);
  // Has a component definition but no image, so there is no pattern to look in; U3 below is the
  // reverse, with an image but no definition.
  CompInst* unplaced = newCompInst("U2");
  unplaced->compDef = placed.compDef;
  CompInst* undefined = newCompInst("U3");
  undefined->image = placed.inst->image;
  PadPin* unnumbered = newPadPin(placed.compDef);
  // Pin M exists but its number, -1, leads to no pad. Pin N below has number 7, which no pad of
  // the pattern carries.
  setPadPinNumber(placed.compDef, unnumbered, -1);
  setPadPinName(placed.compDef, unnumbered, "M");
  PadPin* padless = newPadPin(placed.compDef);
  setPadPinNumber(placed.compDef, padless, 7);
  setPadPinName(placed.compDef, padless, "N");

  const char* nodes[][2] = {{"NOBODY", "A"}, {"U2", "A"}, {"U3", "A"},
                            {"U1", "Z"},     {"U1", "M"}, {"U1", "N"}};
  for (const auto& n : nodes) {
    NetNode* node = addNetNode(gnd, n[0], n[1]);
    EXPECT_EQ(findNodePad(node), nullptr) << n[0] << " " << n[1];
    EXPECT_FALSE(pinMissesPlane(node, gnd)) << n[0] << " " << n[1];
  }
  // The counterpart to the failing nodes: on the same net and layers an intact chain gives the
  // pad, and that pad does miss the plane. Lower case "u1" and "a" also show that the lookups
  // ignore case.
  NetNode* good = addNetNode(gnd, "u1", "a");
  EXPECT_EQ(findNodePad(good), placed.pad);
  EXPECT_TRUE(pinMissesPlane(good, gnd));
}

// Pin A maps first to 1 and later, as "a", to 2, and two pads carry number 2. The later record
// wins at both steps, so the result is twoAgain and not the pad numbered 1.
TEST_F(NetworkTest, FindNodePadTakesTheNewestPinAndPad) {
  PadStyle* style = padStyle("S");
  Placed placed = placeComponent("U1", style);
  PadPin* again = newPadPin(placed.compDef);  // a later map of pin A wins
  setPadPinNumber(placed.compDef, again, 2);
  setPadPinName(placed.compDef, again, "a");
  PatternPad* two = newPatternPad(placed.pattern);
  setPatternPadNumber(placed.pattern, two, 2);
  PatternPad* twoAgain = newPatternPad(placed.pattern);
  setPatternPadNumber(placed.pattern, twoAgain, 2);
  NetNode* node = addNetNode(newNet("N"), "U1", "A");
  EXPECT_EQ(findNodePad(node), twoAgain);
}

// Every field of a rule set at a value of its own.
void fillRules(RuleSet* r, PadStyle* via) {
  r->maxVias = 1;
  r->viaStyle = via;
  r->priority = 3;
  r->useLayers = copyString("Top Bottom");
  r->maxLength = 500;
  r->minLength = 100;
  r->lengthGap = 10;
  r->clearance = 6;
  // The order is that of PairLines. Values count up from 7 for areaAreaGap to 28 for drillGap, so
  // a gap written under the wrong type shows up as a wrong number. A gap inserted here shifts all
  // the values after it, and PairLines must follow.
  float* gaps[] = {&r->areaAreaGap,      &r->pinPinGap,    &r->pinSmdGap,   &r->pinViaGap,
                   &r->pinWireGap,       &r->pinAreaGap,   &r->smdSmdGap,   &r->smdViaGap,
                   &r->smdWireGap,       &r->smdAreaGap,   &r->viaViaGap,   &r->viaWireGap,
                   &r->viaAreaGap,       &r->wireWireGap,  &r->wireAreaGap, &r->smdViaSameNetGap,
                   &r->viaViaSameNetGap, &r->buriedViaGap, &r->antipadGap,  &r->padToTurnGap,
                   &r->smdToTurnGap,     &r->drillGap};
  float value = 7;
  for (float* gap : gaps) *gap = value++;
  // Off, because on is the default and would not show that the field is read.
  r->tJunctions = 0;
  r->junctionType = copyString("term_only");
  r->limitBends = 31;
  r->limitCrossing = 32;
  r->limitWay = 33.5f;
  r->maxNoise = 34;
  r->maxStagger = 35.25f;
  r->maxStub = 36;
  r->paralNoiseChecks = 1;
  r->paralNoiseGap = 37;
  r->paralNoiseThresh = 37.5f;
  r->paralNoiseWeight = 3;
  r->paralSegChecks = 1;
  r->paralSegGap = 38;
  r->paralSegLimit = 380;
  r->viaAtSmd = copyString("on");
  r->width = 40;
  r->reorder = copyString("daisy");
  // The tandem groups get a gap but no threshold, limit or weight, unlike the parallel ones, so
  // the expected text shows the gap standing in for the bound.
  r->tandemNoiseChecks = 1;
  r->tandemNoiseGap = 42;
  r->tandemSegChecks = 1;
  r->tandemSegGap = 43;
  r->exposePins = copyString("U1-1 U2-2");
  r->noAutoroute = 1;
  r->sourcePins = copyString("U3-1");
  r->loadPins = copyString("U4-1");
  r->terminatorPins = copyString("R1-1");
}

// The clearance lines, which are the same in all three contexts. The numbers are those fillRules()
// hands out: 6 for the plain clearance, then 7 to 28.
const char* const PairLines =
    "   (rule (clearance 6))\n"
    "   (rule (clearance 7 (type area_area)))\n"
    "   (rule (clearance 8 (type pin_pin)))\n"
    "   (rule (clearance 9 (type pin_smd)))\n"
    "   (rule (clearance 10 (type pin_via)))\n"
    "   (rule (clearance 11 (type pin_wire)))\n"
    "   (rule (clearance 12 (type pin_area)))\n"
    "   (rule (clearance 13 (type smd_smd)))\n"
    "   (rule (clearance 14 (type smd_via)))\n"
    "   (rule (clearance 15 (type smd_wire)))\n"
    "   (rule (clearance 16 (type smd_area)))\n"
    "   (rule (clearance 17 (type via_via)))\n"
    "   (rule (clearance 18 (type via_wire)))\n"
    "   (rule (clearance 19 (type via_area)))\n"
    "   (rule (clearance 20 (type wire_wire)))\n"
    "   (rule (clearance 21 (type wire_area)))\n"
    "   (rule (clearance 22 (type smd_via_same_net)))\n"
    "   (rule (clearance 23 (type via_via_same_net)))\n"
    "   (rule (clearance 24 (type buried_via_gap)))\n"
    "   (rule (clearance 25 (type antipad_gap)))\n"
    "   (rule (clearance 26 (type pad_to_turn_gap)))\n"
    "   (rule (clearance 27 (type smd_to_turn_gap)))\n"
    "   (rule (clearance 28 (type drill_gap)))\n";

// Puts together the expected text for a rule set filled by fillRules(). A net gets all the pieces,
// a class all but "(type fix)", and a class pair just the clearance, parallel and tandem lines.
std::string allLines(RuleContext context) {
  std::string head =
      "   (rule (limit_vias 1))\n"
      "   (circuit (use_via QRZVIA_V ))\n"
      "   (circuit (priority 3))\n"
      "   (circuit (use_layer Top Bottom))\n"
      "   (circuit (length 500 100 (gap 10)))\n";
  std::string middle =
      "   (rule (tjunction off))\n"
      "   (rule (junction_type term_only))\n"
      "   (rule (limit_bends 31))\n"
      "   (rule (limit_crossing 32))\n"
      "   (rule (limit_way 33.5))\n"
      "   (rule (max_noise 34))\n"
      "   (rule (max_stagger 35.25))\n"
      "   (rule (max_stub 36))\n";
  std::string parallel =
      "   (rule (parallel_noise off))\n"
      "   (rule (parallel_noise (gap 37) (threshold 37.5) (weight 3)))\n"
      "   (rule (parallel_segment off))\n"
      "   (rule (parallel_segment (gap 38) (limit 380)))\n";
  std::string smdWidthReorder =
      "   (rule (via_at_smd on))\n"
      "   (rule (width 40))\n"
      "   (rule (reorder daisy))\n";
  // Threshold 42 and limit 43 repeat the gaps, as fillRules() leaves those bounds unset; the unset
  // weight writes nothing.
  std::string tandem =
      "   (rule (tandem_noise off))\n"
      "   (rule (tandem_noise (gap 42) (threshold 42)))\n"
      "   (rule (tandem_segment off))\n"
      "   (rule (tandem_segment (gap 43) (limit 43)))\n";
  std::string expose = "   (expose U1-1 U2-2)\n";
  std::string fix = "   (type fix)\n";
  std::string tail =
      "   (source U3-1)\n"
      "   (load U4-1)\n"
      "   (terminator R1-1)\n";
  switch (context) {
    case RuleContext::Net:
      return head + PairLines + middle + parallel + smdWidthReorder + tandem + expose + fix + tail;
    case RuleContext::NetClass:
      return head + PairLines + middle + parallel + smdWidthReorder + tandem + expose + tail;
    default:
      return PairLines + parallel + tandem;
  }
}

TEST_F(NetworkTest, RuleLinesInTableOrderPerContext) {
  // Must exist before the lines are written: it takes the name "V", which makes the via style
  // below come out as QRZVIA_V.
  PadStyle* pad = padStyle("V");
  (void)pad;
  PadStyle* via = newPadStyle("V");
  addPadStyleFlags(via, viaDef);
  for (RuleContext context : {RuleContext::Net, RuleContext::NetClass, RuleContext::ClassPair}) {
    RuleSet rules;
    initRuleSet(&rules);
    fillRules(&rules, via);
    // Empties the buffer, so the comparison sees the lines of this context and nothing else.
    takeTestText();
    writeRuleLines(testText(), &rules, context);
    EXPECT_EQ(takeTestText(), allLines(context)) << static_cast<int>(context);
  }
}

TEST_F(NetworkTest, UnsetValuesWriteNoLines) {
  RuleSet rules;
  initRuleSet(&rules);
  writeRuleLines(testText(), &rules, RuleContext::Net);
  // The tjunction setting is the one value of a fresh rule set that writes a line, and it does so
  // for a net but not for a class pair.
  EXPECT_EQ(takeTestText(), "   (rule (tjunction on))\n");
  writeRuleLines(testText(), &rules, RuleContext::ClassPair);
  EXPECT_EQ(takeTestText(), "");

  // -1 and below are unset whatever their origin; anything above is set.
  rules.maxVias = -2;
  rules.clearance = -1.0f;
  rules.width = -3.0f;
  rules.priority = 0;
  // Lies above -1 and therefore counts as set, negative or not, just as the priority of 0 does.
  // The three values before the priority are at or below -1 and write nothing.
  rules.pinPinGap = -0.5f;
  writeRuleLines(testText(), &rules, RuleContext::Net);
  EXPECT_EQ(takeTestText(),
            "   (circuit (priority 0))\n"
            "   (rule (clearance -0.5 (type pin_pin)))\n"
            "   (rule (tjunction on))\n");
}

// One row drives the four noise and segment groups at once; -1 leaves a value unset.
struct GroupCase {
  const char* what;
  float minLength, maxLength, lengthGap;
  int32_t checks;
  float gap, bound;  // every group's gap, and its threshold or limit
  // Goes to the two noise groups; the segment groups have no weight.
  int32_t weight;
  const char* netLines;  // the pair holds the same lines but the length and tjunction lines
  // The group lines, which are the whole text for a class pair and follow netLines for a net.
  const char* pairLines;
};

// With the bound unset, threshold and limit fall back to the gap of 5, and the unset weight is
// left out.
constexpr const char* FourGroupsGap5Threshold5 =
    "   (rule (parallel_noise off))\n"
    "   (rule (parallel_noise (gap 5) (threshold 5)))\n"
    "   (rule (parallel_segment off))\n"
    "   (rule (parallel_segment (gap 5) (limit 5)))\n"
    "   (rule (tandem_noise off))\n"
    "   (rule (tandem_noise (gap 5) (threshold 5)))\n"
    "   (rule (tandem_segment off))\n"
    "   (rule (tandem_segment (gap 5) (limit 5)))\n";

// A bound of its own replaces the fallback to the gap, and a weight of 0 is written because 0 is a
// set value.
constexpr const char* FourGroupsGap5Bound200 =
    "   (rule (parallel_noise off))\n"
    "   (rule (parallel_noise (gap 5) (threshold 200) (weight 0)))\n"
    "   (rule (parallel_segment off))\n"
    "   (rule (parallel_segment (gap 5) (limit 200)))\n"
    "   (rule (tandem_noise off))\n"
    "   (rule (tandem_noise (gap 5) (threshold 200) (weight 0)))\n"
    "   (rule (tandem_segment off))\n"
    "   (rule (tandem_segment (gap 5) (limit 200)))\n";

// A length line needs a minimum or a maximum, and the absent one is written as -1: a minimum of
// 100 alone gives "(length -1 100)". A length gap alone writes nothing. A noise or segment group
// needs both its checks flag and a gap, so either one alone writes nothing either.
TEST_F(NetworkTest, LengthNoiseAndSegmentGroups) {
  const GroupCase cases[] = {
      {"min only", 100, -1, -1, 0, -1, -1, -1,
       "   (circuit (length -1 100))\n   (rule (tjunction off))\n", ""},
      {"max with gap", -1, 500, 10, 0, -1, -1, -1,
       "   (circuit (length 500 -1 (gap 10)))\n   (rule (tjunction off))\n", ""},
      {"length gap alone", -1, -1, 10, 0, -1, -1, -1, "   (rule (tjunction off))\n", ""},
      {"gap only", -1, -1, -1, 1, 5, -1, -1, "   (rule (tjunction off))\n",
       FourGroupsGap5Threshold5},
      {"bound and weight", -1, -1, -1, 1, 5, 200, 0, "   (rule (tjunction off))\n",
       FourGroupsGap5Bound200},
      {"checks without gap", -1, -1, -1, 1, -1, 200, 4, "   (rule (tjunction off))\n", ""},
      {"gap without checks", -1, -1, -1, 0, 5, 200, 4, "   (rule (tjunction off))\n", ""},
  };
  for (const GroupCase& c : cases) {
    RuleSet rules;
    initRuleSet(&rules);
    rules.minLength = c.minLength;
    rules.maxLength = c.maxLength;
    rules.lengthGap = c.lengthGap;
    rules.paralNoiseChecks = rules.paralSegChecks = rules.tandemNoiseChecks =
        rules.tandemSegChecks = c.checks;
    rules.paralNoiseGap = rules.paralSegGap = rules.tandemNoiseGap = rules.tandemSegGap = c.gap;
    rules.paralNoiseThresh = rules.paralSegLimit = rules.tandemNoiseThresh = rules.tandemSegLimit =
        c.bound;
    rules.paralNoiseWeight = rules.tandemNoiseWeight = c.weight;
    // Gives each net text a fixed "tjunction off" line ahead of the group lines.
    rules.tJunctions = 0;
    takeTestText();
    writeRuleLines(testText(), &rules, RuleContext::Net);
    EXPECT_EQ(takeTestText(), std::string(c.netLines) + c.pairLines) << c.what;
    writeRuleLines(testText(), &rules, RuleContext::ClassPair);
    EXPECT_EQ(takeTestText(), c.pairLines) << c.what;
  }
}

// A via style without copper has no padstack to name.
TEST_F(NetworkTest, ViaStyleWithoutCopperIsNoViaToUse) {
  PadStyle* via = newPadStyle("V");
  addPadStyleFlags(via, viaDef | used);
  RuleSet rules;
  initRuleSet(&rules);
  rules.viaStyle = via;
  // Has to run before the rule lines are written, since they leave out a via style it has marked.
  // The other via tests add no shapes either, but do not run it and do get their use_via line.
  EXPECT_TRUE(markPadstacksWithoutCopper());
  writeRuleLines(testText(), &rules, RuleContext::Net);
  EXPECT_EQ(takeTestText(), "   (rule (tjunction on))\n");
}

// The prefix is added when a pad style has the same name, as with "V". "VIA (small)" clashes with
// nothing and keeps its name, merely quoted for its space and parentheses.
TEST_F(NetworkTest, ViaStyleSharingAPadStyleName) {
  padStyle("V");
  PadStyle* via = newPadStyle("V");
  addPadStyleFlags(via, viaDef);
  PadStyle* plain = newPadStyle("VIA (small)");
  addPadStyleFlags(plain, viaDef);
  RuleSet rules;
  initRuleSet(&rules);
  rules.viaStyle = via;
  writeRuleLines(testText(), &rules, RuleContext::NetClass);
  EXPECT_EQ(takeTestText(),
            "   (circuit (use_via QRZVIA_V ))\n"
            "   (rule (tjunction on))\n");
  rules.viaStyle = plain;
  writeRuleLines(testText(), &rules, RuleContext::Net);
  EXPECT_EQ(takeTestText(),
            "   (circuit (use_via \"VIA (small)\" ))\n"
            "   (rule (tjunction on))\n");
}

TEST_F(NetworkTest, AttributeTextsAreWrittenWordByWordThroughTheNameRule) {
  PadStyle* smd = padStyle("SMD");
  // This component has a hyphen in its name, so "U-1-A" below must be split into U-1 and A, not U
  // and 1-A. The two parts are quoted separately, giving "U-1" in quotes and a bare A.
  placeComponent("U-1", smd);
  RuleSet rules;
  initRuleSet(&rules);
  // The double space and the tab each come out as one space, and just the word with parentheses is
  // quoted.
  rules.useLayers = copyString("Top  In(1)\tBottom");
  rules.junctionType = copyString("(x");
  // The double quote cannot stay inside a quoted name, so it becomes a single quote; this is the
  // one text here that logs a warning.
  rules.viaAtSmd = copyString("on\"");
  rules.reorder = copyString("daisy)");
  rules.exposePins = copyString("U-1-A R(2)-2");
  rules.sourcePins = copyString("R2-(2)");
  rules.loadPins = copyString("it's-1");
  rules.terminatorPins = copyString("");
  // The last argument is already in the form of the design file, quotes included, so it is
  // appended unchanged after the pins of the rules.
  writeRuleLines(testText(), &rules, RuleContext::Net, "\"U 9\"-a");
  EXPECT_EQ(takeTestText(),
            "   (circuit (use_layer Top \"In(1)\" Bottom))\n"
            "   (rule (tjunction on))\n"
            "   (rule (junction_type \"(x\"))\n"
            "   (rule (via_at_smd \"on'\"))\n"
            "   (rule (reorder \"daisy)\"))\n"
            "   (expose \"U-1\"-A \"R(2)\"-2 \"U 9\"-a)\n"
            "   (source R2-\"(2)\")\n"
            "   (load \"it's\"-1)\n"
            "   (terminator )\n");
  EXPECT_EQ(takeLogCapture(),
            "# WARNING: the name \"on\"\" is written as \"on'\" in the design file (control "
            "characters become _, double quotes ').\n");
}

}  // namespace
