/*
 * Runs the library readers on short texts and inspects the records they leave in the design, from
 * a single pad shape up to a whole section with patterns and components. A reading test loads its
 * text with startReading, calls one reader, and on success checks that "next" is the first word
 * left, which shows that the reader stopped right after its own ")". The lookup tests build styles
 * by hand after startFresh and check how findPadStyle and padstackName choose by name, kind flags
 * and list position. Lists grow at the head, so the expected order is the reverse of the input.
 */
#include "reader/styles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "support/testing.h"
#include "tokens/cursor.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// Copies the points into a vector by following next from firstPoint, so whole outlines can be
// compared at once; a shape without points gives an empty vector.
Points pointsOf(const Shape* shape) {
  Points points;
  for (const Point* p = shape->firstPoint; p != nullptr; p = p->next)
    points.emplace_back(p->x, p->y);
  return points;
}

int shapeCount(const PadStyle* style) {
  int count = 0;
  for (const Shape* s = style->shapes; s != nullptr; s = s->next) ++count;
  return count;
}

// Each body follows the keyword padShape (or viaShape) and is followed by the
// word "next", which must be the first token left unread.
TEST(ReadPadShape, FillsLayerTypeAndSizes) {
  // When kept is false the call must still succeed but add no shape, and the remaining fields are
  // not looked at. A type of 0 in a kept row means that no shape type was given.
  struct Case {
    const char* body;
    bool kept;
    int16_t layer;
    int16_t type;
    float width;
    float height;
  } cases[] = {
      // layers: the number wins over the layer type, in either order
      {"(layerNumRef 1) (layerType Signal) (padShapeType Rect) (shapeWidth 60) (shapeHeight 40))",
       true, 1, Rect, 60, 40},
      {"(layerType Plane) (layerNumRef 2) (padShapeType Rect) (shapeWidth 60) (shapeHeight 40))",
       true, 2, Rect, 60, 40},
      {"(layerType Plane) (padShapeType Rect) (shapeWidth 60) (shapeHeight 40))", true,
       PowerLayerRef, Rect, 60, 40},
      {"(layerType SIGNAL) (padShapeType Rect) (shapeWidth 60) (shapeHeight 40))", true,
       SignalLayerRef, Rect, 60, 40},
      {"(layerNumRef 0) (layerType Signal) (padShapeType Rect) (shapeWidth 60) (shapeHeight 40))",
       true, SignalLayerRef, Rect, 60, 40},
      {"(layerType Signal) (layerType NonSignal) (padShapeType Rect) (shapeWidth 6) "
       "(shapeHeight 4))",
       true, SignalLayerRef, Rect, 6, 4},
      // shapes on no layer are dropped
      {"(layerNumRef 0) (layerType NonSignal) (padShapeType Rect) (shapeWidth 60) "
       "(shapeHeight 40))",
       false, 0, 0, 0, 0},
      {"(padShapeType Ellipse) (shapeWidth 60) (shapeHeight 40))", false, 0, 0, 0, 0},
      {")", false, 0, 0, 0, 0},
      // shape types
      {"(layerNumRef 1) (padShapeType Ellipse) (shapeWidth 60) (shapeHeight 60))", true, 1, Oval,
       60, 60},
      {"(layerNumRef 1) (padShapeType Ellipse) (shapeWidth 60) (shapeHeight 40))", true, 1, Oval,
       60, 40},
      {"(layerNumRef 1) (padShapeType oval) (shapeWidth 60) (shapeHeight 40))", true, 1, Oval, 60,
       40},
      {"(layerNumRef 1) (padShapeType RndRect) (shapeWidth 60) (shapeHeight 40))", true, 1, Rect,
       60, 40},
      {"(layerNumRef 1) (padShapeType RECT) (shapeWidth 60) (shapeHeight 40))", true, 1, Rect, 60,
       40},
      {"(layerNumRef 1) (padShapeType Target) (shapeWidth 50) (shapeHeight 50))", true, 1, Circle,
       50, 50},
      {"(layerNumRef 1) (padShapeType Circle) (shapeWidth 50) (shapeHeight 1))", true, 1, Circle,
       50, 1},
      {"(layerNumRef 1) (viaShapeType Ellipse) (outsideDiam 50) (insideDiam 30))", true, 1, Oval,
       50, 30},
      {"(layerNumRef 1) (shapeWidth 60) (shapeHeight 40))", true, 1, 0, 60, 40},
      // degenerate sizes, compared strictly
      {"(layerNumRef 1) (padShapeType Circle) (shapeWidth 50))", true, 1, Degenerate, 50, 0},
      {"(layerNumRef 1) (padShapeType Rect) (shapeWidth 0.000009) (shapeHeight 40))", true, 1,
       Degenerate, 0.000009f, 40},
      {"(layerNumRef 1) (padShapeType Rect) (shapeWidth 40) (shapeHeight 0.00002))", true, 1, Rect,
       40, 0.00002f},
      // 1/100000 is the float nearest to 0.00001, which lies just below it
      {"(layerNumRef 1) (padShapeType Rect) (shapeWidth 40) (shapeHeight 1/100000))", true, 1,
       Degenerate, 40, 0.00001f},
      {"(layerNumRef 1))", true, 1, Degenerate, 0, 0},
      // lengths are converted, and items that are not kept are passed over
      {"(layerNumRef 3) (padShapeType Rect) (shapeWidth 0.5 in) (shapeHeight 1 mil))", true, 3,
       Rect, 500, 1},
      {"(sides 8) (layerNumRef 1) (rotation 45) (holeDiam (a (b)) 3) (padShapeType Rect) "
       "(shapeWidth 2) (shapeHeight 3))",
       true, 1, Rect, 2, 3},
      // an outline for a shape that is not a polygon is not used
      {"(layerNumRef 1) (padShapeType Rect) (shapeWidth 2) (shapeHeight 3) "
       "(shapeOutline (pt 0 0)))",
       true, 1, Rect, 2, 3},
  };
  for (const Case& c : cases) {
    std::string text = std::string(c.body) + " next";
    startReading(text.c_str());
    PadStyle* style = newPadStyle("S");
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(readPadShape(style), 0) << c.body;
    EXPECT_EQ(nextWord(), "next") << c.body;
    // A dropped shape leaves the list empty, so the checks below would have no record to look at.
    if (!c.kept) {
      EXPECT_EQ(style->shapes, nullptr) << c.body;
      continue;
    }
    ASSERT_EQ(shapeCount(style), 1) << c.body;
    const Shape* shape = style->shapes;
    EXPECT_EQ(shape->layer, c.layer) << c.body;
    EXPECT_EQ(shape->type, c.type) << c.body;
    // sizes as the token reader gives them; the tiny ones are not exact decimals
    EXPECT_FLOAT_EQ(shape->width, c.width) << c.body;
    EXPECT_FLOAT_EQ(shape->height, c.height) << c.body;
    // This also covers the last row: its outline is read but not attached to the Rect.
    EXPECT_EQ(shape->firstPoint, nullptr) << c.body;
    EXPECT_EQ(shape->net, nullptr) << c.body;
  }
}

// The rows vary the order of the items. In the first, shapeHeight 40 is read but the polygon still
// ends with height 0; in the second the outline comes before the type; in the third a height of
// 0.000001 does not make the shape Degenerate, because the size test is not applied to polygons.
// The layer number 7 wins over Signal here too.
TEST(ReadPadShape, PolygonTakesOutlinePointsAndTheNamedLayer) {
  struct Case {
    const char* body;
    int16_t layer;
  } cases[] = {
      {"(layerNumRef 2) (padShapeType Polygon) (shapeWidth 50) (shapeHeight 40) "
       "(shapeOutline (pt 0 0) (pt 10 0) (pt 10 10)))",
       2},
      {"(layerType Plane) (shapeOutline (pt 0 0) (pt 10 0) (pt 10 10)) (padShapeType polygon))",
       PowerLayerRef},
      {"(layerNumRef 7) (layerType Signal) (padShapeType Polygon) "
       "(shapeOutline (pt 0 0) (pt 10 0) (pt 10 10)) (shapeHeight 0.000001))",
       7},
  };
  for (const Case& c : cases) {
    std::string text = std::string(c.body) + " next";
    startReading(text.c_str());
    PadStyle* style = newPadStyle("S");
    ASSERT_EQ(readPadShape(style), 0) << c.body;
    EXPECT_EQ(nextWord(), "next") << c.body;
    ASSERT_EQ(shapeCount(style), 1) << c.body;
    const Shape* shape = style->shapes;
    EXPECT_EQ(shape->type, Polygon) << c.body;
    EXPECT_EQ(shape->layer, c.layer) << c.body;
    EXPECT_EQ(shape->width, 0) << c.body;
    EXPECT_EQ(shape->height, 0) << c.body;
    EXPECT_EQ(pointsOf(shape), (Points{{0, 0}, {10, 0}, {10, 10}})) << c.body;
  }
}

// The layer test comes before the outline test, so this shape is dropped with success, while the
// same polygon on layer 1 is a failure.
TEST(ReadPadShape, PolygonWithoutLayerIsDroppedEvenWithoutOutline) {
  startReading("(padShapeType Polygon)) next");
  PadStyle* style = newPadStyle("S");
  EXPECT_EQ(readPadShape(style), 0);
  EXPECT_EQ(style->shapes, nullptr);
  EXPECT_EQ(nextWord(), "next");
}

// Several of these bodies name no layer, such as the one with "Rect Oval". They must fail all the
// same, because an error inside an item ends the walk before the rule that drops shapes without a
// layer is reached.
TEST(ReadPadShape, FailsOnMalformedGroups) {
  const char* bodies[] = {
      "(layerNumRef 1) (padShapeType Polygon) (shapeWidth 5))",  // polygon without outline
      "(layerNumRef 1 2))",
      "(layerNumRef one))",
      "(layerType Signal extra))",
      "(padShapeType Rect Oval))",
      "(shapeWidth abc))",
      "(shapeHeight))",
      "(layerNumRef 1) (shapeOutline (pt 0 0) (netNameRef NOSUCH)))",
      "(layerNumRef 1) (shapeWidth 5)",  // the group is never closed
      "(layerNumRef 1) (shapeWidth 5) word",
  };
  for (const char* body : bodies) {
    startReading(body);
    // The style is needed even for bodies that fail, since readPadShape looks at its flags when it
    // skips an item.
    PadStyle* style = newPadStyle("S");
    EXPECT_NE(readPadShape(style), 0) << body;
  }
}

TEST(ReadPadStyleDef, PadStyleWithShapesNewestFirstAndDefaultHoleOffset) {
  // The item mixes padShape and viaShape on purpose: both keywords are accepted whatever the kind
  // of the style. holeDiam is skipped, so it leaves no trace in the result.
  startReading(
      "\"P 1\" (holeDiam 30) (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 60) "
      "(shapeHeight 40)) (padShape (layerNumRef 1) (padShapeType Ellipse) (shapeWidth 20) "
      "(shapeHeight 20)) (viaShape (layerType Signal) (viaShapeType Ellipse) (outsideDiam 5) "
      "(insideDiam 5))) next");
  ASSERT_EQ(readPadStyleDef(2), 0);
  EXPECT_EQ(nextWord(), "next");
  PadStyle* style = design().padStyles;
  ASSERT_NE(style, nullptr);
  EXPECT_STREQ(style->name, "P 1");
  // A pad style is not marked used by its definition; that flag comes when a pad refers to it.
  EXPECT_EQ(style->flags, padDef);
  ASSERT_NE(style->holeOffset, nullptr);
  EXPECT_EQ(style->holeOffset->x, 0);
  EXPECT_EQ(style->holeOffset->y, 0);
  ASSERT_EQ(shapeCount(style), 3);
  // The viaShape was read last and therefore stands first: the widths run 5, 20, 60 from the head,
  // against 60, 20, 5 in the input.
  const Shape* first = style->shapes;
  EXPECT_EQ(first->layer, SignalLayerRef);
  EXPECT_EQ(first->width, 5);
  EXPECT_EQ(first->next->type, Oval);
  EXPECT_EQ(first->next->layer, 1);
  EXPECT_EQ(first->next->next->type, Rect);
  EXPECT_EQ(first->next->next->layer, 1);
  EXPECT_EQ(findPadStyle("P 1", padDef), style);
}

// The shape types of plane shapes say how a pad meets its plane; the first
// shape given that names one decides. They are drawn as circles.
TEST(ReadPadStyleDef, PlaneShapeTypesSayHowThePadMeetsThePlane) {
  // newestType is the type of the shape at the head of the list, which is the last one in the
  // text. With two shapes in a row it can therefore belong to a different shape than the one that
  // decided the connection.
  struct Case {
    const char* shapes;
    int8_t connection;
    int16_t newestType;
  } cases[] = {
      {"(padShape (layerType Plane) (padShapeType Thermal) (outsideDiam 80) (insideDiam 60))",
       PlaneConnected, Circle},
      {"(padShape (layerType Plane) (padShapeType direct) (shapeWidth 0) (shapeHeight 0))",
       PlaneConnected, Degenerate},
      {"(padShape (layerNumRef 2) (padShapeType ThermalX) (shapeWidth 1) (shapeHeight 1))",
       PlaneConnected, Circle},
      {"(padShape (layerType Plane) (padShapeType NoConnect) (outsideDiam 70) (insideDiam 70))",
       PlaneNoConnect, Circle},
      {"(padShape (layerType Plane) (padShapeType NoConnect) (outsideDiam 7) (insideDiam 7)) "
       "(padShape (layerType Plane) (padShapeType Thermal) (outsideDiam 8) (insideDiam 8))",
       PlaneNoConnect, Circle},
      {"(padShape (layerType Plane) (padShapeType Ellipse) (shapeWidth 70) (shapeHeight 70)) "
       "(padShape (layerType Plane) (padShapeType Direct) (outsideDiam 8) (insideDiam 8))",
       PlaneConnected, Circle},
      {"(padShape (layerType Plane) (padShapeType Ellipse) (shapeWidth 70) (shapeHeight 70))",
       PlaneUnknown, Oval},
      {"(padShape (layerType Plane) (shapeWidth 70) (shapeHeight 70))", PlaneUnknown, 0},
  };
  // The connection is noted as soon as the type is read, before the sizes are judged, so the
  // Direct shape of size 0 is Degenerate and still gives PlaneConnected. ThermalX counts because
  // the name is matched by its beginning, and it does so on a numbered layer, so layerType plays
  // no part. An Ellipse names no connection and leaves the choice to a later shape.
  for (const Case& c : cases) {
    startReading((std::string("P ") + c.shapes + ") next").c_str());
    ASSERT_EQ(readPadStyleDef(2), 0) << c.shapes;
    EXPECT_EQ(nextWord(), "next");
    const PadStyle* style = design().padStyles;
    EXPECT_EQ(style->planeConnection, c.connection) << c.shapes;
    ASSERT_NE(style->shapes, nullptr);
    EXPECT_EQ(style->shapes->type, c.newestType) << c.shapes;
  }
}

TEST(ReadPadStyleDef, ViaStyleIsUsedAndListedFromTheStart) {
  startReading(
      "V1 (holeOffset 5 0) (viaShape (layerNumRef 1) (viaShapeType Ellipse) "
      "(outsideDiam 50) (insideDiam 30))) next");
  ASSERT_EQ(readPadStyleDef(1), 0);
  EXPECT_EQ(nextWord(), "next");
  PadStyle* style = design().padStyles;
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->flags, viaDef | used | viaListed);
  // Pins the combined value as well as the names: 0x15 is 16 + 4 + 1, one bit for each of the
  // three flags. Giving a flag another value would show up here.
  EXPECT_EQ(style->flags, 0x15);
  // An offset from the text is kept; the (0, 0) default applies when the item has none.
  EXPECT_EQ(style->holeOffset->x, 5);
  EXPECT_EQ(style->holeOffset->y, 0);
  ASSERT_EQ(shapeCount(style), 1);
  EXPECT_EQ(style->shapes->type, Oval);
  EXPECT_EQ(findPadStyle("V1", viaDef), style);
  // The kind is part of the lookup, so a via style is not found as a pad style of the same name.
  EXPECT_EQ(findPadStyle("V1", padDef), nullptr);
}

TEST(ReadPadStyleDef, HoleOffsetIsConverted) {
  // Each coordinate carries its own unit: 1 mm is 1 / 0.0254, about 39.37 mil, and 0.5 in is 500
  // mil.
  startReading("H (holeOffset 1 mm 0.5 in)) next", "mil");
  ASSERT_EQ(readPadStyleDef(2), 0);
  // The expected value is divided in double and then narrowed to float, and the comparison is
  // exact, so a conversion that rounds at another step could differ in the last digit.
  EXPECT_EQ(design().padStyles->holeOffset->x, static_cast<float>(1 / 0.0254));
  EXPECT_EQ(design().padStyles->holeOffset->y, 500);
}

// The failures come from different depths: half an offset, a third coordinate, a polygon without
// an outline inside a padShape, and a nested group that is never closed. In the last two items the
// group "other" is complete and it is the style itself that lacks its ")".
TEST(ReadPadStyleDef, FailsOnMalformedItems) {
  const char* items[] = {
      "",
      "P (holeOffset 5))",
      "P (holeOffset 5 5 5))",
      "P (padShape (layerNumRef 1) (padShapeType Polygon)))",
      "P (padShape (layerNumRef 1)",
      "P (other (x))",
      "P (other (x)) word",
  };
  for (const char* item : items) {
    startReading(item);
    EXPECT_NE(readPadStyleDef(2), 0) << item;
  }
}

// The second argument is a mask, and a style matches when it has at least one of the bits. A mask
// of 0 therefore matches nothing, and viaDef | padDef finds either kind, with the one nearer the
// head winning.
TEST(FindPadStyle, ComparesNamesExactlyAndByKind) {
  startFresh();
  PadStyle* pad1 = addPadStyle("PAD1", padDef);
  PadStyle* padV1 = addPadStyle("V1", padDef);
  PadStyle* viaV1 = addPadStyle("V1", viaDef | used | viaListed);

  EXPECT_EQ(findPadStyle("PAD1", padDef), pad1);
  EXPECT_EQ(findPadStyle("pad1", padDef), nullptr);
  EXPECT_EQ(findPadStyle("PAD1", viaDef), nullptr);
  EXPECT_EQ(findPadStyle("V1", padDef), padV1);
  EXPECT_EQ(findPadStyle("V1", viaDef), viaV1);
  EXPECT_EQ(findPadStyle("V1", viaDef | padDef), viaV1);  // the newer of the two
  EXPECT_EQ(findPadStyle("V1", used), viaV1);
  EXPECT_EQ(findPadStyle("PAD1", used), nullptr);
  EXPECT_EQ(findPadStyle("PAD1", 0), nullptr);
  EXPECT_EQ(findPadStyle("V2", padDef | viaDef), nullptr);
  // A null name is allowed and finds nothing.
  EXPECT_EQ(findPadStyle(nullptr, padDef), nullptr);

  addPadStyleFlags(pad1, used);
  // The style has used but not spare, so a single shared bit is enough. The flag was added after
  // the style was created, and the lookup must see it at once.
  EXPECT_EQ(findPadStyle("PAD1", used | spare), pad1);
}

TEST(FindPadStyle, LaterDefinitionIsFoundFirst) {
  startFresh();
  PadStyle* older = addPadStyle("P", padDef);
  // From the head the list runs newer, unflagged, older. Without flags the middle style matches no
  // mask, so the searches pass over it until it gets a kind below.
  PadStyle* unflagged = newPadStyle("P");
  PadStyle* newer = addPadStyle("P", padDef);
  EXPECT_EQ(findPadStyle("P", padDef), newer);
  EXPECT_EQ(findPadStyle("P", viaDef | padDef), newer);

  // A kind given to an older style later does not hide the newer one ...
  addPadStyleFlags(older, padDef | viaDef);
  EXPECT_EQ(findPadStyle("P", padDef), newer);
  // At this point older is the one style with viaDef, so it is found although two styles of the
  // same name stand before it.
  EXPECT_EQ(findPadStyle("P", viaDef), older);
  EXPECT_EQ(findPadStyle("P", viaDef | padDef), newer);
  // ... and one that stands nearer the head takes over.
  addPadStyleFlags(unflagged, viaDef);
  // Now unflagged and older both have viaDef, and unflagged wins by its place in the list, not by
  // when the flag was set.
  EXPECT_EQ(findPadStyle("P", viaDef), unflagged);
  EXPECT_EQ(findPadStyle("P", padDef), newer);
}

TEST(FindPadStyle, ReadStylesAreIndexedByKind) {
  // Two pad styles and one via style share the name A. From the head the list becomes pad A, pad
  // B, via A, older pad A, so a search by name alone would stop at the wrong style for viaDef.
  startReading("lib (padStyleDef A) (viaStyleDef A) (padStyleDef B) (padStyleDef A)) next");
  ASSERT_EQ(readLibrarySection(), 0);
  EXPECT_EQ(nextWord(), "next");
  const PadStyle* newestPadA = design().padStyles;
  const PadStyle* padB = newestPadA->next;
  const PadStyle* viaA = padB->next;
  const PadStyle* olderPadA = viaA->next;
  ASSERT_NE(olderPadA, nullptr);
  EXPECT_EQ(olderPadA->next, nullptr);
  EXPECT_EQ(findPadStyle("A", padDef), newestPadA);
  EXPECT_EQ(findPadStyle("A", viaDef), viaA);
  EXPECT_EQ(findPadStyle("B", padDef), padB);
  // A via style is used from the start while no pad refers to the pad styles here, so the search
  // for used passes over the newest A.
  EXPECT_EQ(findPadStyle("A", used), viaA);
}

// A pad style and a via style may share a name in the design but would then give the same padstack
// name, so the via gets a prefix. V2 beside v2 keeps its name, because names that differ in case
// do not clash.
TEST(PadstackName, RenamesAViaStyleOnlyBesideAPadStyleOfTheSameExactName) {
  startFresh();
  PadStyle* viaShared = addPadStyle("V1", viaDef | used | viaListed);
  PadStyle* padShared = addPadStyle("V1", padDef);
  PadStyle* viaAlone = addPadStyle("V2", viaDef | used | viaListed);
  PadStyle* padOtherCase = addPadStyle("v2", padDef);

  EXPECT_EQ(padstackName(viaShared), "QRZVIA_V1");
  EXPECT_EQ(padstackName(padShared), "V1");
  EXPECT_EQ(padstackName(viaAlone), "V2");
  EXPECT_EQ(padstackName(padOtherCase), "v2");
  EXPECT_STREQ(viaShared->name, "V1");  // the stored name stays as read
}

TEST(ReadLibrarySection, ReadsStylesPatternsAndDefinitionsAndSkipsTheRest) {
  // Styles come before the pattern that refers to them, since padStyleRef is resolved while the
  // pad is read. The two groups that are skipped hold nested groups, which must be passed over
  // whole.
  startReading(
      "\"Library_1\"\n"
      "(padStyleDef \"P1\" (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 60)\n"
      "  (shapeHeight 40)))\n"
      "(textStyleDef \"T\" (font (fontType Stroke) (fontHeight 80)))\n"
      "(viaStyleDef \"V1\" (viaShape (layerType Signal) (viaShapeType Ellipse) (outsideDiam 30)\n"
      "  (insideDiam 30)))\n"
      "(somethingNew (deep (deeper)))\n"
      "(patternDef \"SO2\" (multiLayer (pad (padNum 1) (padStyleRef P1) (pt 0 0))))\n"
      "(compDef \"RES\" (attachedPattern (padPinMap (padNum 1) (compPinRef \"A\"))))\n"
      ") next");
  ASSERT_EQ(readLibrarySection(), 0);
  EXPECT_EQ(nextWord(), "next");
  const PadStyle* via = design().padStyles;
  ASSERT_NE(via, nullptr);
  EXPECT_STREQ(via->name, "V1");
  ASSERT_NE(via->next, nullptr);
  EXPECT_STREQ(via->next->name, "P1");
  // P1 gained used from the pad in pattern SO2 that refers to it; its own definition gave it
  // padDef.
  EXPECT_EQ(via->next->flags, padDef | used);
  EXPECT_EQ(via->next->next, nullptr);
  // Pattern names are found in another letter case, unlike pad style names, which are compared
  // exactly here.
  ASSERT_NE(findPatternDef("so2"), nullptr);
  EXPECT_STREQ(findPinName(findCompDef("RES"), 1), "A");
}

// Both an error inside an item and a missing end of the section must reach the caller. Half an
// offset and an unknown pad style fail in the nested readers, while in the last text the style P1
// is read completely and the section fails on the stray word.
TEST(ReadLibrarySection, FailsWhenAnItemFailsOrTheSectionIsNotClosed) {
  const char* sections[] = {
      "",
      "lib",
      "lib (padStyleDef P1 (holeOffset 1))) next",
      "lib (patternDef X (multiLayer (pad (padNum 1) (padStyleRef NOSUCH) (pt 0 0)))))",
      "lib (textStyleDef T (font)",
      "lib (padStyleDef P1) word",
  };
  for (const char* section : sections) {
    startReading(section);
    EXPECT_NE(readLibrarySection(), 0) << section;
  }
}

TEST(FindPadStyle, TheNewerFormFallsBackToAnotherLetterCase) {
  startFresh();
  PadStyle* older = addPadStyle("V:EX26Y26D131", viaDef | used | viaListed);
  PadStyle* newer = addPadStyle("v:ex26y26d131", viaDef | used | viaListed);
  // This name equals the one searched for below but belongs to a pad style, so a search for viaDef
  // must pass over it and fall back to the via styles.
  PadStyle* exact = addPadStyle("V:Ex26y26d131", padDef);
  PadStyle* pad = addPadStyle("p1", padDef);

  // Before the file shows the newer form, names compare exactly.
  EXPECT_EQ(findPadStyle("P1", padDef), nullptr);
  EXPECT_EQ(findPadStyle("V:Ex26y26d131", viaDef), nullptr);

  // Set by hand here; when a file is read, the keyword patternDefExtended switches it on.
  design().newerDialect = true;
  EXPECT_EQ(findPadStyle("P1", padDef), pad);
  EXPECT_EQ(findPadStyle("P1", viaDef), nullptr);  // the kind still counts
  // The first from the head that differs only in case, unless one is exact.
  EXPECT_EQ(findPadStyle("V:Ex26y26d131", viaDef), newer);
  // An exact match wins over list order: newer stands nearer the head and differs only in case,
  // yet older is returned.
  EXPECT_EQ(findPadStyle("V:EX26Y26D131", viaDef), older);
  EXPECT_EQ(findPadStyle("V:Ex26y26d131", padDef), exact);
  // The fallback ignores case but still needs the full name; leaving off the final 1 finds
  // nothing.
  EXPECT_EQ(findPadStyle("V:EX26Y26D13", viaDef), nullptr);
  // Padstack names still compare exactly: no pad style is named exactly
  // like either via style, so neither is renamed.
  EXPECT_EQ(padstackName(older), "V:EX26Y26D131");
  EXPECT_EQ(padstackName(newer), "v:ex26y26d131");
}

TEST(ReadLibrarySection, ReadsAPatternDefExtendedAsOnePatternPerGraphics) {
  // SOT23_1 has three graphics that differ in how they are named: one name, then three name items
  // of which the last non-empty one, "Alt", is kept, then no name at all. The last
  // patternGraphicsNameRef starts with a group instead of a name and must not replace "Primary" as
  // the default. EMPTY has no graphics and must add no pattern.
  startReading(
      "lib (padStyleDef \"P1\" (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 2)"
      " (shapeHeight 4)))\n"
      "(patternDefExtended \"SOT23_1\" (originalName \"SOT23\")\n"
      "  (patternGraphicsNameRef \"Primary\" (x))\n"
      "  (patternGraphicsDef (patternGraphicsNameDef \"Primary\")\n"
      "    (multiLayer (pad (padNum 1) (padStyleRef \"p1\") (pt 0 0)))\n"
      "    (layerContents (layerNumRef 4) (line (pt 0 0) (pt 5 5))))\n"
      "  (patternGraphicsDef (patternGraphicsNameDef) (patternGraphicsNameDef \"A\")\n"
      "    (patternGraphicsNameDef \"Alt\") (refPoint (pt 1 2)) (other 1))\n"
      "  (patternGraphicsDef (multiLayer (pad (padNum 3) (padStyleRef P1) (pt 1 1))))\n"
      "  (patternGraphicsNameRef (nested) \"ignored\")\n"
      ") (patternDefExtended \"EMPTY\")) next");
  ASSERT_EQ(readLibrarySection(), 0);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_TRUE(design().newerDialect);
  // Each graphics is a PatternDef of the pattern's name at the head of the list.
  PatternDef* third = design().patternDefs;
  ASSERT_NE(third, nullptr);
  PatternDef* alt = third->next;
  ASSERT_NE(alt, nullptr);
  PatternDef* primary = alt->next;
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->next, nullptr);
  // The three members share one name, so a lookup by that name gives the newest, which stands at
  // the head.
  EXPECT_EQ(findPatternDef("sot23_1"), third);
  for (PatternDef* member : {primary, alt, third}) {
    EXPECT_STREQ(member->name, "SOT23_1");
    ASSERT_NE(member->family, nullptr);
    EXPECT_EQ(member->family, primary->family);
    // A reference point is present even when the text gives none; it is then (0, 0), as checked
    // for primary below.
    ASSERT_NE(member->refPoint, nullptr);
  }
  EXPECT_EQ(primary->family->first, primary);
  // The family runs in input order, primary, alt, third, which is the opposite of the order along
  // next.
  EXPECT_EQ(primary->nextInFamily, alt);
  EXPECT_EQ(alt->nextInFamily, third);
  EXPECT_EQ(third->nextInFamily, nullptr);
  ASSERT_NE(primary->family->defaultGraphics, nullptr);
  EXPECT_STREQ(primary->family->defaultGraphics, "Primary");
  EXPECT_STREQ(primary->graphicsName, "Primary");
  EXPECT_STREQ(alt->graphicsName, "Alt");
  // Null and not an empty string marks graphics without a name.
  EXPECT_EQ(third->graphicsName, nullptr);
  // The bodies are read as those of a patternDef (the style found in
  // another case, since the keyword marked the newer form).
  ASSERT_NE(primary->pads, nullptr);
  // The text refers to "p1" while the style is defined as "P1", so this pad depends on the lookup
  // that ignores case.
  EXPECT_EQ(primary->pads->style, findPadStyle("P1", padDef));
  ASSERT_NE(primary->graphics, nullptr);
  EXPECT_EQ(alt->pads, nullptr);
  EXPECT_EQ(alt->refPoint->x, 1.0f);
  EXPECT_EQ(alt->refPoint->y, 2.0f);
  EXPECT_EQ(primary->refPoint->x, 0.0f);
  ASSERT_NE(third->pads, nullptr);
  EXPECT_EQ(third->pads->padNum, 3);
}

// Errors in a graphics body, such as an unknown pad style or half a reference point, must fail the
// whole section. The other texts break the frame around the bodies: a stray word after or inside
// the graphics group, a name reference that is never closed, and a keyword with nothing after it.
TEST(ReadLibrarySection, APatternDefExtendedFailsAsAPatternDefWould) {
  const char* sections[] = {
      "lib (patternDefExtended X (patternGraphicsDef (multiLayer (pad (padStyleRef NO)))))) ",
      "lib (patternDefExtended X (patternGraphicsDef (refPoint (pt 1))))) ",
      "lib (patternDefExtended X (patternGraphicsDef (layerContents (planeObj))))) ",
      "lib (patternDefExtended X (patternGraphicsDef) word)) ",
      "lib (patternDefExtended X (patternGraphicsDef word)) ",
      "lib (patternDefExtended X (patternGraphicsNameRef a",
      "lib (patternDefExtended",
  };
  for (const char* section : sections) {
    startReading(section);
    EXPECT_NE(readLibrarySection(), 0) << section;
  }
}

}  // namespace
