/*
 * Builds small designs in memory, runs the library writer on them and compares the exact text and,
 * in some tests, the log lines. The helpers fill the design's styles, patterns and component
 * definitions; the writer walks those lists and appends to the shared test text, which
 * takeTestText hands back. Styles, pads, shapes and images are listed newest first, so expected
 * texts show them in reverse order of creation, while layers keep the order in which they were
 * added. Tests that call writeImages or writePadstacks directly skip the marking of styles without
 * copper that writeLibrarySection does first.
 */
#include "writer/library.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/units.h"
#include "support/testing.h"
#include "writer/output.h"

namespace {

// Shapes are given in input order and so end up newest first.
Shape* addShape(Shape** list, Shape* shape) {
  pushShape(list, shape);
  // Handed back so that a test can compare pointers with it or check later that the stored shape
  // was not changed.
  return shape;
}

// The default flags include used because writePadstacks skips a style without it. The zero hole
// offset leaves shapes centred on the origin; a test that needs another offset replaces it
// afterwards.
PadStyle* padStyle(const char* name, uint16_t flags = padDef | used) {
  PadStyle* style = newPadStyle(name);
  addPadStyleFlags(style, flags);
  style->holeOffset = makePoint(0, 0);
  return style;
}

// Sets both style and location, since writeImagePins passes over a pad that lacks either one.
PatternPad* addPad(PatternDef* pattern, int16_t padNum, PadStyle* style, float x, float y,
                   float rotation = 0, bool flipped = false) {
  PatternPad* pad = newPatternPad(pattern);
  setPatternPadNumber(pattern, pad, padNum);
  pad->style = style;
  pad->location = makePoint(x, y);
  pad->rotation = rotation;
  pad->flipped = flipped ? 1 : 0;
  return pad;
}

// Maps a pad number to a pin name. A pad whose number has no such map is written with a MiscPinDes
// name instead.
void addPin(CompDef* compDef, int16_t padNum, const char* name) {
  PadPin* pin = newPadPin(compDef);
  setPadPinNumber(compDef, pin, padNum);
  setPadPinName(compDef, pin, name);
}

// The reference point is subtracted from pad locations only; outlines and keepouts are written as
// stored. With the default of 0, 0 the pin offsets equal the pad locations.
PatternDef* pattern(const char* name, float rx = 0, float ry = 0) {
  PatternDef* p = newPatternDef(name);
  p->refPoint = makePoint(rx, ry);
  return p;
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    design().designUnits = copyString("mil");
  }
};

// Takes one footprint through the whole section. The single signal pseudo-layer shape yields an
// entry on Top and one on Bottom, and its 24 by 60 size becomes corners at -12 -30 and 12 30. With
// no outline layer set, the outline is the box around the path. Pad 2 was added last and is
// therefore written first.
TEST_F(LibraryTest, SmallOutlineFootprint) {
  addLayer("Top", 1, SignalLayerType);
  addLayer("Bottom", 2, SignalLayerType);
  PadStyle* p1 = padStyle("P1");
  addShape(&p1->shapes,
           makeShape({.type = Rect, .layer = SignalLayerRef, .width = 24, .height = 60}));
  PatternDef* so8 = pattern("SO8");
  addShape(&so8->graphics,
           makeShape({.type = Path, .layer = 3, .width = 1, .points = {{-100, -80}, {100, 80}}}));
  addPad(so8, 1, p1, 50, -60);
  addPad(so8, 2, p1, -50, -60, 90);
  CompDef* chip = newCompDef("CHIP");
  addPin(chip, 1, "1");
  addPin(chip, 2, "2");
  newImage("SO8", chip, so8);

  EXPECT_EQ(writeLibrarySection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (library \n"
            "  (image SO8\n"
            "   (outline (rect Top -100 -80 100 80))\n"
            "   (pin P1 2 -50 -60 (rotate 90))\n"
            "   (pin P1 1 50 -60 )\n"
            "  )\n"
            "  (padstack P1\n"
            "   (shape\n"
            "    (rect Top -12 -30 12 30))\n"
            "   (shape\n"
            "    (rect Bottom -12 -30 12 30))\n"
            "  )\n"
            " )\n");
  EXPECT_EQ(takeLogCapture(), "# Writing library section.\n");
}

// One image outline case: the pattern's outline layer and a filler that
// gives its graphics in input order.
struct OutlineCase {
  // Printed when the case fails, to tell which one it was.
  const char* what;
  const char* outlineLayer;  // null for none
  // The outline lines alone; the loop adds the image lines around them.
  const char* expected;
  void (*fill)(Shape** graphics);
};

TEST_F(LibraryTest, ImageOutline) {
  const OutlineCase cases[] = {
      {"polygon on the outline layer, written as stored", "Silk",
       "   (outline (path Top 10 15 20\n"
       "             115 20\n"
       "             115 70)\n"
       "   )\n",
       [](Shape** g) {
         // This path would give a box from -500 to 500 if the polygon were not found. The
         // polygon's points come out unshifted although the reference point is 100, 100, and the
         // first point is not repeated at the end.
         addShape(
             g, makeShape(
                    {.type = Path, .layer = 1, .width = 1, .points = {{-500, -500}, {500, 500}}}));
         addShape(g, makeShape({.type = Polygon,
                                .layer = 5,
                                .width = 3,
                                .points = {{15, 20}, {115, 20}, {115, 70}}}));
       }},
      {"outline layer matched ignoring case", "SILK",
       "   (outline (path Top 10 1 2)\n"
       "   )\n",
       [](Shape** g) {
         // A single point is enough for a polygon to be written as a path; the minimum extent
         // applies to the box alone.
         addShape(g, makeShape({.type = Polygon, .layer = 5, .points = {{1, 2}}}));
       }},
      {"outline layer without a polygon", "Silk", "   (outline (rect Top -100 -80 100 80))\n",
       [](Shape** g) {
         // Neither shape has the type Polygon, so being on the outline layer does not make them
         // the outline. They feed the box together: the path gives x from -100 to 100, the plane
         // polygon y from -80 to 80.
         addShape(
             g, makeShape({.type = Path, .layer = 5, .width = 1, .points = {{-100, 0}, {100, 0}}}));
         addShape(
             g, makeShape(
                    {.type = PlanePolygon, .layer = 5, .width = 1, .points = {{0, -80}, {0, 80}}}));
       }},
      {"outline layer naming no layer", "Nowhere", "   (outline (rect Top 0 0 10 20))\n",
       [](Shape** g) {
         // No layer has the name, so no polygon can match and this one counts towards the box like
         // other graphics.
         addShape(
             g, makeShape({.type = Polygon, .layer = 5, .width = 1, .points = {{0, 0}, {10, 20}}}));
       }},
      {"arcs and other polygons count, sized shapes do not", nullptr,
       "   (outline (rect Top -5 -6 7 8))\n",
       [](Shape** g) {
         // An arc counts by its stored points, not by its curve: here they give the smallest x,
         // -5, and the largest y, 8. The polygon below adds 7 and -6. The rect and circle of 1000
         // are passed over by type.
         addShape(
             g,
             makeShape({.type = Arc, .layer = 1, .width = 1, .points = {{-5, 0}, {0, 8}, {0, 0}}}));
         addShape(g, makeShape({.type = Polygon, .layer = 5, .width = 1, .points = {{7, -6}}}));
         addShape(g, makeShape({.type = Rect, .layer = 1, .width = 1000, .height = 1000}));
         addShape(g, makeShape({.type = Circle, .layer = 1, .width = 1000, .height = 1000}));
       }},
      {"outline polygon without points gives no outline", "Silk", "",
       [](Shape** g) {
         // The path alone would give a 10 by 20 box. The empty polygon on the outline layer is
         // still the one chosen, so no box replaces it.
         addShape(g,
                  makeShape({.type = Path, .layer = 1, .width = 1, .points = {{0, 0}, {10, 20}}}));
         addShape(g, makeShape({.type = Polygon, .layer = 5}));
       }},
      {"no graphics", "Silk", "", [](Shape**) {}},
      {"one vertical line", nullptr, "",
       [](Shape** g) {
         // The smallest and largest x are both 5, and a box is written only when it has extent in
         // both directions.
         addShape(g,
                  makeShape({.type = Path, .layer = 1, .width = 1, .points = {{5, 0}, {5, 100}}}));
       }},
      {"one horizontal line", nullptr, "",
       [](Shape** g) {
         addShape(g,
                  makeShape({.type = Path, .layer = 1, .width = 1, .points = {{0, 5}, {100, 5}}}));
       }},
      {"far out graphics keep the starting box", nullptr,
       "   (outline (rect Top 60000 -70000 80000 -60000))\n",
       [](Shape** g) {
         // The box starts with its minimum at 60000 and its maximum at -60000. An x of 70000 does
         // not lower the minimum, which stays 60000, and a y of -70000 does not raise the maximum,
         // which stays -60000.
         addShape(g, makeShape({.type = Path,
                                .layer = 1,
                                .width = 1,
                                .points = {{70000, -70000}, {80000, -70000}}}));
       }},
      {"far out graphics on both sides", nullptr, "   (outline (rect Top 60000 0 80000 10))\n",
       [](Shape** g) {
         // Only the smallest x keeps its starting value here; y runs from 0 to 10 as given.
         addShape(g,
                  makeShape(
                      {.type = Path, .layer = 1, .width = 1, .points = {{70000, 0}, {80000, 10}}}));
       }},
  };
  for (const OutlineCase& b : cases) {
    // Each case needs an empty design, or the images of the earlier cases would be written again.
    startFresh();
    addLayer("Top", 1, SignalLayerType);
    // The outline layer is looked up by name and need not be a routing layer, so type 0 serves
    // here.
    addLayer("Silk", 5, 0);
    addLayer("Bottom", 2, SignalLayerType);
    PatternDef* p = pattern("PAT", 100, 100);
    p->outlineLayer = b.outlineLayer != nullptr ? copyString(b.outlineLayer) : nullptr;
    b.fill(&p->graphics);
    newImage("IMG", newCompDef("CD"), p);
    EXPECT_EQ(writeImages(testText()), 0);
    EXPECT_EQ(takeTestText(), std::string("  (image IMG\n") + b.expected + "  )\n") << b.what;
  }
}

// Checks pin names, offsets and rotations in two images that share one pattern. Pad 1 at 150, 50
// lies at 50, -50 from the reference point 100, 100. MiscPinDes numbers start again at 1 in each
// image and follow the order of writing, so in NAMED the unnamed pads 5, 3 and 2 become 1, 2 and
// 3.
TEST_F(LibraryTest, PinNamesAndPositions) {
  addLayer("Top", 1, SignalLayerType);
  PadStyle* round = padStyle("ROUND 1");
  PadStyle* fallback = padStyle("(Default)", padDef | used | usedFlipped);
  PatternDef* p = pattern("PAT", 100, 100);
  addPad(p, 1, round, 150, 50);
  addPad(p, 2, round, 100, 100, 90);
  // A flipped pin names the flipped padstack and turns the other way: 90 is written as -90.
  addPad(p, 3, fallback, 100, 100, 90, true);
  addPad(p, 4, round, 100, 100, -90);
  // As a float, 0.0001 is slightly below the double 0.0001 it is compared with, so no rotation is
  // written. The 0.001 of the next pad is above it and is written.
  addPad(p, 5, fallback, 100, 100, 0.0001f, true);
  addPad(p, 6, round, 100, 100, 0.001f);
  CompDef* named = newCompDef("NAMED");
  addPin(named, 1, "GATE 1");
  addPin(named, 4, "(D)");
  addPin(named, 6, "X");
  addPin(named, 6, "Y");  // the later map of a pad number wins
  newImage("PLAIN", newCompDef("BARE"), p);
  newImage("NAMED", named, p);
  // None of the styles has a shape, yet their pins are written: leaving out pins goes by the
  // withoutCopper flag, which writeImages does not set itself.
  EXPECT_EQ(writeImages(testText()), 0);
  EXPECT_EQ(takeTestText(),
            "  (image NAMED\n"
            "   (pin \"ROUND 1\" Y 0 0 (rotate 0.001))\n"
            "   (pin \"flipped__(Default)\" MiscPinDes1 0 0 )\n"
            "   (pin \"ROUND 1\" \"(D)\" 0 0 )\n"
            "   (pin \"flipped__(Default)\" MiscPinDes2 0 0 (rotate -90))\n"
            "   (pin \"ROUND 1\" MiscPinDes3 0 0 (rotate 90))\n"
            "   (pin \"ROUND 1\" \"GATE 1\" 50 -50 )\n"
            "  )\n"
            "  (image PLAIN\n"
            "   (pin \"ROUND 1\" MiscPinDes1 0 0 (rotate 0.001))\n"
            "   (pin \"flipped__(Default)\" MiscPinDes2 0 0 )\n"
            "   (pin \"ROUND 1\" MiscPinDes3 0 0 )\n"
            "   (pin \"flipped__(Default)\" MiscPinDes4 0 0 (rotate -90))\n"
            "   (pin \"ROUND 1\" MiscPinDes5 0 0 (rotate 90))\n"
            "   (pin \"ROUND 1\" MiscPinDes6 50 -50 )\n"
            "  )\n");
  // The stored names keep their blanks.
  EXPECT_STREQ(round->name, "ROUND 1");
}

// Pin offsets from the reference point stand on whole steps of the
// resolution, a half step up, as the router takes them.
TEST_F(LibraryTest, PinOffsetsAreRoundedToTheResolution) {
  PadStyle* round = padStyle("R");
  PatternDef* p = pattern("PAT", 0.004f, 10);
  // Here x is 50.009 - 0.004 = 50.005, which goes up to 50.01. For y, 9.995 - 10 comes out in
  // float as about -0.0050001, just past the half step, and so becomes -0.01.
  addPad(p, 1, round, 50.009f, 9.995f);
  // Here x is -0.001 - 0.004 = -0.005, a half step below zero, and goes up to 0. For y, 10.005 -
  // 10 is slightly above 0.005 and becomes 0.01.
  addPad(p, 2, round, -0.001f, 10.005f, 90);
  CompDef* cd = newCompDef("CD");
  addPin(cd, 1, "1");
  addPin(cd, 2, "2");
  newImage("IMG", cd, p);
  writeImages(testText());
  EXPECT_EQ(takeTestText(),
            "  (image IMG\n"
            "   (pin R 2 0 0.01 (rotate 90))\n"
            "   (pin R 1 50.01 -0.01 )\n"
            "  )\n");
}

// The prefix is added before the name is quoted, and flipped__SMD needs no quotes. The rotation of
// 45 changes its sign with the flip.
TEST_F(LibraryTest, FlippedPinOfAPlainStyle) {
  PadStyle* smd = padStyle("SMD", padDef | used | usedFlipped);
  PatternDef* p = pattern("PAT");
  addPad(p, 1, smd, 10, 20, 45, true);
  CompDef* cd = newCompDef("CD");
  addPin(cd, 1, "1");
  newImage("IMG", cd, p);
  writeImages(testText());
  EXPECT_EQ(takeTestText(),
            "  (image IMG\n"
            "   (pin flipped__SMD 1 10 20 (rotate -45))\n"
            "  )\n");
}

TEST_F(LibraryTest, KeepoutsOnRoutingLayersAreWrittenThreeTimes) {
  addLayer("Top", 1, SignalLayerType);
  addLayer("GND", 2, PlaneLayerType);
  addLayer("Board", 3, BoardLayerType);
  addLayer("Bottom", 4, SignalLayerType);
  // The reference point must not move the keepouts: the 20 by 10 rect stays at -10 -5 10 5.
  PatternDef* p = pattern("PAT", 50, 50);
  // A shape on the signal pseudo-layer skips the layer lookup and is written once with the layer
  // name signal, not once per signal layer.
  addShape(&p->keepouts,
           makeShape({.type = Rect, .layer = SignalLayerRef, .width = 20, .height = 10}));
  addShape(
      &p->keepouts,
      makeShape({.type = Rect, .layer = 3, .width = 20, .height = 10}));  // board layer: left out
  addShape(
      &p->keepouts,
      makeShape({.type = Rect, .layer = 9, .width = 20, .height = 10}));  // no such layer: left out
  // Plane layers count as routing layers, so a keepout on GND is written. Being newer than the
  // rect, it comes first.
  addShape(&p->keepouts, makeShape({.type = Circle, .layer = 2, .width = 8}));
  // A keepout polygon without points keeps nothing out: no entries at all.
  addShape(&p->keepouts, makeShape({.type = Polygon, .layer = SignalLayerRef}));
  newImage("IMG", newCompDef("CD"), p);
  writeImages(testText());
  EXPECT_EQ(takeTestText(),
            "  (image IMG\n"
            "   (via_keepout\n"
            "    (circle GND 8)\n"
            "   )\n"
            "   (wire_keepout\n"
            "    (circle GND 8)\n"
            "   )\n"
            "   (bend_keepout\n"
            "    (circle GND 8)\n"
            "   )\n"
            "   (via_keepout\n"
            "    (rect signal -10 -5 10 5)\n"
            "   )\n"
            "   (wire_keepout\n"
            "    (rect signal -10 -5 10 5)\n"
            "   )\n"
            "   (bend_keepout\n"
            "    (rect signal -10 -5 10 5)\n"
            "   )\n"
            "  )\n");
}

// A style whose padstack would hold no shape (none given, or only one that
// cannot be drawn) is left out with every pin that uses it; the log counts
// those pins and the free pads left out of the wiring.
TEST_F(LibraryTest, PadstacksWithoutCopperAreLeftOutWithTheirPins) {
  addLayer("Top", 1, SignalLayerType);
  addLayer("Bottom", 2, SignalLayerType);
  PadStyle* full = padStyle("FULL");
  addShape(&full->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 40}));
  PadStyle* empty = padStyle("EMPTY");
  PadStyle* flat = padStyle("FLAT", padDef | used | usedFlipped);
  // The style does have a shape, but a Degenerate one writes nothing, so it counts as no copper
  // just like an empty list.
  addShape(&flat->shapes, makeShape({.type = Degenerate, .layer = SignalLayerRef, .width = 40}));
  PadStyle* hollowVia = padStyle("HOLLOWVIA", viaDef | used | viaListed);
  PatternDef* p = pattern("PAT");
  addPad(p, 1, full, 0, 0);
  addPad(p, 2, empty, 100, 0);
  addPad(p, 3, flat, 200, 0, 0, true);
  CompDef* first = newCompDef("CD1");
  CompDef* second = newCompDef("CD2");
  for (CompDef* cd : {first, second}) {
    addPin(cd, 1, "1");
    addPin(cd, 2, "2");
    addPin(cd, 3, "3");
  }
  newImage("IMG1", first, p);
  newImage("IMG2", second, p);
  // These free pads are the vias of the warning: the ones using HOLLOWVIA and EMPTY are counted,
  // the one using FULL is not.
  newFreePad(&design().freePads, 1, hollowVia, nullptr, 0, 0);
  newFreePad(&design().freePads, 1, full, nullptr, 0, 0);
  newFreePad(&design().freePads, 2, empty, nullptr, 0, 0);
  // The whole section has to run, because it marks the styles before the images are written and
  // resets the pin count. Pads 2 and 3 are left out of both images, which makes 4 pads.
  EXPECT_EQ(writeLibrarySection(testText()), 0);
  EXPECT_EQ(takeTestText(),
            " (library \n"
            "  (image IMG2\n"
            "   (pin FULL 1 0 0 )\n"
            "  )\n"
            "  (image IMG1\n"
            "   (pin FULL 1 0 0 )\n"
            "  )\n"
            "  (padstack FULL\n"
            "   (shape\n"
            "    (circle Top 40))\n"
            "   (shape\n"
            "    (circle Bottom 40))\n"
            "  )\n"
            " )\n");
  EXPECT_EQ(takeLogCapture(),
            "# Writing library section.\n"
            "# WARNING: 4 pads and 2 vias use padstacks without copper and were left out.\n");
  // The marks stay on the styles after the section is written, so the sections after it can read
  // them.
  EXPECT_TRUE(empty->withoutCopper);
  EXPECT_TRUE(flat->withoutCopper);
  EXPECT_TRUE(hollowVia->withoutCopper);
  EXPECT_FALSE(full->withoutCopper);
}

TEST_F(LibraryTest, TheWarningCountsOnePadOrViaAsSuch) {
  addLayer("Top", 1, SignalLayerType);
  PadStyle* empty = padStyle("EMPTY");
  PatternDef* p = pattern("PAT");
  addPad(p, 1, empty, 0, 0);
  newImage("IMG", newCompDef("CD"), p);
  newFreePad(&design().freePads, 1, empty, nullptr, 0, 0);
  writeLibrarySection(testText());
  EXPECT_EQ(takeLogCapture(),
            "# Writing library section.\n"
            "# WARNING: 1 pad and 1 via use padstacks without copper and were left out.\n");
  // A style without copper that nothing uses needs no line.
  startFresh();
  addLayer("Top", 1, SignalLayerType);
  // The style carries the used flag and is marked as without copper, but no pin or free pad was
  // left out. With both counts at zero the report returns before it logs.
  padStyle("EMPTY");
  writeLibrarySection(testText());
  // The text that the first half wrote and did not take is gone after startFresh, so this is the
  // second section alone.
  EXPECT_EQ(takeTestText(), " (library \n )\n");
  EXPECT_EQ(takeLogCapture(), "# Writing library section.\n");
}

// Gives each test a board with a plane between signal layers. The layers are walked in the order
// added, Top, GND, Board, Inner, Bottom, which is not the order of their numbers: Board has 5 and
// Inner 3. Board is no routing layer and so gets no shape entry.
class PadstackTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    top = addLayer("Top", 1, SignalLayerType);
    gnd = addLayer("GND", 2, PlaneLayerType);
    addLayer("Board", 5, BoardLayerType);
    addLayer("Inner", 3, SignalLayerType);
    bottom = addLayer("Bottom", 4, SignalLayerType);
  }
  Layer* top = nullptr;
  Layer* gnd = nullptr;
  Layer* bottom = nullptr;
};

TEST_F(PadstackTest, ShapeForLayer) {
  PadStyle* style = padStyle("S");
  // Two shapes claim the signal pseudo-layer. The list is walked newest first and each match
  // replaces the one before, so the shape of width 30, given first, is the one that remains.
  Shape* firstSignal =
      addShape(&style->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 30}));
  addShape(&style->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 40}));
  Shape* onTop =
      addShape(&style->shapes, makeShape({.type = Rect, .layer = 1, .width = 10, .height = 20}));
  Shape copy{};
  // A shape on the layer's own number is returned itself, not copied, and wins over the
  // pseudo-layer shapes.
  EXPECT_EQ(shapeForLayer(style, 1, &copy), onTop);
  const Shape* inner = shapeForLayer(style, 3, &copy);
  ASSERT_EQ(inner, &copy);
  EXPECT_EQ(copy.layer, 3);
  EXPECT_EQ(copy.width, 30);  // the first given of the signal shapes
  // The layer number was changed in the copy; the stored shape must keep its pseudo-layer to serve
  // the other signal layers.
  EXPECT_EQ(firstSignal->layer, SignalLayerRef);
  EXPECT_EQ(shapeForLayer(style, 2, &copy), nullptr);  // no power shape
  EXPECT_EQ(shapeForLayer(style, 5, &copy), nullptr);  // board layer
  EXPECT_EQ(shapeForLayer(style, 9, &copy), nullptr);  // no such layer
  Shape* power =
      addShape(&style->shapes, makeShape({.type = Circle, .layer = PowerLayerRef, .width = 50}));
  // The style's plane shapes are not set to connect, so GND gets the power shape of width 50. A
  // connecting style would get a copy of the rect on Top.
  ASSERT_EQ(shapeForLayer(style, 2, &copy), &copy);
  EXPECT_EQ(copy.width, 50);
  EXPECT_EQ(copy.layer, 2);
  EXPECT_EQ(power->layer, PowerLayerRef);
}

TEST_F(PadstackTest, ShapesPerRoutingLayer) {
  // Without the used flag the style is skipped, although it has copper.
  PadStyle* unused = newPadStyle("UNUSED");
  addPadStyleFlags(unused, padDef);
  addShape(&unused->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 1}));
  PadStyle* signalOnly = padStyle("SIG");
  // With no power pseudo-layer shape, the padstack has no entry on GND.
  addShape(&signalOnly->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 30}));
  PadStyle* mixed = padStyle("MIXED");
  // The offset moves the shapes: the rect of width 10 runs from 0 to 10 in x instead of -5 to 5,
  // and the circles get the centre 5 0.
  mixed->holeOffset = makePoint(5, 0);
  addShape(&mixed->shapes, makeShape({.type = Rect, .layer = 1, .width = 10, .height = 20}));
  addShape(&mixed->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 30}));
  addShape(&mixed->shapes, makeShape({.type = Circle, .layer = PowerLayerRef, .width = 50}));
  // A shape on the layer's own number hides the signal shape even when it writes nothing, so
  // Bottom gets no circle.
  addShape(&mixed->shapes, makeShape({.type = Degenerate, .layer = 4}));
  // Shapes that write nothing get no shape entry; the padstack stays.
  PadStyle* untyped = padStyle("UNTYPED");
  // UNTYPED comes out as an empty padstack because the styles were not marked. Through
  // writeLibrarySection it would be found without copper and left out.
  addShape(&untyped->shapes, makeShape({.type = 0, .layer = 1, .width = 10, .height = 10}));
  addShape(&untyped->shapes, makeShape({.type = Polygon, .layer = 3}));
  PadStyle* beside = padStyle("BESIDE");
  addShape(&beside->shapes, makeShape({.type = 0, .layer = 1, .width = 10, .height = 10}));
  addShape(&beside->shapes, makeShape({.type = Rect, .layer = 4, .width = 10, .height = 10}));
  EXPECT_EQ(writePadstacks(testText()), 0);
  EXPECT_EQ(takeTestText(),
            "  (padstack BESIDE\n"
            "   (shape\n"
            "    (rect Bottom -5 -5 5 5))\n"
            "  )\n"
            "  (padstack UNTYPED\n"
            "  )\n"
            "  (padstack MIXED\n"
            "   (shape\n"
            "    (rect Top 0 -10 10 10))\n"
            "   (shape\n"
            "    (circle GND 50 5 0))\n"
            "   (shape\n"
            "    (circle Inner 30 5 0))\n"
            "  )\n"
            "  (padstack SIG\n"
            "   (shape\n"
            "    (circle Top 30))\n"
            "   (shape\n"
            "    (circle Inner 30))\n"
            "   (shape\n"
            "    (circle Bottom 30))\n"
            "  )\n");
}

// A pad through the board (copper on signal layers before and after the
// plane layer) whose plane shapes connect takes a copy of its first shape on
// the plane layer, in every form of its padstack; others keep their own.
TEST_F(PadstackTest, PadsThroughTheBoardThatConnectTakeTheirFirstShapeOnPlanes) {
  // Makes a style with a rect on Top, a circle of 60 on the other signal layers and a shape of
  // width 80 for planes. The entry on GND then tells which rule was used: a rect means the copy of
  // the first shape, a circle of 80 the style's own plane shape.
  auto throughHole = [&](const char* name, int8_t connection, int16_t planeType,
                         uint16_t flags = padDef | used) {
    PadStyle* style = padStyle(name, flags);
    style->planeConnection = connection;
    addShape(&style->shapes, makeShape({.type = Rect, .layer = 1, .width = 24, .height = 60}));
    addShape(&style->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 60}));
    addShape(&style->shapes, makeShape({.type = planeType, .layer = PowerLayerRef, .width = 80}));
    return style;
  };
  // The first shape is found by walking the layers, not the shape list, so the rect on Top is
  // taken although it was added first and stands last in the list. The flipped padstack keeps it
  // on GND, as only top and bottom change places.
  throughHole("THRU", PlaneConnected, Circle, padDef | used | usedFlipped);
  throughHole("NOCON", PlaneNoConnect, Circle);
  throughHole("PLAIN", PlaneUnknown, Circle);
  // The style's own plane shape would write nothing, but the copy takes its place and GND still
  // gets an entry.
  throughHole("DIRECT", PlaneConnected, Degenerate);
  // Copper on Top only does not go through the board.
  PadStyle* smd = padStyle("SMD");
  smd->planeConnection = PlaneConnected;
  addShape(&smd->shapes, makeShape({.type = Rect, .layer = 1, .width = 24, .height = 60}));
  // There is signal copper before GND but none after it, so the connection setting has no effect
  // and GND keeps the circle of 80.
  addShape(&smd->shapes, makeShape({.type = Circle, .layer = PowerLayerRef, .width = 80}));
  EXPECT_EQ(writePadstacks(testText()), 0);
  EXPECT_EQ(takeTestText(),
            "  (padstack SMD\n"
            "   (shape\n"
            "    (rect Top -12 -30 12 30))\n"
            "   (shape\n"
            "    (circle GND 80))\n"
            "  )\n"
            "  (padstack DIRECT\n"
            "   (shape\n"
            "    (rect Top -12 -30 12 30))\n"
            "   (shape\n"
            "    (rect GND -12 -30 12 30))\n"
            "   (shape\n"
            "    (circle Inner 60))\n"
            "   (shape\n"
            "    (circle Bottom 60))\n"
            "  )\n"
            "  (padstack PLAIN\n"
            "   (shape\n"
            "    (rect Top -12 -30 12 30))\n"
            "   (shape\n"
            "    (circle GND 80))\n"
            "   (shape\n"
            "    (circle Inner 60))\n"
            "   (shape\n"
            "    (circle Bottom 60))\n"
            "  )\n"
            "  (padstack NOCON\n"
            "   (shape\n"
            "    (rect Top -12 -30 12 30))\n"
            "   (shape\n"
            "    (circle GND 80))\n"
            "   (shape\n"
            "    (circle Inner 60))\n"
            "   (shape\n"
            "    (circle Bottom 60))\n"
            "  )\n"
            "  (padstack THRU\n"
            "   (shape\n"
            "    (rect Top -12 -30 12 30))\n"
            "   (shape\n"
            "    (rect GND -12 -30 12 30))\n"
            "   (shape\n"
            "    (circle Inner 60))\n"
            "   (shape\n"
            "    (circle Bottom 60))\n"
            "  )\n"
            "  (padstack flipped__THRU\n"
            "   (shape\n"
            "    (rect Bottom -12 -30 12 30))\n"
            "   (shape\n"
            "    (rect GND -12 -30 12 30))\n"
            "   (shape\n"
            "    (circle Inner 60))\n"
            "   (shape\n"
            "    (circle Top 60))\n"
            "  )\n");
}

TEST_F(PadstackTest, ViaStyleSharingAPadStyleName) {
  PadStyle* pad = padStyle("V");
  addShape(&pad->shapes, makeShape({.type = Circle, .layer = 1, .width = 20}));
  // Both styles are named V and would give two padstacks of one name. The via style is written
  // with a prefix, which keeps them apart.
  PadStyle* via = padStyle("V", viaDef | used);
  addShape(&via->shapes, makeShape({.type = Circle, .layer = 1, .width = 30}));
  writePadstacks(testText());
  EXPECT_EQ(takeTestText(),
            "  (padstack QRZVIA_V\n"
            "   (shape\n"
            "    (circle Top 30))\n"
            "  )\n"
            "  (padstack V\n"
            "   (shape\n"
            "    (circle Top 20))\n"
            "  )\n");
}

// The flipped entries keep the order of the original layers, so the rect from Top comes first, now
// on Bottom. Mirroring changes the sign of x alone: the point 2 1 becomes -2 1. The centred rect
// looks the same either way.
const char* const FlippedRectAndPolygon =
    "  (padstack FLIP\n"
    "   (shape\n"
    "    (rect Top -5 -10 5 10))\n"
    "   (shape\n"
    "    (polygon Bottom 0\n"
    "       2 1 10 1 10 5))\n"
    "  )\n"
    "  (padstack flipped__FLIP\n"
    "   (shape\n"
    "    (rect Bottom -5 -10 5 10))\n"
    "   (shape\n"
    "    (polygon Top 0\n"
    "       -2 1 -10 1 -10 5))\n"
    "  )\n";

TEST_F(PadstackTest, FlippedPadstackExchangesTopAndBottom) {
  // Both orders of the shape list must give the same text, because entries follow the layers and
  // not the list.
  for (bool rectFirst : {true, false}) {
    startFresh();
    addLayer("Top", 1, SignalLayerType);
    addLayer("Bottom", 4, SignalLayerType);
    PadStyle* style = padStyle("FLIP", padDef | used | usedFlipped);
    Shape* rect = makeShape({.type = Rect, .layer = 1, .width = 10, .height = 20});
    Shape* polygon = makeShape({.type = Polygon, .layer = 4, .points = {{2, 1}, {10, 1}, {10, 5}}});
    addShape(&style->shapes, rectFirst ? rect : polygon);
    addShape(&style->shapes, rectFirst ? polygon : rect);
    writePadstacks(testText());
    EXPECT_EQ(takeTestText(), FlippedRectAndPolygon) << rectFirst;
    // Mirroring and the exchange of layers are done on a copy. If they reached the stored shapes,
    // a later use of the style would see the rect on Bottom and the polygon on Top.
    EXPECT_EQ(rect->layer, 1);
    EXPECT_EQ(polygon->layer, 4);
    EXPECT_EQ(polygon->mirrored, 0);
  }
}

TEST_F(PadstackTest, FlippedPadstackOfPseudoLayerShapes) {
  PadStyle* style = padStyle("(Default)", padDef | used | usedFlipped);
  // The offset shows as the centre 0 3 of the circles, in the flipped padstack too. The polygon
  // ignores it: its point is written as 4 4, and as -4 4 when flipped.
  style->holeOffset = makePoint(0, 3);
  // One stored shape serves Top, Inner and Bottom. Each gets its own copy, so Top and Bottom can
  // be exchanged while Inner keeps its layer.
  addShape(&style->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 30}));
  addShape(&style->shapes,
           makeShape({.type = Polygon, .layer = PowerLayerRef, .points = {{4, 4}}}));
  writePadstacks(testText());
  EXPECT_EQ(takeTestText(),
            "  (padstack \"(Default)\"\n"
            "   (shape\n"
            "    (circle Top 30 0 3))\n"
            "   (shape\n"
            "    (polygon GND 0\n"
            "       4 4))\n"
            "   (shape\n"
            "    (circle Inner 30 0 3))\n"
            "   (shape\n"
            "    (circle Bottom 30 0 3))\n"
            "  )\n"
            "  (padstack \"flipped__(Default)\"\n"
            "   (shape\n"
            "    (circle Bottom 30 0 3))\n"
            "   (shape\n"
            "    (polygon GND 0\n"
            "       -4 4))\n"
            "   (shape\n"
            "    (circle Inner 30 0 3))\n"
            "   (shape\n"
            "    (circle Top 30 0 3))\n"
            "  )\n");
}

// Built on LibraryTest because the layers of PadstackTest include a Top and a Bottom. The layer
// named top here is a board layer, which the search passes over, so there is nothing to exchange.
// The shapes are still mirrored: the point 2 1 becomes -2 1 on Front.
TEST_F(LibraryTest, FlippedPadstackWithoutTopOrBottomKeepsEveryLayer) {
  addLayer("Front", 1, SignalLayerType);
  addLayer("Back", 2, SignalLayerType);
  addLayer("top", 3, BoardLayerType);  // not a routing layer
  PadStyle* style = padStyle("FLIP", padDef | used | usedFlipped);
  addShape(&style->shapes, makeShape({.type = Polygon, .layer = 1, .points = {{2, 1}}}));
  addShape(&style->shapes, makeShape({.type = Rect, .layer = 2, .width = 10, .height = 20}));
  writePadstacks(testText());
  EXPECT_EQ(takeTestText(),
            "  (padstack FLIP\n"
            "   (shape\n"
            "    (polygon Front 0\n"
            "       2 1))\n"
            "   (shape\n"
            "    (rect Back -5 -10 5 10))\n"
            "  )\n"
            "  (padstack flipped__FLIP\n"
            "   (shape\n"
            "    (polygon Front 0\n"
            "       -2 1))\n"
            "   (shape\n"
            "    (rect Back -5 -10 5 10))\n"
            "  )\n");
}

}  // namespace
