/*
 * Runs one table of keepout bodies twice: directly through readKeepoutBody(), then inside each of
 * four enclosing groups. Both tests put "next" behind the text, so a successful read must stop
 * exactly after the last parenthesis it owns. The direct test also checks what a failed read
 * leaves in the list.
 */
#include "reader/keepouts.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "design/design.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "reader/contents.h"
#include "reader/patterns.h"
#include "reader/placed.h"
#include "support/testing.h"

namespace {

// What each body gives after the keyword polyKeepOut, followed by " next".
struct BodyCase {
  // Includes the item's own ")", hence one more closing parenthesis than opening ones in the good
  // cases.
  const char* body;
  int status;
  const char* points;  // of the keepout kept, "" for none
  // Empty only skips the comparison: "(pt 0 x)" must fail too, but its reason is not checked.
  const char* reason;  // the failure noted, "" for none
};

const BodyCase BodyCases[] = {
    {"(poly (pt 1 2) (pt 3 4)))", 0, "(1 2) (3 4)", ""},
    {"(pcbPoly (pt 5 6)))", 0, "(5 6)", ""},
    {"(PCBPOLY (pt 5 6) (netNameRef GND)))", 0, "(5 6)", ""},
    {"(pcbPoly))", 0, "", ""},
    {"(line (pt 0 0)))", 1, "", "expected \"poly\" or \"pcbPoly\", found \"line\""},
    {"pcbPoly (pt 0 0)))", 1, "", "expected \"(\", found \"pcbPoly\""},
    {"(poly (pt 0 0)) extra)", 1, "(0 0)", "expected \")\", found \"extra\""},
    {"(poly (pt 0 0) (netNameRef NOSUCH)))", 1, "", "no net named \"NOSUCH\""},
    {"(poly (pt 0 x)))", 1, "", ""},
};

TEST(ReadKeepoutBody, ReadsOnePolygonBodyThroughTheItemsClose) {
  for (const BodyCase& c : BodyCases) {
    const std::string text = std::string(c.body) + " next";
    startOnBoard(text.c_str());
    Shape* keepouts = nullptr;
    EXPECT_EQ(readKeepoutBody(7, &keepouts), c.status) << c.body;
    if (c.status == 0) {
      EXPECT_EQ(nextWord(), "next") << c.body;
    }
    if (*c.reason != '\0') {
      EXPECT_EQ(readFailureReason(), c.reason) << c.body;
    }
    // The "extra" case fails with points listed, so it goes on to the checks below: its polygon
    // was pushed before the close was missed.
    if (c.status != 0 && *c.points == '\0') {
      EXPECT_EQ(keepouts, nullptr) << c.body;
      continue;
    }
    // "(pcbPoly))" also gives one keepout, a polygon without points.
    ASSERT_EQ(listLength(keepouts), 1) << c.body;
    EXPECT_EQ(keepouts->type, Polygon) << c.body;
    EXPECT_EQ(keepouts->layer, 7) << c.body;
    EXPECT_EQ(pointsText(keepouts), c.points) << c.body;
  }
}

// The same body in every group that holds keepouts: a pattern's and the
// board's multiLayer (on every signal layer), and the layer contents of
// both (on their layer).
TEST(ReadKeepoutBody, EveryGroupReadsItAlike) {
  struct Group {
    // Closes what `before` opened and the group being read: two parentheses for the pattern, whose
    // multiLayer needs its own.
    const char* before;
    const char* after;
    int16_t layer;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    // newPatternDef("P") therefore runs at the call, after startOnBoard().
    int (*read)();
    bool inPattern;
  } groups[] = {
      {"(polyKeepOut ", ")", SignalLayerRef, readMultiLayer, false},
      {"(layerNumRef 1) (polyKeepOut ", ")", 1, [] { return readLayerContents(nullptr); }, false},
      {"P (multiLayer (polyKeepOut ", "))", SignalLayerRef, readPatternDef, true},
      {"(layerNumRef 6) (polyKeepOut ", ")", 6,
       [] { return readLayerContents(newPatternDef("P")); }, true},
  };
  for (const BodyCase& c : BodyCases) {
    for (const Group& group : groups) {
      const std::string text = std::string(group.before) + c.body + group.after + " next";
      startOnBoard(text.c_str());
      const int status = group.read();
      // Only success or failure is compared, as the outer readers need not pass on the same
      // non-zero value.
      EXPECT_EQ(status != 0, c.status != 0) << text;
      if (c.status == 0) {
        EXPECT_EQ(nextWord(), "next") << text;
      }
      if (*c.reason != '\0') {
        EXPECT_EQ(readFailureReason(), c.reason) << text;
      }
      if (c.status != 0) continue;
      const Shape* keepouts =
          group.inPattern ? design().patternDefs->keepouts : design().boardKeepouts;
      ASSERT_EQ(listLength(keepouts), 1) << text;
      EXPECT_EQ(keepouts->layer, group.layer) << text;
      EXPECT_EQ(pointsText(keepouts), c.points) << text;
    }
  }
}

}  // namespace
