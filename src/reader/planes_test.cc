/*
 * Runs short layer texts through readLayerContents(), with nullptr for the board or a PatternDef
 * for a pattern's drawing, and checks which design list each plane item joins. A layerNumRef sets
 * the layer of the items after it until the next one. The trailing word "next" shows that reading
 * stopped right behind the closing parenthesis.
 */
#include "reader/planes.h"

#include <gtest/gtest.h>

#include "design/design.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "reader/contents.h"
#include "support/testing.h"

namespace {

TEST(ReadLayerContents, PolyCutOutsOfTheBoardAreKeptByLayer) {
  startOnBoard(
      "(layerNumRef 1)\n"
      "(polyCutOut (pcbPoly (pt 1 1) (pt 2 1) (pt 2 2)))\n"
      "(polyCutOut (poly (pt 5 5)) (other 1) (pcbPoly))\n"
      "(layerNumRef 3)\n"
      "(polyCutOut (pcbPoly (pt 7 7) (pt 8 8)))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  const Shape* cutOut = design().pourCutOuts;
  // A cut-out without points cuts nothing and is not kept.
  ASSERT_EQ(listLength(cutOut), 3);
  // New regions go to the front of the list, so the last one read, on layer 3, comes first and the
  // first one read comes last.
  EXPECT_EQ(cutOut->layer, 3);
  EXPECT_EQ(pointsText(cutOut), "(7 7) (8 8)");
  EXPECT_EQ(cutOut->next->layer, 1);
  EXPECT_EQ(pointsText(cutOut->next), "(5 5)");
  EXPECT_EQ(pointsText(cutOut->next->next), "(1 1) (2 1) (2 2)");
  // Unlike readPlaneObj(), readPolyCutOut() leaves the type that readPolygon() set.
  EXPECT_EQ(cutOut->next->next->type, Polygon);

  // In a pattern's drawing a cut-out is skipped.
  startOnBoard("(layerNumRef 6) (polyCutOut (pcbPoly (pt 1 1)))) next");
  PatternDef* pattern = newPatternDef("P");
  ASSERT_EQ(readLayerContents(pattern), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(pattern->graphics, nullptr);
  EXPECT_EQ(design().pourCutOuts, nullptr);

  // Its polygon is read as any other: a net it names must exist.
  startOnBoard("(layerNumRef 1) (polyCutOut (pcbPoly (pt 1 1) (netNameRef NOSUCH)))) next");
  EXPECT_NE(readLayerContents(nullptr), 0);
}

TEST(ReadLayerContents, CopperPoursJoinThePlaneAreasOnPlaneLayersAndThePoursElsewhere) {
  startOnBoard(
      "(layerNumRef 3)\n"
      "(copperPour95 (pourType SolidPour) (netNameRef GND) (width 12)\n"
      "  (pcbPoly (pt 0 0) (pt 5 0) (pt 5 5)) (island (islandOutline (pt 1 1) (pt 2 2))))\n"
      "(layerNumRef 1)\n"
      "(copperPour95 (pcbPoly (pt 1 1) (pt 2 1) (netNameRef GND)) (thermalType X))\n"
      "(layerNumRef 6) (copperPour95 (netNameRef gnd))\n"
      ") next");
  ASSERT_EQ(readLayerContents(nullptr), 0);
  EXPECT_EQ(nextWord(), "next");
  const Design& d = design();
  EXPECT_TRUE(d.newerDialect);
  // Only the pour on layer 3 lands here; those on layers 1 and 6 go to pourAreas.
  ASSERT_EQ(listLength(d.planeAreas), 1);
  EXPECT_EQ(d.planeAreas->type, PlanePolygon);
  EXPECT_EQ(d.planeAreas->layer, 3);
  EXPECT_EQ(d.planeAreas->width, 0.0f);  // a pour is drawn at no width
  EXPECT_EQ(d.planeAreas->net, findNet("GND"));
  EXPECT_EQ(pointsText(d.planeAreas), "(0 0) (5 0) (5 5)");
  ASSERT_EQ(listLength(d.pourAreas), 2);
  EXPECT_EQ(d.pourAreas->layer, 6);
  // The text says gnd, so the net is found whatever the case of its name.
  EXPECT_EQ(d.pourAreas->net, findNet("GND"));
  // A pour without an outline is still kept, whereas a cut-out without points is dropped.
  EXPECT_EQ(d.pourAreas->firstPoint, nullptr);
  const Shape* pour = d.pourAreas->next;
  EXPECT_EQ(pour->type, PlanePolygon);
  EXPECT_EQ(pour->layer, 1);
  EXPECT_EQ(pour->net, nullptr);  // the outline's own net does not count
  EXPECT_EQ(pointsText(pour), "(1 1) (2 1)");
  EXPECT_TRUE(d.boardWires.empty());
}

TEST(ReadLayerContents, CopperPoursFailAsPlaneObjectsAndArePassedOverInPatterns) {
  startOnBoard("(layerNumRef 1) (copperPour95 (netNameRef NOSUCH)))");
  EXPECT_NE(readLayerContents(nullptr), 0);
  // The point has one coordinate where two are needed, so the outline fails and the failure passes
  // up through readPlaneObj().
  startOnBoard("(layerNumRef 1) (copperPour95 (pcbPoly (pt 1)))");
  EXPECT_NE(readLayerContents(nullptr), 0);

  // Holds both errors from above, yet reading succeeds because a pattern's pour is skipped without
  // being parsed.
  startReading("(layerNumRef 1) (copperPour95 (netNameRef NOSUCH) (pcbPoly (pt 1)))) next");
  PatternDef* pattern = newPatternDef("P");
  ASSERT_EQ(readLayerContents(pattern), 0);
  EXPECT_EQ(nextWord(), "next");
  // The mark is set in readCopperPour95(), which a skipped pour never reaches.
  EXPECT_FALSE(design().newerDialect);
  EXPECT_EQ(pattern->graphics, nullptr);
}

}  // namespace
