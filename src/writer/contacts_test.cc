#include "writer/contacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "support/testing.h"
#include "writer/forms.h"
#include "writer/library.h"

namespace {

PadStyle* style(const char* name, Shape* shape) {
  PadStyle* s = newPadStyle(name);
  addPadStyleFlags(s, padDef | used);
  s->holeOffset = makePoint(0, 0);
  if (shape != nullptr) pushShape(&s->shapes, shape);
  return s;
}

// A round pad of diameter 60 on every signal layer, and a rect 24 wide and
// 60 high on Top only.
Shape* round60() { return makeShape({.type = Circle, .layer = SignalLayerRef, .width = 60}); }
Shape* topRect() { return makeShape({.type = Rect, .layer = 1, .width = 24, .height = 60}); }

struct Part {
  float x = 0;
  float y = 0;
  float rotation = 0;
  bool back = false;
  float padX = 0;  // the pad's place in the pattern (its reference point 0 0)
  float padY = 0;
  float padRotation = 0;
  bool padFlipped = false;
};

class ContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    design().designUnits = copyString("mil");
    addLayer("Top", 1, SignalLayerType);
    addLayer("GND", 2, PlaneLayerType);
    addLayer("Bottom", 3, SignalLayerType);
    sig = newNet("SIG");
    other = newNet("OTHER");
  }

  // A part named `name` with one pad (pin 1) of `padStyle` on `net`.
  void place(const char* name, const Part& part, PadStyle* padStyle, Net* net) {
    PatternDef* pattern = newPatternDef(name);
    pattern->refPoint = makePoint(0, 0);
    PatternPad* pad = newPatternPad(pattern);
    setPatternPadNumber(pattern, pad, 1);
    pad->style = padStyle;
    pad->location = makePoint(part.padX, part.padY);
    pad->rotation = part.padRotation;
    pad->flipped = part.padFlipped ? 1 : 0;
    CompDef* compDef = newCompDef(name);
    PadPin* pin = newPadPin(compDef);
    setPadPinNumber(compDef, pin, 1);
    setPadPinName(compDef, pin, "1");
    CompInst* inst = newCompInst(name);
    inst->compDef = compDef;
    inst->image = newImage(name, compDef, pattern);
    inst->placed = 1;
    inst->location = makePoint(part.x, part.y);
    inst->rotation = part.rotation;
    inst->flipped = part.back ? 1 : 0;
    addNetNode(net, name, "1");
  }

  FreePad* via(PadStyle* viaStyle, Net* net, float x, float y) {
    return newFreePad(&design().freePads, 1, viaStyle, net, x, y);
  }

  // What an end of a SIG wire on `layer` at (x, y) needs, as "move X Y",
  // "join X Y" or "none".
  std::string at(int16_t layer, float x, float y, const Net* net = nullptr) {
    markPadstacksWithoutCopper();
    ContactIndex index;
    ContactScratch scratch;
    EndContact contact = index.contactAt(net != nullptr ? net : sig, layer, x, y, &scratch);
    if (contact.kind == EndContact::None) return "none";
    char text[96];
    std::snprintf(text, sizeof text, "%s %g %g", contact.kind == EndContact::Move ? "move" : "join",
                  static_cast<double>(contact.x), static_cast<double>(contact.y));
    return text;
  }

  Net* sig = nullptr;
  Net* other = nullptr;
};

// The router's centre is round(place) + round(R * M * round(offset)), in
// steps of 0.01 mil; a wire end within 2 steps of it goes there.
TEST_F(ContactTest, EndsNearAPinCentreMoveOntoIt) {
  // Place "1000" (six digits) and offset 50.003 -> 5000 steps: 1050 2000.
  place("U1", {.x = 1000.004f, .y = 2000, .padX = 50.003f}, style("R", round60()), sig);
  struct Case {
    float x;
    float y;
    const char* expected;
  } cases[] = {
      {1050, 2000, "move 1050 2000"},
      {1050.01f, 2000.01f, "move 1050 2000"},    // 1.41 steps
      {1050.0199f, 2000, "move 1050 2000"},      // just within 2 steps
      {1050.03f, 2000, "join 1050 2000"},        // 3 steps, on the copper
      {1050, 2029.99f, "join 1050 2000"},        // at the edge of the copper
      {1050, 2030.02f, "none"},                  // off it
      {1049.985f, 1999.985f, "join 1050 2000"},  // 2.12 steps
  };
  for (const Case& c : cases) EXPECT_EQ(at(1, c.x, c.y), c.expected) << c.x << " " << c.y;
  // Another net's wire, or a layer on which the pad has no copper, meets
  // nothing.
  EXPECT_EQ(at(1, 1050, 2000, other), "none");
}

TEST_F(ContactTest, APartAt249DegreesHasItsCentreOnWholeSteps) {
  // The offset 50 0 turned by 249 degrees: -1791.83 -4667.87 steps, rounded
  // to -1792 -4668; the pad as drawn lies at 982.0817 953.3213.
  place("U1", {.x = 1000, .y = 1000, .rotation = 249, .padX = 50}, style("R", round60()), sig);
  const double angle = 249 * 3.14159265358979323846 / 180;
  const float drawnX = static_cast<float>(1000 + 50 * std::cos(angle));
  const float drawnY = static_cast<float>(1000 + 50 * std::sin(angle));
  EXPECT_EQ(at(1, drawnX, drawnY), "move 982.08 953.32");
  EXPECT_EQ(at(3, drawnX, drawnY), "move 982.08 953.32");
}

// A part on the back is mirrored before it is turned, and its Top copper
// lies on Bottom.
TEST_F(ContactTest, APartOnTheBackIsMirroredAndSeenFromBelow) {
  // Written rotation -90 (the back turns the other way): offset (50, 10)
  // mirrored is (-50, 10), turned by -90 it is (10, 50).
  place("U1", {.x = 500, .y = 500, .rotation = 90, .back = true, .padX = 50, .padY = 10},
        style("SMD", topRect()), sig);
  EXPECT_EQ(at(3, 510, 550), "move 510 550");
  EXPECT_EQ(at(1, 510, 550), "none");
  // The rect, 24 wide and 60 high, mirrored and turned by -90: 60 wide and
  // 24 high on the board.
  EXPECT_EQ(at(3, 539, 550), "join 510 550");
  EXPECT_EQ(at(3, 510, 563), "none");
  EXPECT_EQ(at(3, 510, 561), "join 510 550");
}

TEST_F(ContactTest, ThePinsOwnTurnAndFlipAreTheImages) {
  // A pad turned by 90 in its pattern: the rect is 60 wide on the board.
  place("U1", {.x = 100, .y = 100, .padRotation = 90}, style("SMD", topRect()), sig);
  EXPECT_EQ(at(1, 125, 100), "join 100 100");
  EXPECT_EQ(at(1, 100, 125), "none");
  // A flipped pad uses the flipped padstack: its Top copper on Bottom.
  place("U2", {.x = 300, .y = 100, .padFlipped = true}, style("SMD2", topRect()), sig);
  EXPECT_EQ(at(3, 300, 120), "join 300 100");
  EXPECT_EQ(at(1, 300, 120), "none");
  // A flipped pad on a part on the back is seen from above again.
  place("U3", {.x = 500, .y = 100, .back = true, .padFlipped = true}, style("SMD3", topRect()),
        sig);
  EXPECT_EQ(at(1, 500, 120), "join 500 100");
  EXPECT_EQ(at(3, 500, 120), "none");
}

TEST_F(ContactTest, PolygonPadsAreMirroredInTheFlippedPadstack) {
  // A triangle to the right of its origin; flipped, it lies to the left.
  Shape* triangle =
      makeShape({.type = Polygon, .layer = SignalLayerRef, .points = {{0, -10}, {40, 0}, {0, 10}}});
  place("U1", {.x = 100, .y = 100}, style("TRI", triangle), sig);
  EXPECT_EQ(at(1, 120, 100), "join 100 100");
  EXPECT_EQ(at(1, 80, 100), "none");
  place("U2", {.x = 300, .y = 100, .padFlipped = true}, style("TRI2", triangle), sig);
  EXPECT_EQ(at(1, 280, 100), "join 300 100");
  EXPECT_EQ(at(1, 320, 100), "none");
}

TEST_F(ContactTest, ViasJoinEndsOnTheirCopperButOffTheirCentre) {
  PadStyle* v40 = style("V40", makeShape({.type = Circle, .layer = SignalLayerRef, .width = 40}));
  via(v40, sig, 200, 200);
  via(v40, other, 300, 200);
  via(v40, nullptr, 400, 200);
  EXPECT_EQ(at(1, 200, 200), "none");              // on its centre
  EXPECT_EQ(at(1, 200.004f, 200), "none");         // the same step
  EXPECT_EQ(at(1, 200.01f, 200), "join 200 200");  // a step off: joined, not moved
  EXPECT_EQ(at(1, 215, 210), "join 200 200");
  EXPECT_EQ(at(1, 215, 215), "none");  // 21.2 from it
  EXPECT_EQ(at(1, 310, 200), "none");  // another net's
  EXPECT_EQ(at(1, 410, 200), "none");  // no net's
}

TEST_F(ContactTest, PinsBeforeViasAndTheNearestCentreFirst) {
  PadStyle* v40 = style("V40", makeShape({.type = Circle, .layer = SignalLayerRef, .width = 40}));
  place("U1", {.x = 100, .y = 100}, style("R", round60()), sig);
  // A via in the pad, 10 to the right of its centre.
  via(v40, sig, 110, 100);
  EXPECT_EQ(at(1, 100.01f, 100), "move 100 100");  // near the pin's centre
  EXPECT_EQ(at(1, 110, 100), "none");              // on the via's
  EXPECT_EQ(at(1, 107, 100), "join 110 100");      // both copper, the via nearer
  EXPECT_EQ(at(1, 103, 100), "join 100 100");      // the pin nearer
  EXPECT_EQ(at(1, 75, 100), "join 100 100");       // the pin's copper only
}

TEST_F(ContactTest, TurnedAndFlippedViasOfTheNewerForm) {
  // A rect 10 wide and 40 high, on Top only.
  PadStyle* rect = style("RV", makeShape({.type = Rect, .layer = 1, .width = 10, .height = 40}));
  FreePad* plain = via(rect, sig, 100, 100);
  FreePad* turned = via(rect, sig, 300, 100);
  turned->padstackForm = 1;  // a quarter turn: 40 wide, 10 high
  FreePad* flipped = via(rect, sig, 500, 100);
  flipped->padstackForm = FormFlipped;  // seen from below: on Bottom
  (void)plain;
  EXPECT_EQ(at(1, 115, 100), "none");
  EXPECT_EQ(at(1, 100, 115), "join 100 100");
  EXPECT_EQ(at(1, 315, 100), "join 300 100");
  EXPECT_EQ(at(1, 300, 115), "none");
  EXPECT_EQ(at(1, 500, 115), "none");
  EXPECT_EQ(at(3, 500, 115), "join 500 100");
}

TEST_F(ContactTest, NothingWithoutStepsOrCopper) {
  place("U1", {.x = 100, .y = 100}, style("EMPTY", nullptr), sig);
  EXPECT_EQ(at(1, 100, 100), "none");
  // Units without a resolution have no steps to join ends on.
  place("U2", {.x = 300, .y = 100}, style("R", round60()), sig);
  EXPECT_EQ(at(1, 300.01f, 100), "move 300 100");
  design().designUnits = copyString("furlong");
  EXPECT_EQ(at(1, 300.01f, 100), "none");
  design().designUnits = copyString("mil");
  EXPECT_EQ(at(1, NAN, 100), "none");
  EXPECT_EQ(at(1, 1e30f, -1e30f), "none");
}

TEST_F(ContactTest, ManyPinsOfOneNetAreFoundByTheirPlaces) {
  // A grid of pads 100 apart, and one huge pad that gets a grid of its own.
  PadStyle* round = style("R", round60());
  for (int16_t i = 0; i < 40; ++i) {
    for (int16_t j = 0; j < 40; ++j) {
      std::string name = "U" + std::to_string(i) + "_" + std::to_string(j);
      place(name.c_str(), {.x = 100.0f * i, .y = 100.0f * j}, round, sig);
    }
  }
  place("HUGE", {.x = 10000, .y = 10000},
        style("BIG", makeShape({.type = Circle, .layer = SignalLayerRef, .width = 4000})), sig);
  markPadstacksWithoutCopper();
  ContactIndex index;
  ContactScratch scratch;
  for (int16_t i = 0; i < 40; ++i) {
    for (int16_t j = 0; j < 40; ++j) {
      EndContact near = index.contactAt(sig, 1, 100.0f * i + 0.01f, 100.0f * j, &scratch);
      ASSERT_EQ(near.kind, EndContact::Move) << i << " " << j;
      EXPECT_EQ(near.x, 100.0f * i);
      EXPECT_EQ(near.y, 100.0f * j);
      EXPECT_EQ(index.contactAt(sig, 1, 100.0f * i + 50, 100.0f * j, &scratch).kind,
                EndContact::None);
    }
  }
  EndContact onHuge = index.contactAt(sig, 1, 11900, 10000, &scratch);
  EXPECT_EQ(onHuge.kind, EndContact::Join);
  EXPECT_EQ(onHuge.x, 10000);
}

// Boards hold as many vias as wires: they are filed from several threads,
// and every one is found.
TEST_F(ContactTest, ManyViasAreFoundByTheirPlaces) {
  PadStyle* v20 = style("V20", makeShape({.type = Circle, .layer = SignalLayerRef, .width = 20}));
  constexpr int16_t Side = 300;  // 90000 vias, more than one run of them
  for (int16_t i = 0; i < Side; ++i) {
    for (int16_t j = 0; j < Side; ++j) {
      via(v20, (i + j) % 2 == 0 ? sig : other, 50.0f * i, 50.0f * j);
    }
  }
  markPadstacksWithoutCopper();
  ContactIndex index;
  ContactScratch scratch;
  for (int16_t i = 0; i < Side; i += 7) {
    for (int16_t j = 0; j < Side; j += 5) {
      const Net* net = (i + j) % 2 == 0 ? sig : other;
      EXPECT_EQ(index.contactAt(net, 1, 50.0f * i, 50.0f * j, &scratch).kind, EndContact::None);
      EndContact joined = index.contactAt(net, 1, 50.0f * i + 6, 50.0f * j - 6, &scratch);
      ASSERT_EQ(joined.kind, EndContact::Join) << i << " " << j;
      EXPECT_EQ(joined.x, 50.0f * i);
      EXPECT_EQ(joined.y, 50.0f * j);
      // The neighbour 50 away is of the other net, and the copper of this
      // one ends 10 from its centre.
      EXPECT_EQ(index.contactAt(net, 1, 50.0f * i + 25, 50.0f * j, &scratch).kind,
                EndContact::None);
    }
  }
}

}  // namespace
