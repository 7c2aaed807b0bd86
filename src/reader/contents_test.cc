/*
 * Runs readLayerContents over short texts that hold what follows the layerContents keyword, once
 * with a pattern and once with null for the board, and checks where every kind of item ends up.
 * The shape lists come back newest first, so checks that walk a list meet the items in the reverse
 * of their order in the text. The word "next" after a group's closing parenthesis shows that the
 * reader stopped exactly there. Other tests give it contents it must drop or refuse and look at
 * the status, the failure reason and the lists left empty.
 */
#include "reader/contents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "support/testing.h"

namespace {

TEST(ReadLayerContents, PatternItemsGoToGraphicsAndKeepouts) {
  startOnBoard(
      "(layerNumRef 6)\n"
      "(line (pt 0 0) (pt 10 0))\n"
      "(arc (pt 0 0) (radius 5) (startAngle 0) (sweepAngle 90))\n"
      "(poly (pt 1 1))\n"
      "(pcbPoly (pt 2 2))\n"
      "(polyKeepOut (pcbPoly (pt 3 3)))\n"
      "(text (pt 0 0) \"R\" (extent 4 2))\n"
      "(attr \"PackageOutlineLayer\" \"Silk1\")\n"
      "(attr \"PackageOutlineLayer\" (group))\n"
      "(attr \"Other\" \"x\")\n"
      "(attr \"PackageOutlineLayer\" \"Silk2\")\n"
      "(field (x))\n"
      ") next");
  PatternDef* pattern = newPatternDef("P");
  pattern->outlineLayer = copyString("Before");
  ASSERT_EQ(readLayerContents(pattern), 0);
  EXPECT_EQ(nextWord(), "next");
  // An attr that names PackageOutlineLayer and has a value replaces the one before: "Before" gives
  // way to "Silk1", and that to "Silk2". The attr called "Other" leaves it alone.
  EXPECT_STREQ(pattern->outlineLayer, "Silk2");

  // Only the line, the arc, the poly and the pcbPoly count here. The polyKeepOut and the text go
  // to the keepouts, and the attr and field items add no shape.
  ASSERT_EQ(listLength(pattern->graphics), 4);
  const Shape* g = pattern->graphics;
  EXPECT_EQ(pointsText(g), "(2 2)");
  EXPECT_EQ(g->type, Polygon);
  g = g->next;
  EXPECT_EQ(pointsText(g), "(1 1)");
  g = g->next;
  EXPECT_EQ(g->type, Arc);  // only the board layer turns quarter arcs into paths
  // The points are start, end and centre: radius 5 around (0 0) starts at (5 0) for angle 0 and
  // ends at (0 5) after a sweep of 90.
  EXPECT_EQ(pointsText(g), "(5 0) (0 5) (0 0)");
  g = g->next;
  EXPECT_EQ(g->type, Path);
  EXPECT_EQ(g->layer, 6);

  ASSERT_EQ(listLength(pattern->keepouts), 2);
  // A text is kept as the box it covers: an extent of 4 by 2 from (0 0) gives these four corners.
  EXPECT_EQ(pointsText(pattern->keepouts), "(0 0) (4 0) (4 2) (0 2)");
  EXPECT_EQ(pointsText(pattern->keepouts->next), "(3 3)");
  EXPECT_EQ(pattern->keepouts->next->layer, 6);

  const Design& d = design();
  EXPECT_TRUE(d.boardWires.empty());
  EXPECT_EQ(d.boardKeepouts, nullptr);
  EXPECT_EQ(d.outlinePieces, nullptr);
}

// With a pattern the layer number is stored as read and never looked up, so 42 passes without a
// layer of that number. On the board the same group would be dropped whole.
TEST(ReadLayerContents, PatternLayerNumbersNeedNoLayer) {
  startOnBoard("(layerNumRef 42) (line (pt 0 0)))");
  PatternDef* pattern = newPatternDef("P");
  ASSERT_EQ(readLayerContents(pattern), 0);
  ASSERT_NE(pattern->graphics, nullptr);
  EXPECT_EQ(pattern->graphics->layer, 42);
}

TEST(ReadLayerContents, BoardItemsGoToTheBoardLists) {
  startOnBoard(
      "(layerNumRef 5)\n"
      "(line (pt 0 0) (pt 100 0))\n"
      "(line (width 3))\n"
      "(arc (radius 3) (startAngle 0) (sweepAngle 90))\n"
      "(arc (pt 0 0) (radius 10) (startAngle 0) (sweepAngle 45))\n"
      "(poly (pt 1 1))\n"
      "(polyKeepOut (poly (pt 2 2)))\n"
      "(text (pt 0 0) \"T\" (extent 2 2))\n"
      "(attr \"PackageOutlineLayer\" \"Silk\")\n"
      "(planeObj (pcbPoly (pt 0 0) (pt 5 0) (netNameRef GND)) (width 2))\n"
      "(planeObj (netNameRef gnd) (pcbPoly (pt 9 9)))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  const Design& d = design();

  // Layer 5 is the board layer here. Of its two lines and two arcs, the line with only a width and
  // the arc without a pt have no points, which leaves the 45 degree arc at the head and the first
  // line behind it.
  ASSERT_EQ(listLength(d.outlinePieces), 2);  // pieces without points are not kept
  EXPECT_EQ(d.outlinePieces->type, Path);
  EXPECT_EQ(d.outlinePieces->layer, 5);
  EXPECT_EQ(pointsText(d.outlinePieces->next), "(0 0) (100 0)");

  // Only lines and arcs join the outline, so the poly becomes a board wire even on the board
  // layer.
  ASSERT_EQ(d.boardWires.size(), 1u);
  EXPECT_EQ(boardWireShapes()[0]->type, Polygon);
  EXPECT_EQ(boardWireShapes()[0]->layer, 5);

  ASSERT_EQ(listLength(d.boardKeepouts), 2);
  EXPECT_EQ(pointsText(d.boardKeepouts), "(0 0) (2 0) (2 2) (0 2)");
  EXPECT_EQ(pointsText(d.boardKeepouts->next), "(2 2)");

  ASSERT_EQ(listLength(d.planeAreas), 2);
  const Shape* plane = d.planeAreas;
  EXPECT_EQ(plane->type, PlanePolygon);
  // This is the second planeObj, which names its net beside its outline; "gnd" finds the net GND
  // whatever the case.
  EXPECT_EQ(plane->net, findNet("GND"));
  EXPECT_EQ(pointsText(plane), "(9 9)");
  plane = plane->next;
  EXPECT_EQ(plane->type, PlanePolygon);
  EXPECT_EQ(plane->layer, 5);
  EXPECT_EQ(plane->width, 2.0f);
  EXPECT_EQ(plane->net, nullptr);  // the outline's own net does not count
  EXPECT_EQ(pointsText(plane), "(0 0) (5 0)");
}

// A layerNumRef may come several times in one group, and each item takes the number read last
// before it. The line with only a width is kept as a wire without points, where on the board layer
// it would be dropped.
TEST(ReadLayerContents, LinesAwayFromTheBoardLayerAreWires) {
  startOnBoard(
      "(layerNumRef 1) (line (pt 1 1))\n"
      "(layerNumRef 6) (line (pt 2 2)) (line (width 1))\n"
      "(layerNumRef 3) (planeObj (width 1))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  const Design& d = design();
  EXPECT_EQ(d.outlinePieces, nullptr);
  const std::vector<const Shape*> wires = boardWireShapes();
  ASSERT_EQ(wires.size(), 3u);
  EXPECT_EQ(wires[0]->firstPoint, nullptr);
  EXPECT_EQ(wires[0]->layer, 6);
  EXPECT_EQ(wires[1]->layer, 6);
  EXPECT_EQ(wires[2]->layer, 1);
  ASSERT_NE(d.planeAreas, nullptr);
  EXPECT_EQ(d.planeAreas->firstPoint, nullptr);
  EXPECT_EQ(d.planeAreas->layer, 3);
}

TEST(ReadLayerContents, ContentsOfALayerTheBoardLacksAreDroppedWhole) {
  startOnBoard(
      "(layerNumRef 99) (line (pt 0 0)) (planeObj (x (y))) (bad (\n"
      ") ) ) next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  // The skip has to count parentheses through the nested and unknown items, across the line break,
  // to end on the group's own ")".
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(design().boardWires.size(), 0u);
  EXPECT_EQ(design().planeAreas, nullptr);
  EXPECT_EQ(takeLogCapture(), "");
}

TEST(ReadLayerContents, DrawnItemsBeforeTheLayerNumRefFailOnTheBoard) {
  // The check comes before the item is read, so a layerNumRef further on does not help. The
  // misspelt layerNumRf is skipped as an unknown item, which leaves the pcbPoly after it without a
  // layer. "ARC" is reported as "an arc" because the wording comes from the table of names, not
  // from the text.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"(line (pt 0 0) (pt 1 1)) (layerNumRef 1))",
       "a line of layerContents before its layerNumRef"},
      {"(ARC (pt 0 0)) (layerNumRef 1))", "an arc of layerContents before its layerNumRef"},
      {"(layerNumRf 1) (pcbPoly (pt 0 0)))", "a pcbPoly of layerContents before its layerNumRef"},
      {"(text (pt 0 0) \"a\"))", "a text of layerContents before its layerNumRef"},
      {"(triplePointArc (pt 0 0) (pt 1 0) (pt 0 1)))",
       "a triplePointArc of layerContents before its layerNumRef"},
      {"(polyCutOut (pcbPoly (pt 0 0))))", "a polyCutOut of layerContents before its layerNumRef"},
  };
  for (const Case& c : cases) {
    startOnBoard(c.text);
    EXPECT_EQ(readLayerContents(nullptr), 1) << c.text;
    EXPECT_EQ(readFailureReason(), c.reason) << c.text;
    EXPECT_EQ(design().boardWires.size(), 0u) << c.text;
  }
}

TEST(ReadLayerContents, StructuralFaultsFailTheRead) {
  // inPattern chooses the branch under test: a planeObj is refused only in a pattern, and an attr
  // is read only there, while the board skips it. VCC is a net that was never read, so naming it
  // fails the item.
  struct Case {
    const char* text;
    bool inPattern;
  } cases[] = {
      {"(layerNumRef 1) (planeObj (pcbPoly (pt 0 0))))", true},
      {"(layerNumRef 1) (line (pt 0 0) (netNameRef VCC)))", false},
      {"(layerNumRef 1) (arc (pt 0 0) (netNameRef VCC)))", false},
      {"(layerNumRef 1) (triplePointArc (pt 0 0) (netNameRef VCC)))", false},
      {"(layerNumRef 1) (triplePointArc (pt 0 0) (pt 1)))", false},
      {"(layerNumRef 1) (planeObj (netNameRef VCC)))", false},
      {"(layerNumRef 1) (poly (pt 0 0) (netNameRef VCC)))", false},
      {"(layerNumRef 1) (polyKeepOut (line (pt 0 0))))", false},
      {"(layerNumRef 1) (polyKeepOut (poly (pt 0 0)) extra)", true},
      {"(layerNumRef x))", false},
      {"(layerNumRef 1) (line (pt 0 0) (width w)))", false},
      {"(layerNumRef 1) (line (pt 0 0))", false},
      {"(layerNumRef 1) stray)", true},
      {"(attr \"PackageOutlineLayer\")", true},
  };
  for (const Case& c : cases) {
    startOnBoard(c.text);
    PatternDef* pattern = c.inPattern ? newPatternDef("P") : nullptr;
    EXPECT_NE(readLayerContents(pattern), 0) << c.text;
  }
}

}  // namespace
