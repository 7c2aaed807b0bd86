/*
 * Checks where planInsertions puts new copper and how the added text looks. Plan::plan writes a
 * small board to a temporary folder, reads it into design(), plans up to three new items and
 * splices the insertions into the board text itself, so writeRoutedBoard takes no part. The single
 * test runs a table of cases through it and compares whole texts, so a wrong space or line end
 * fails as surely as a wrong place.
 */
#include "routeback/insert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/styles.h"
#include "reader/input.h"
#include "routeback/copper.h"
#include "routeback/units.h"
#include "support/testing.h"

namespace {

// It ends with a line end, so the text of a case starts on a fresh line. The names V and GND must
// stay declared here, since plan() looks them up for its new items.
const char* const Head =
    "ORVEX_ASCII\n(asciiHeader (fileUnits mil))\n"
    "(library \"L\" (viaStyleDef \"V\") (padStyleDef \"P\"))\n(netlist \"N\" (net \"GND\"))\n";

// When planning is meant to fail, `routed` holds the expected log text instead of a board.
struct PlanCase {
  const char* what;
  std::string pcbDesign;  // the board after its head
  bool line;              // a new line on Top (layer 1)
  bool bottomLine;        // a new line on Bottom (layer 2)
  bool via;               // a new via of style V
  std::string routed;     // the board after its head with the insertions
};

class Plan : public testing::Test {
 protected:
  // Reads the board, plans the insertions and gives the routed board, or
  // the log when planning failed.
  std::string plan(const PlanCase& c) {
    // All cases run in one test on one fixture, so the state left by the previous board has to go
    // before the next is read.
    startFresh();
    const std::string board = Head + c.pcbDesign;
    // The file must hold the same bytes as `board`: the group places found while reading are
    // offsets that planInsertions applies to that string.
    EXPECT_TRUE(folder_.write("board.pcb", board));
    EXPECT_EQ(readInput(folder_.path("board.pcb").c_str()), 0) << takeLogCapture();
    // Drops what reading logged, so that a failed plan returns the lines of planning alone.
    takeLogCapture();
    CopperChanges changes;
    Net* gnd = findNet("GND");
    // Counts are in steps of the resolution below, 100 to a mil: the width 1000 is written as 10,
    // and the point (-150, 25) as -1.5 0.25.
    if (c.line) changes.lines.push_back({findLayer("Top"), gnd, 1000, {0, 0}, {-150, 25}});
    if (c.bottomLine) changes.lines.push_back({findLayer("Bottom"), nullptr, 50, {1, 2}, {3, 4}});
    if (c.via) changes.vias.push_back({findPadStyle("V", viaDef), gnd, 100, 200});
    const SessionLengths lengths(SessionResolution{SessionUnit::Mil, 100}, "mil");
    std::vector<Insertion> insertions;
    if (planInsertions(changes, lengths, board, &insertions) != 0) return takeLogCapture();
    std::string routed;
    size_t from = 0;
    for (const Insertion& insertion : insertions) {
      // Places count in the unchanged board, not in the text built so far, so `from` moves along
      // `board` and ignores the length of what was added.
      routed += board.substr(from, static_cast<size_t>(insertion.at) - from) + insertion.text;
      from = static_cast<size_t>(insertion.at);
    }
    routed += board.substr(from);
    return routed.substr(std::string(Head).size());
  }

  TempFolder folder_;
};

// The section is left open here: each case that uses it adds its own groups and the closing
// parenthesis.
const char* const Layers =
    "(pcbDesign \"B\"\n  (layerDef \"Top\" (layerNum 1) (layerType Signal))\n"
    "  (layerDef \"Bottom\" (layerNum 2) (layerType Signal))\n";
const std::string TopLine = "(line (pt 0 0) (pt -1.5 0.25) (width 10) (netNameRef \"GND\"))";
// This line has no net, so no netNameRef is expected.
const std::string BottomLine = "(line (pt 0.01 0.02) (pt 0.03 0.04) (width 0.5))";
const std::string Via = "(via (viaStyleRef \"V\") (pt 1 2) (netNameRef \"GND\"))";

TEST_F(Plan, ItemsGoWhereTheBoardKeepsTheirKind) {
  const std::string layers = Layers;
  // A group closing on a line with other text gets a line end before each item, while one whose
  // parenthesis stands alone gets whole lines before that line. Both forms appear below, for
  // existing groups and for the section that receives new ones.
  const PlanCase cases[] = {
      {"a group that closes on its opening line", layers + "  (layerContents (layerNumRef 1))\n)\n",
       true, false, false, layers + "  (layerContents (layerNumRef 1)\n    " + TopLine + ")\n)\n"},
      {"a group of items that closes after the last",
       layers + "  (multiLayer\n      (via (viaStyleRef \"V\") (pt 0 0)))\n)\n", false, false, true,
       layers + "  (multiLayer\n      (via (viaStyleRef \"V\") (pt 0 0))\n      " + Via + ")\n)\n"},
      {"an empty group whose ) stands alone", layers + "  (multiLayer\n  )\n)\n", false, false,
       true, layers + "  (multiLayer\n    " + Via + "\n  )\n)\n"},
      {"the first group of a layer, not a later one",
       layers + "  (layerContents (layerNumRef 1)\n   (line (pt 0 0) (pt 1 1) (width 1))\n  )\n" +
           "  (layerContents (layerNumRef 1)\n  )\n)\n",
       true, false, false,
       layers + "  (layerContents (layerNumRef 1)\n   (line (pt 0 0) (pt 1 1) (width 1))\n   " +
           TopLine + "\n  )\n" + "  (layerContents (layerNumRef 1)\n  )\n)\n"},
      {"groups the board lacks, in the order of the layers, then the vias",
       layers + "  (layerContents (layerNumRef 3))\n)\n", true, true, true,
       layers + "  (layerContents (layerNumRef 3))\n  (layerContents (layerNumRef 1)\n    " +
           TopLine + "\n  )\n  (layerContents (layerNumRef 2)\n    " + BottomLine +
           "\n  )\n  (multiLayer\n    " + Via + "\n  )\n)\n"},
      {"a section that closes after its last item",
       "(pcbDesign \"B\" (layerDef \"Top\" (layerNum 1) (layerType Signal)))\n", true, false, false,
       "(pcbDesign \"B\" (layerDef \"Top\" (layerNum 1) (layerType Signal))\n  "
       "(layerContents (layerNumRef 1)\n    " +
           TopLine + "\n  ))\n"},
      {"the last of two pcbDesign sections",
       layers + ")\n(pcbDesign \"C\"\n    (multiLayer)\n  )\n", true, false, false,
       // One level of the section's own indentation deeper.
       layers +
           ")\n(pcbDesign \"C\"\n    (multiLayer)\n    (layerContents (layerNumRef 1)\n        " +
           TopLine + "\n    )\n  )\n"},
      {"no pcbDesign section", "", false, false, true,
       "#\n# ERROR: the board has no pcbDesign section to add the new copper to.\n"},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(plan(c), c.routed);
  }
}

}  // namespace
