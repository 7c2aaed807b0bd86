#include "writer/wiring.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/fastpaths.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/units.h"
#include "design/wires.h"
#include "support/testing.h"
#include "writer/output.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// The layer number is stored unchecked, so a test can name a number that has no Layer.
Shape* addWire(int16_t type, int16_t layer, float width, const Points& points, Net* net) {
  Shape* shape = newRecord<Shape>();
  shape->type = type;
  shape->layer = layer;
  shape->width = width;
  shape->net = net;
  for (const auto& [x, y] : points) {
    Point* point = newRecord<Point>();
    point->x = x;
    point->y = y;
    appendPoint(shape, point);
  }
  newShapeWire(shape);
  return shape;
}

// A style with a round shape on every signal layer.
PadStyle* addStyle(const char* name, uint16_t flags) {
  PadStyle* style = newPadStyle(name);
  addPadStyleFlags(style, flags);
  pushShape(&style->shapes, makeShape({.type = Circle, .layer = SignalLayerRef, .width = 40}));
  return style;
}

// Bit 2 of `kind` makes the item a pad: 1 writes a via, 2 a protected pad. `style` and `net` may
// be null.
FreePad* addFreePad(int16_t kind, PadStyle* style, Net* net, float x, float y) {
  return newFreePad(&design().freePads, kind, style, net, x, y);
}

class WiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startFresh();
    design().designUnits = copyString("mil");
    addLayer("Top", 1, SignalLayerType);
    addLayer("Power", 2, PlaneLayerType);
    addLayer("signal", 5, BoardLayerType);
    addLayer("TopSilk", 6, 0);
    addLayer("Bottom", 9, SignalLayerType);
    gnd = newNet("GND");
    locked = newNet("LOCKED");
    locked->rules.noRipup = 1;
  }

  std::string section() {
    EXPECT_EQ(writeWiringSection(testText()), 0);
    return takeTestText();
  }

  Net* gnd = nullptr;
  Net* locked = nullptr;
};

TEST_F(WiringTest, WiresWithNetsAndProtection) {
  struct Case {
    const char* what;
    int net;  // 0 none, 1 GND, 2 a net that must not be ripped up
    const char* expected;
  } cases[] = {
      {"net without rip-up setting", 1,
       "  (wire\n    (path Top 10\n       0 0 100 0)\n    (net GND) \n  )\n"},
      {"net that must stay", 2,
       "  (wire\n    (path Top 10\n       0 0 100 0)\n    (net LOCKED) (type protect)\n  )\n"},
      {"no net", 0, "  (wire\n    (path Top 10\n       0 0 100 0)(type protect)\n  )\n"},
  };
  for (const Case& c : cases) {
    // Without this the wires of the earlier cases would be written again after the new one.
    design().boardWires = {};
    Net* net = c.net == 1 ? gnd : (c.net == 2 ? locked : nullptr);
    addWire(Path, 1, 10, {{0, 0}, {100, 0}}, net);
    EXPECT_EQ(section(), std::string(" (wiring \n") + c.expected + " )\n") << c.what;
  }
}

TEST_F(WiringTest, OnlySignalLayersCarryWires) {
  addWire(Path, 1, 10, {{0, 0}, {1, 0}}, gnd);
  addWire(Path, 2, 10, {{0, 0}, {2, 0}}, gnd);
  addWire(Path, 5, 10, {{0, 0}, {3, 0}}, gnd);
  addWire(Path, 6, 10, {{0, 0}, {4, 0}}, gnd);
  addWire(Arc, 9, 5, {{10, 0}, {0, 10}, {0, 0}}, gnd);
  addWire(Polygon, 9, 0, {{1, 1}, {2, 1}, {2, 2}}, nullptr);
  EXPECT_EQ(section(),
            " (wiring \n"
            "  (wire\n"
            "    (polygon Bottom 0\n"
            "       1 1 2 1 2 2)(type protect)\n"
            "  )\n"
            "  (wire\n"
            "    (path Bottom 5\n"
            "       10 0 9.96195 0.871557 9.84808 1.73648 9.65926 2.58819 9.39693 3.4202\n"
            "       9.06308 4.22618 8.66025 5 8.19152 5.73576 7.66044 6.42788\n"
            "       7.07107 7.07107 6.42788 7.66044 5.73576 8.19152 5 8.66025\n"
            "       4.22618 9.06308 3.4202 9.39693 2.58819 9.65926 1.73648 9.84808\n"
            "       0.871557 9.96195 0 10)\n"
            "    (net GND) \n"
            "  )\n"
            "  (wire\n"
            "    (path Top 10\n"
            "       0 0 1 0)\n"
            "    (net GND) \n"
            "  )\n"
            " )\n");
  EXPECT_EQ(takeLogCapture(), "# Writing wiring section.\n");
}

// A quarter arc is written as the path through it: its exact start, a
// point every 5 degrees counterclockwise, its exact end.
TEST_F(WiringTest, QuarterArcsAreWrittenAsPathsThroughThem) {
  struct Case {
    Points arc;  // start, end, centre
    const char* path;
  } cases[] = {
      {{{20, 22}, {18, 20}, {20, 20}},
       "       20 22 19.8257 21.9924 19.6527 21.9696 19.4824 21.9319 19.316 21.8794\n"
       "       19.1548 21.8126 19 21.732 18.8528 21.6383 18.7144 21.5321\n"
       "       18.5858 21.4142 18.4679 21.2856 18.3617 21.1472 18.2679 21\n"
       "       18.1874 20.8452 18.1206 20.684 18.0681 20.5176 18.0304 20.3473\n"
       "       18.0076 20.1743 18 20)"},
      {{{-10, 0}, {0, -10}, {0, 0}},
       "       -10 0 -9.96195 -0.871558 -9.84808 -1.73648 -9.65926 -2.58819\n"
       "       -9.39692 -3.4202 -9.06308 -4.22618 -8.66025 -5 -8.19152 -5.73577\n"
       "       -7.66044 -6.42788 -7.07107 -7.07107 -6.42788 -7.66045\n"
       "       -5.73576 -8.19152 -5 -8.66025 -4.22618 -9.06308 -3.4202 -9.39693\n"
       "       -2.58819 -9.65926 -1.73648 -9.84808 -0.871557 -9.96195 0 -10)"},
      {{{200, 190}, {210, 200}, {200, 200}},
       "       200 190 200.872 190.038 201.736 190.152 202.588 190.341\n"
       "       203.42 190.603 204.226 190.937 205 191.34 205.736 191.808\n"
       "       206.428 192.34 207.071 192.929 207.66 193.572 208.192 194.264\n"
       "       208.66 195 209.063 195.774 209.397 196.58 209.659 197.412\n"
       "       209.848 198.264 209.962 199.128 210 200)"},
  };
  for (const Case& c : cases) {
    design().boardWires = {};
    addWire(Arc, 1, 0.2f, c.arc, gnd);
    EXPECT_EQ(section(), std::string(" (wiring \n  (wire\n    (path Top 0.2\n") + c.path +
                             "\n    (net GND) \n  )\n )\n");
  }
}

// A path needs two points; a polygon one.
TEST_F(WiringTest, WiresWithoutPointsOrOfOnePointAreLeftOut) {
  addWire(Path, 1, 10, {{0, 0}, {1, 0}}, gnd);
  addWire(Path, 1, 10, {}, gnd);
  addWire(Polygon, 9, 0, {}, nullptr);
  addWire(Path, 1, 10, {{5, 5}}, nullptr);
  addWire(Path, 9, 10, {{6, 6}}, gnd);
  addWire(Arc, 9, 10, {{6, 6}, {7, 7}}, gnd);  // an arc without its centre
  addWire(Polygon, 9, 0, {{1, 1}}, nullptr);
  EXPECT_EQ(section(),
            " (wiring \n"
            "  (wire\n"
            "    (polygon Bottom 0\n"
            "       1 1)(type protect)\n"
            "  )\n"
            "  (wire\n"
            "    (path Top 10\n"
            "       0 0 1 0)\n"
            "    (net GND) \n"
            "  )\n"
            " )\n");
}

TEST_F(WiringTest, WireOnAnUnknownLayerNumberFails) {
  addWire(Path, 0, 10, {{0, 0}, {1, 0}}, gnd);
  addWire(Path, 1, 10, {{0, 0}, {2, 0}}, gnd);
  EXPECT_NE(writeWiringSection(testText()), 0);
  // What came before the wire stays; the section is not closed.
  EXPECT_EQ(takeTestText(),
            " (wiring \n"
            "  (wire\n"
            "    (path Top 10\n"
            "       0 0 2 0)\n"
            "    (net GND) \n"
            "  )\n");
  EXPECT_EQ(takeLogCapture(), "# Writing wiring section.\n");
}

// The text of one wire of AddManyWires: a path on Top through (i, 0) and (i, 1).
std::string manyWireText(int i) {
  return "  (wire\n    (path Top 10\n       " + std::to_string(i) + " 0 " + std::to_string(i) +
         " 1)\n    (net GND) \n  )\n";
}

// The 100000 items make 49 chunks, while the ring holds at most 16, so its places are used again.
// Chunk 34, counted from 0, takes the last 368 wires and the first 1680 vias, which covers the
// change from one list to the other.
TEST_F(WiringTest, ManyWiresAndViasKeepTheirListOrder) {
  // More items than one round of parts formatted apart holds, so that the
  // order across parts and rounds shows.
  constexpr int Wires = 70000;
  constexpr int Vias = 30000;
  for (int i = 0; i < Wires; ++i) {
    addWire(Path, 1, 10, {{static_cast<float>(i), 0}, {static_cast<float>(i), 1}}, gnd);
  }
  PadStyle* v1 = addStyle("V1", viaDef | used);
  for (int i = 0; i < Vias; ++i) addFreePad(1, v1, nullptr, static_cast<float>(i), 2);
  std::string expected = " (wiring \n";
  for (int i = Wires - 1; i >= 0; --i) expected += manyWireText(i);
  for (int i = Vias - 1; i >= 0; --i) {
    expected += "  (via V1 " + std::to_string(i) + " 2\n    \n  )\n";
  }
  expected += " )\n";
  // Compared inside EXPECT_TRUE, so a mismatch does not print both texts, which run to megabytes.
  EXPECT_TRUE(section() == expected);
}

TEST_F(WiringTest, WireOnAnUnknownLayerFarDownTheListEndsTheTextBeforeIt) {
  // The oldest wire, the last one written, names no Layer.
  addWire(Path, 3, 10, {{0, 0}, {0, 1}}, gnd);
  constexpr int Wires = 50000;
  for (int i = 1; i <= Wires; ++i) {
    addWire(Path, 1, 10, {{static_cast<float>(i), 0}, {static_cast<float>(i), 1}}, gnd);
  }
  std::string expected = " (wiring \n";
  for (int i = Wires; i >= 1; --i) expected += manyWireText(i);
  EXPECT_NE(writeWiringSection(testText()), 0);
  EXPECT_TRUE(takeTestText() == expected);
}

// Wires 0 .. count-1 from the newest, wire i from (i 0) to (i 1) on layer 1,
// except wire `odd` on `oddLayer` to (odd oddY).
void addWireRow(int count, int odd, int16_t oddLayer, float oddY, Net* net) {
  // Counts down, since the wire added last is written first: wire 0 ends up at the head of the
  // list.
  for (int i = count - 1; i >= 0; --i) {
    const float x = static_cast<float>(i);
    addWire(Path, i == odd ? oddLayer : 1, 10, {{x, 0}, {x, i == odd ? oddY : 1.0f}}, net);
  }
}

// The section's text up to wire `count` of addWireRow().
std::string wireRowText(int count) {
  std::string text = " (wiring \n";
  for (int i = 0; i < count; ++i) text += manyWireText(i);
  return text;
}

TEST_F(WiringTest, WireOnAnUnknownLayerMidwayEndsTheTextWhileLaterChunksAreFormatted) {
  // The chunks after the failing one may already be formatted on other
  // threads: none of their text may reach the file.
  constexpr int Failing = 20000;  // counted from the newest, the first written
  addWireRow(60000, Failing, 3, 1.0f, gnd);
  const std::string expected = wireRowText(Failing);
  EXPECT_NE(writeWiringSection(testText()), 0);
  EXPECT_TRUE(takeTestText() == expected);
}

TEST_F(WiringTest, ANumberThatIsNotFiniteEndsTheFileWhereOneThreadWould) {
  // The chunks around the one with the number are formatted on other
  // threads at the same time: the file must still end just before it.
  constexpr int Bad = 30000;  // counted from the newest, the first written
  addWireRow(60000, Bad, 1, std::numeric_limits<float>::infinity(), gnd);
  std::string expected = wireRowText(Bad);
  // The point with the number is dropped whole.
  expected += "  (wire\n    (path Top 10\n       " + std::to_string(Bad) + " 0 ";
  EXPECT_EQ(writeWiringSection(testText()), 0);
  EXPECT_TRUE(testText().nonFinite());
  const std::string written = takeTestText();
  EXPECT_TRUE(written == expected)
      << written.substr(written.size() > 200 ? written.size() - 200 : 0);
}

TEST_F(WiringTest, OneThreadAndEightWriteTheSameSection) {
  // Many chunks, formatted on worker threads while earlier ones are
  // written: the section must not depend on how many threads format it, also
  // where a wire names no Layer or a number is not finite midway.
  struct Case {
    const char* what;
    int odd;  // counted from the newest wire; -1 for none
    int16_t oddLayer;
    float oddY;
  };
  const Case cases[] = {
      {"every item written", -1, 1, 1.0f},
      {"a wire on no Layer", 20000, 3, 1.0f},
      {"a number that is not finite", 30000, 1, std::numeric_limits<float>::infinity()},
  };
  for (const Case& c : cases) {
    std::string sections[2];
    for (int run = 0; run < 2; ++run) {
      SetUp();
      fastPaths().wiringThreadCount = run == 0 ? 1 : 8;
      addWireRow(60000, c.odd, c.oddLayer, c.oddY, gnd);
      PadStyle* v1 = addStyle("V1", viaDef | used);
      for (int i = 0; i < 10000; ++i) {
        addFreePad(1, v1, i % 2 == 0 ? gnd : locked, static_cast<float>(i), 2);
      }
      const int status = writeWiringSection(testText());
      sections[run] = "status " + std::to_string(status) + " not finite " +
                      std::to_string(testText().nonFinite()) + "\n" + takeTestText();
    }
    EXPECT_TRUE(sections[0] == sections[1]) << c.what;
    EXPECT_GT(sections[0].size(), 100000u) << c.what;
  }
}

TEST_F(WiringTest, FreeViasAndPads) {
  PadStyle* v1 = addStyle("V1", viaDef | used);
  PadStyle* p1 = addStyle("P1", padDef | used | spare);
  Net* vcc = newNet("VCC");
  addFreePad(1, v1, vcc, 50, 60);
  addFreePad(1, v1, nullptr, 50, 60);
  addFreePad(1, v1, locked, 1.5f, -2);
  addFreePad(2, p1, nullptr, 0, 0);
  addFreePad(2, p1, gnd, 10, 20);
  addFreePad(2, p1, locked, 30, 40);
  EXPECT_EQ(section(),
            " (wiring \n"
            "  (via P1 30 40\n"
            "    (via_number 1) (net LOCKED) (type protect)\n"
            "  )\n"
            "  (via P1 10 20\n"
            "    (via_number 1) (net GND) (type protect)\n"
            "  )\n"
            "  (via P1 0 0\n"
            "    (via_number 1) (type protect)\n"
            "  )\n"
            "  (via V1 1.5 -2\n"
            "    (net LOCKED) (type protect)\n"
            "  )\n"
            "  (via V1 50 60\n"
            "    \n"
            "  )\n"
            "  (via V1 50 60\n"
            "    (net VCC) \n"
            "  )\n"
            " )\n");
}

// A wire end on the copper of a via of its net, off the via's centre, is
// joined to the centre by one more segment, at either end of the path.
TEST_F(WiringTest, EndsOnAViaOffItsCentreAreJoinedToIt) {
  PadStyle* v40 = addStyle("V40", viaDef | used);
  addFreePad(1, v40, gnd, 100, 100);
  addFreePad(1, v40, gnd, 305, 100);
  addFreePad(1, v40, locked, 200, 300);
  addWire(Path, 1, 10, {{110, 100}, {200, 100}, {300, 100}}, gnd);
  addWire(Path, 1, 10, {{100, 100}, {305, 100}}, gnd);  // on both centres
  addWire(Path, 1, 10, {{200, 310}, {200, 400}}, gnd);  // another net's via
  EXPECT_EQ(section(),
            " (wiring \n"
            "  (wire\n"
            "    (path Top 10\n"
            "       200 310 200 400)\n"
            "    (net GND) \n"
            "  )\n"
            "  (wire\n"
            "    (path Top 10\n"
            "       100 100 305 100)\n"
            "    (net GND) \n"
            "  )\n"
            "  (wire\n"
            "    (path Top 10\n"
            "       100 100 110 100 200 100 300 100 305 100)\n"
            "    (net GND) \n"
            "  )\n"
            "  (via V40 200 300\n"
            "    (net LOCKED) (type protect)\n"
            "  )\n"
            "  (via V40 305 100\n"
            "    (net GND) \n"
            "  )\n"
            "  (via V40 100 100\n"
            "    (net GND) \n"
            "  )\n"
            " )\n");
}

// An end on a via's copper off its centre that another wire of the net goes
// on from (a trace drawn as two segments that meet inside the via) is
// joined already: no segment is added there. The wire that goes on is
// looked for among the NeighbourWires drawn before and after, also across
// the chunks the section is formatted in.
TEST_F(WiringTest, AnEndAnotherWireGoesOnFromIsNotJoined) {
  struct Case {
    const char* what;
    size_t between;  // wires drawn between the two segments (the first on Bottom)
    size_t newer;    // wires drawn after the second segment
    bool joined;     // the segments' common end inside the via gets a segment
  };
  const Case cases[] = {
      {"drawn one after the other, but for a wire on Bottom", 1, 0, false},
      {"the farthest that is looked at", NeighbourWires - 1, 0, false},
      {"farther: the end counts as loose", NeighbourWires, 0, true},
      {"the last of one chunk and the first of the next", 1, 2047, false},
  };
  for (const Case& c : cases) {
    for (unsigned threads : {1u, 8u}) {
      SetUp();
      fastPaths().wiringThreadCount = threads;
      PadStyle* v40 = addStyle("V40", viaDef | used);
      addFreePad(1, v40, gnd, 100, 100);
      addWire(Path, 1, 10, {{0, 100}, {110, 105}}, gnd);
      // Another layer's end at the same point meets nothing on Top: its own
      // end on the via is loose and joined.
      addWire(Path, 9, 10, {{110, 105}, {200, 200}}, gnd);
      // Another net's wire ends there too; then wires far from the via.
      if (c.between > 1) addWire(Path, 1, 10, {{110, 105}, {500, 500}}, locked);
      for (size_t i = 2; i < c.between; ++i) {
        const float x = 1000 + static_cast<float>(i);
        addWire(Path, 1, 10, {{x, 1000}, {x, 1010}}, locked);
      }
      addWire(Path, 1, 10, {{110, 105}, {100, 100}}, gnd);
      for (size_t i = 0; i < c.newer; ++i) {
        const float x = 1000 + static_cast<float>(i);
        addWire(Path, 1, 10, {{x, 2000}, {x, 2010}}, locked);
      }
      const std::string text = section();
      const std::string where = std::string(c.what) + ", threads " + std::to_string(threads);
      const std::string first = c.joined ? "0 100 110 105 100 100)" : "0 100 110 105)";
      EXPECT_NE(text.find("(path Top 10\n       " + first), std::string::npos) << where;
      EXPECT_NE(text.find("(path Bottom 10\n       100 100 110 105 200 200)"), std::string::npos)
          << where;
      // And the second segment's start, the same end seen from it.
      const std::string second = c.joined ? "100 100 110 105 100 100)" : "110 105 100 100)";
      EXPECT_NE(text.find("(path Top 10\n       " + second), std::string::npos) << where;
    }
  }
}

// A via or pad whose padstack has no copper is left out of the wiring, as
// its padstack is left out of the library.
TEST_F(WiringTest, FreePadsOfPadstacksWithoutCopperAreLeftOut) {
  PadStyle* empty = newPadStyle("EMPTY");
  addPadStyleFlags(empty, viaDef | used);
  PadStyle* flat = newPadStyle("FLAT");
  addPadStyleFlags(flat, padDef | used);
  pushShape(&flat->shapes, makeShape({.type = Degenerate, .layer = SignalLayerRef}));
  PadStyle* full = addStyle("FULL", padDef | used);
  addFreePad(1, empty, gnd, 1, 1);
  addFreePad(2, flat, nullptr, 2, 2);
  addFreePad(2, full, nullptr, 3, 3);
  EXPECT_EQ(section(),
            " (wiring \n"
            "  (via FULL 3 3\n"
            "    (via_number 1) (type protect)\n"
            "  )\n"
            " )\n");
}

TEST_F(WiringTest, PadstackNamesAndQuotedNames) {
  addStyle("V1", padDef | used);
  PadStyle* shared = addStyle("V1", viaDef | used);
  PadStyle* blank = addStyle("Via 2", viaDef | used);
  Net* odd = newNet("Odd (net)");
  addFreePad(1, blank, odd, 1, 2);
  addFreePad(1, shared, nullptr, 3, 4);
  addWire(Path, 1, 10, {{50, 0}, {60, 0}}, odd);  // away from the via's copper
  EXPECT_EQ(section(),
            " (wiring \n"
            "  (wire\n"
            "    (path Top 10\n"
            "       50 0 60 0)\n"
            "    (net \"Odd (net)\") \n"
            "  )\n"
            "  (via QRZVIA_V1 3 4\n"
            "    \n"
            "  )\n"
            "  (via \"Via 2\" 1 2\n"
            "    (net \"Odd (net)\") \n"
            "  )\n"
            " )\n");
  EXPECT_STREQ(odd->name, "Odd (net)");
  EXPECT_STREQ(blank->name, "Via 2");
}

TEST_F(WiringTest, FreePadWithoutStyleIsLeftOut) {
  // The reader refuses such an item; a free pad always has its place.
  addFreePad(2, nullptr, gnd, 2, 2);
  EXPECT_EQ(section(), " (wiring \n )\n");
}

}  // namespace
