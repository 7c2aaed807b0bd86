/*
 * Feeds short session texts through readSessionFile and checks what lands in session(), in the log
 * and in the noted failure. A stub board with one record of each kind answers the name lookups, so
 * a test can compare the stored pointers with the stub's own. The fixture's read() resets the
 * state, builds a new stub, writes the text to a temporary file and reads it, which lets one test
 * run many texts in a loop. One test goes through the faults; the others cover copper, places and
 * declared quote characters.
 */
#include "reader/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/session.h"
#include "design/styles.h"
#include "support/testing.h"
#include "tokens/sources.h"

namespace {

// The board of every case: the net GND, the signal layer Top, the padstack
// V1 and the part R1, each under its own name; "NoNet" is the name of
// copper of no net.
class StubNames : public SessionNames {
 public:
  StubNames() {
    gnd_ = newNet("GND");
    top_ = newLayer("Top");
    top_->type = SignalLayerType;
    top_->number = 1;
    via_ = newPadStyle("V1");
    part_ = newCompInst("R1");
  }
  // The return value says whether the name is known and `*net` which record it stands for, so
  // NoNet gives true with a null net while VCC gives false. The reader fails only on false.
  bool findNet(std::string_view name, Net** net) override {
    *net = name == "GND" ? gnd_ : nullptr;
    return name == "GND" || name == "NoNet";
  }
  const Layer* findSignalLayer(std::string_view name) override {
    return name == "Top" ? top_ : nullptr;
  }
  PadStyle* findPadstack(std::string_view name) override { return name == "V1" ? via_ : nullptr; }
  CompInst* findComponent(std::string_view name) override { return name == "R1" ? part_ : nullptr; }

  // Public, so that the tests can check by pointer that the reader stored the very record the
  // lookup returned.
  Net* gnd_;
  Layer* top_;
  PadStyle* via_;
  CompInst* part_;
};

class SessionReading : public testing::Test {
 protected:
  // Reads `text` as a session file; gives the status.
  int read(const std::string& text) {
    // readSessionFile needs a fresh session(), and a looping test calls read() many times. The
    // stub is made after the reset because its constructor creates board records.
    startFresh();
    names_ = std::make_unique<StubNames>();
    EXPECT_TRUE(folder_.write("run.session", text));
    // Cleared before the read, so that a reason found afterwards was noted by this read and not
    // left by an earlier case.
    clearReadFailure();
    int status = readSessionFile(folder_.path("run.session").c_str(), *names_);
    log_ = takeLogCapture();
    return status;
  }

  TempFolder folder_;
  std::unique_ptr<StubNames> names_;
  std::string log_;
};

std::string routes(const std::string& network) {
  return "(session S (routes (resolution mil 100)\n(network_out\n" + network + ")))\n";
}

// `line` is where the reader stands when it gives up, counted from 1, which can be later than the
// start of the faulty group.
struct FailureCase {
  std::string text;
  const char* reason;
  int32_t line;
};

TEST_F(SessionReading, EachFaultGivesItsReasonAndLine) {
  const FailureCase cases[] = {
      {"", "expected a word, found the end of the input", 1},
      {"(design S)", "expected \"session\", found \"design\"", 1},
      {"session S", "expected \"(session\", found \"session\"", 1},
      {routes("(net VCC)"), "no net named \"VCC\" on the board", 3},
      {routes("(net GND\n(wire (path Bottom 10 0 0 1 1)))"),
       "no signal layer named \"Bottom\" on the board", 4},
      {routes("(net GND (via V2 0 0))"), "no padstack named \"V2\" on the board", 3},
      {routes("(net GND (via V1 0 0.5))"), "expected an integer, found \"0.5\"", 3},
      {routes("(net GND (via V1 0 x))"), "expected an integer, found \"x\"", 3},
      {routes("(net GND (via V1 2147483648 0))"), "the number \"2147483648\" is out of range", 3},
      {routes("(net GND (via V1 -99999999999 0))"), "the number \"-99999999999\" is out of range",
       3},
      {routes("(net GND (wire (path Top -10 0 0 1 1)))"), "the number \"-10\" is out of range", 3},
      {routes("(net GND (wire (path Top 10 0 0\n1 1\n5)))"), "expected an integer, found \")\"", 5},
      {routes("(net GND (wire (path Top 10 0 0 1 1e3)))"), "expected an integer, found \"1e3\"", 3},
      {routes("(net GND (wire (path Top 10 0 0 1 99999999999)))"),
       "the number \"99999999999\" is out of range", 3},
      {"(session S (routes (resolution furlong 1)))", "unknown unit \"furlong\"", 1},
      {"(session S (routes (resolution mil 0)))", "the number \"0\" is out of range", 1},
      {"(session S (routes (network_out)))",
       "network_out comes before the resolution of its routes part", 1},
      {"(session S (routes (resolution mil 100) (network_out (net GND (via V1 0 0))))\n"
       " (routes (resolution mm 1000)))",
       "a routes part with another resolution than the one before", 2},
      {"(session S (routes (parser (string_quote\n)))", "string_quote declares no quote character",
       1},
      {"(session S (placement (component X (place R1 0 0 up 0))))",
       "expected \"front\" or \"back\", found \"up\"", 1},
      {"(session S (routes (resolution mil 100)\n(network_out (net GND\n",
       "expected \"(\" or \")\", found the end of the input", 3},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read(c.text), 1);
    EXPECT_EQ(readFailureReason(), c.reason);
    // A failed readSessionFile returns before popSource, so the line number still tells where the
    // reading stopped.
    EXPECT_EQ(currentLineNumber(), c.line);
  }
}

// Also shows what is passed over without failing: library_out names a padstack V9 that the stub
// lacks, but the group is skipped whole and never looked up.
TEST_F(SessionReading, TakesTheCopperOfEveryNetWithItsMarks) {
  ASSERT_EQ(read("(session S\n"
                 "  (base_design \"my board\")\n"
                 "  (was_is (pins A-1 B-1))\n"
                 "  (routes\n"
                 "    (resolution MIL 100)\n"
                 "    (library_out (padstack V9 (shape (circle Top 10 0 0))))\n"
                 "    (network_out\n"
                 "      (net GND\n"
                 "        (wire (path Top 1000\n"
                 "            1 2\n"
                 "            3 4 5\n"
                 "            6) (type protect) (clearance_class c))\n"
                 "        (wire (polygon Top 0 0 0 1 1 1 0))\n"
                 "        (via V1 7 -8 (type route))\n"
                 "        (via V1 9 10 (type protect))\n"
                 "        (unknown (group)))\n"
                 "      (net NoNet (via V1 0 0)))))\n"),
            0)
      << readFailureReason();
  const Session& s = session();
  EXPECT_TRUE(s.hasBaseDesign);
  EXPECT_EQ(s.baseDesign, "my board");
  EXPECT_EQ(s.name, "S");
  EXPECT_EQ(s.routesParts, 1);
  EXPECT_TRUE((s.routesResolution == SessionResolution{SessionUnit::Mil, 100}));
  // The polygon wire adds no path, so only the first wire counts.
  ASSERT_EQ(s.paths.size(), 1u);
  const SessionPath& path = s.paths[0];
  EXPECT_EQ(path.net, names_->gnd_);
  EXPECT_EQ(path.layer, names_->top_);
  EXPECT_EQ(path.width, 1000);
  // The protect mark follows the path in the text, so readWire can set it only after the wire's
  // items are read.
  EXPECT_TRUE(path.protect);
  EXPECT_EQ(path.line, 9);
  ASSERT_EQ(path.pointCount, 3u);
  // Points pair up by order and not by line: 5 ends one line and its y, 6, begins the next.
  const SessionPoint want[] = {{1, 2}, {3, 4}, {5, 6}};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(s.points[path.firstPoint + i].x, want[i].x);
    EXPECT_EQ(s.points[path.firstPoint + i].y, want[i].y);
  }
  ASSERT_EQ(s.vias.size(), 3u);
  EXPECT_EQ(s.vias[0].style, names_->via_);
  EXPECT_EQ(s.vias[0].x, 7);
  EXPECT_EQ(s.vias[0].y, -8);
  EXPECT_FALSE(s.vias[0].protect);
  EXPECT_TRUE(s.vias[1].protect);
  // NoNet is a known name with a null net, so its via is kept.
  EXPECT_EQ(s.vias[2].net, nullptr);
  EXPECT_EQ(log_, "#\n# Reading session file " + folder_.path("run.session") +
                      ".\n# Reading routes section.\n");
}

// Unlike an unknown net, a part the board lacks is no failure: R7 and R8 are kept by name with a
// null component. R7 also has no position, so it stays unplaced.
TEST_F(SessionReading, TakesEveryPlace) {
  ASSERT_EQ(read("(session S (placement (resolution inch 1000)\n"
                 "  (component IMG (place R1 -5 6 back 90.5 (PN 1)) (place R7))\n"
                 "  (component OTHER (place R8 1 2 front 0))))\n"),
            0)
      << readFailureReason();
  const Session& s = session();
  EXPECT_TRUE((s.placementResolution == SessionResolution{SessionUnit::Inch, 1000}));
  EXPECT_EQ(s.routesParts, 0);
  ASSERT_EQ(s.places.size(), 3u);
  EXPECT_EQ(s.places[0].component, names_->part_);
  EXPECT_TRUE(s.places[0].placed);
  EXPECT_EQ(s.places[0].x, -5);
  EXPECT_EQ(s.places[0].y, 6);
  EXPECT_TRUE(s.places[0].back);
  EXPECT_FLOAT_EQ(s.places[0].rotation, 90.5f);
  EXPECT_EQ(s.places[0].line, 2);
  EXPECT_EQ(s.places[1].name, "R7");
  EXPECT_FALSE(s.places[1].placed);
  EXPECT_EQ(s.places[1].component, nullptr);
  EXPECT_EQ(s.places[2].name, "R8");
  EXPECT_FALSE(s.places[2].back);
}

// A declared quote character quotes the names after it, and is itself no
// quote opened: on the declaration's line and on every later one.
TEST_F(SessionReading, ADeclaredQuoteCharacterQuotesTheNamesAfterIt) {
  // Each net name is written inside the declared character, while the stub knows only the bare
  // GND. If the quotes stayed on the name, or the declaration itself opened a quoted word, the
  // read would fail.
  const struct {
    const char* declaration;
    const char* netName;
  } cases[] = {
      {"(string_quote ')", "'GND'"},
      {"(string_quote \")", "\"GND\""},
      {"(string_quote $)", "$GND$"},
      {"(string_quote\t')", "'GND'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declaration);
    ASSERT_EQ(
        read(std::string("(session S (routes (resolution mil 100)\n(parser ") + c.declaration +
             " (host_cad X))\n(network_out (net " + c.netName + " (via V1 0 0)))))\n"),
        0)
        << readFailureReason();
    ASSERT_EQ(session().vias.size(), 1u);
    EXPECT_EQ(session().vias[0].net, names_->gnd_);
  }
}

}  // namespace
