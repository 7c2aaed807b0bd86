/*
 * Compares the exact text that writeShape produces, blanks and line breaks included, and checks
 * that shapeHasForm agrees with it on which shapes produce none. The fixture supplies layers to
 * look up by number, and the tests send shapes through one helper that captures the shared test
 * output. Tables cover the single forms and their limits; the later tests cover line wrapping and
 * the rounding of coordinates.
 */
#include "writer/shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/shapes.h"
#include "support/testing.h"
#include "writer/output.h"

namespace {

class WriteShapeTest : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts with the same three layers. Numbers 2 and 3 have
  // names that must be quoted in the output, one for its blank and one for its parentheses.
  void SetUp() override {
    startFresh();
    addLayer("Top", 1, SignalLayerType);
    addLayer("Inner 1", 2, SignalLayerType);
    // Type 0 does not keep a shape from being written: writeShape finds the layer by its number
    // and does not look at its type.
    addLayer("Keep(out)", 3, 0);
  }

  // The first take discards whatever an earlier write left in the shared output, so the result
  // holds this shape alone.
  std::string written(const Shape* shape, float dx, float dy) {
    takeTestText();
    writeShape(testText(), shape, dx, dy);
    return takeTestText();
  }
};

TEST_F(WriteShapeTest, EveryFormAndItsEdgeCases) {
  // An oval becomes a segment as wide as its shorter side. For 60 by 40 at (10, 20), half the
  // difference is 10, so the segment runs from x 0 to x 20 at y 20 with width 40. When the sides
  // differ by no more than 0.0001 it becomes a circle of its width, and the height is dropped.
  struct Case {
    const char* what;
    Shape* shape;
    // The offsets move ovals, rects and circles only. The path, polygon and arc cases with nonzero
    // offsets show that their points are written as stored.
    float dx;
    // A circle's centre is left out only when neither offset exceeds 0.0001 in size. The float
    // 0.0001f lies just below that limit, so it gives no centre; with 0.0002 in x, both
    // coordinates are written.
    float dy;
    // Empty where nothing may be written at all. Point lines start with seven blanks for paths and
    // polygons but six for arcs, which have a writer of their own.
    const char* expected;
  } cases[] = {
      {"long oval lies along x",
       makeShape({.type = Oval, .layer = SignalLayerRef, .width = 60, .height = 40}), 10, 20,
       "    (path signal 40 0 20 20 20)"},
      {"tall oval stands along y",
       makeShape({.type = Oval, .layer = SignalLayerRef, .width = 40, .height = 60}), 0, 0,
       "    (path signal 40 0 -10 0 10)"},
      {"nearly round oval is a circle",
       makeShape({.type = Oval, .layer = 1, .width = 2, .height = 2.00009f}), 0, 0,
       "    (circle Top 2)"},
      {"nearly round oval keeps its offset",
       makeShape({.type = Oval, .layer = 1, .width = 2.00009f, .height = 2}), 0, 5,
       "    (circle Top 2.00009 0 5)"},
      {"circle at the origin has no centre",
       makeShape({.type = Circle, .layer = PowerLayerRef, .width = 50, .height = 7}), 0, 0.0001f,
       "    (circle power 50)"},
      {"circle with an offset",
       makeShape({.type = Circle, .layer = PowerLayerRef, .width = 50, .height = 7}), 0, 25,
       "    (circle power 50 0 25)"},
      {"circle with a tiny x offset",
       makeShape({.type = Circle, .layer = PowerLayerRef, .width = 50}), 0.0002f, 0,
       "    (circle power 50 0.0002 0)"},
      {"rect corners", makeShape({.type = Rect, .layer = 1, .width = 100, .height = 50}), 0, 0,
       "    (rect Top -50 -25 50 25)"},
      {"rect with an offset", makeShape({.type = Rect, .layer = 1, .width = 100, .height = 50}), 10,
       -5, "    (rect Top -40 -30 60 20)"},
      {"path", makeShape({.type = Path, .layer = 1, .width = 10, .points = {{0, 0}, {100, 0}}}), 3,
       3, "    (path Top 10\n       0 0 100 0)"},
      {"path without points", makeShape({.type = Path, .layer = 1, .width = 10}), 0, 0, ""},
      {"polygon without points", makeShape({.type = Polygon, .layer = 1}), 0, 0, ""},
      {"plane polygon without points", makeShape({.type = PlanePolygon, .layer = 1, .width = 1}), 0,
       0, ""},
      {"arc without points", makeShape({.type = Arc, .layer = 1, .width = 5}), 0, 0, ""},
      {"polygon", makeShape({.type = Polygon, .layer = 1, .points = {{1, 2}, {3, 4}, {-5, 6}}}), 9,
       9, "    (polygon Top 0\n       1 2 3 4 -5 6)"},
      {"mirrored polygon negates x",
       makeShape({.type = Polygon, .layer = 1, .points = {{1, 2}, {3, 4}, {-5, 6}}, .mirrored = 1}),
       0, 0, "    (polygon Top 0\n       -1 2 -3 4 5 6)"},
      {"plane polygon is never mirrored",
       makeShape({.type = PlanePolygon,
                  .layer = 1,
                  .width = 1,
                  .points = {{1, 2}, {3, 4}},
                  .mirrored = 1}),
       0, 0, "    (polygon Top 1\n       1 2 3 4)"},
      {"quarter arc",
       makeShape({.type = Arc, .layer = 1, .width = 5, .points = {{10, 0}, {0, 10}, {0, 0}}}), 7, 7,
       "    (qarc Top 5\n      10 0 0 10 0 0)"},
      {"large and small reals",
       makeShape({.type = Path, .layer = 1, .width = 0.5f, .points = {{1234567, 0.00001f}}}), 0, 0,
       "    (path Top 0.5\n       1.23457e+06 1e-05)"},
      {"unknown layer number", makeShape({.type = Rect, .layer = 99, .width = 100, .height = 50}),
       0, 0, ""},
      {"degenerate", makeShape({.type = Degenerate, .layer = 1, .width = 100, .height = 50}), 0, 0,
       ""},
      {"no shape type", makeShape({.type = 0, .layer = 1, .width = 100, .height = 50}), 0, 0, ""},
      {"blank in the layer name", makeShape({.type = Circle, .layer = 2, .width = 10}), 0, 0,
       "    (circle \"Inner 1\" 10)"},
      {"parenthesis in the layer name", makeShape({.type = Circle, .layer = 3, .width = 10}), 0, 0,
       "    (circle \"Keep(out)\" 10)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.shape, c.dx, c.dy), c.expected) << c.what;
  }
  // Quoting for the file never touches the stored layer names.
  EXPECT_STREQ(findLayerByNumber(2)->name, "Inner 1");
  EXPECT_STREQ(findLayerByNumber(3)->name, "Keep(out)");
}

// The two functions must agree because callers such as writePlaneEntry ask shapeHasForm before
// they open an entry; a wrong true would leave that entry without a shape. Sizes play no part: an
// oval or circle made without any still has a form, and a single point is enough for a path.
TEST_F(WriteShapeTest, OnlyAShapeWithSomethingInItHasAForm) {
  struct Case {
    const char* what;
    Shape* shape;
    bool hasForm;
  } cases[] = {
      {"rect on a layer", makeShape({.type = Rect, .layer = 1, .width = 1, .height = 1}), true},
      {"oval on the signal pseudo layer", makeShape({.type = Oval, .layer = SignalLayerRef}), true},
      {"circle on the power pseudo layer", makeShape({.type = Circle, .layer = PowerLayerRef}),
       true},
      {"circle on a layer number no Layer has", makeShape({.type = Circle, .layer = 99}), false},
      {"path of one point", makeShape({.type = Path, .layer = 1, .points = {{0, 0}}}), true},
      {"path without points", makeShape({.type = Path, .layer = 1}), false},
      {"polygon without points", makeShape({.type = Polygon, .layer = SignalLayerRef}), false},
      {"plane polygon without points", makeShape({.type = PlanePolygon, .layer = 1}), false},
      {"plane polygon", makeShape({.type = PlanePolygon, .layer = 1, .points = {{0, 0}}}), true},
      {"arc", makeShape({.type = Arc, .layer = 1, .points = {{1, 0}, {0, 1}, {0, 0}}}), true},
      {"arc without points", makeShape({.type = Arc, .layer = 1}), false},
      {"degenerate", makeShape({.type = Degenerate, .layer = 1}), false},
      {"no shape type", makeShape({.type = 0, .layer = 1}), false},
      {"unknown type code", makeShape({.type = 8, .layer = 1}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shapeHasForm(c.shape), c.hasForm) << c.what;
    // writeShape writes exactly the shapes that have a form.
    EXPECT_EQ(written(c.shape, 0, 0).empty(), !c.hasForm) << c.what;
  }
  // Null is tested before any field is read, so a caller need not check for it.
  EXPECT_FALSE(shapeHasForm(nullptr));
}

TEST_F(WriteShapeTest, LongPointListsWrapBeforeColumn75) {
  std::vector<std::pair<float, float>> points(8, {1000, 1000});
  Shape* path = makeShape({.type = Path, .layer = 1, .width = 8, .points = points});
  // Six pairs after seven blanks end at column 66; a seventh would end at column 76.
  EXPECT_EQ(written(path, 0, 0),
            "    (path Top 8\n"
            "       1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000\n"
            "       1000 1000 1000 1000)");
}

TEST_F(WriteShapeTest, TwoPointsOfTheLongestTextsStayOnOneLine) {
  // The smallest normal and the largest finite float, both negative, take 12 characters each as
  // text, so a pair takes 25.
  const float tiny = -1.17549435e-38f;
  const float huge = -3.40282347e38f;
  Shape* path =
      makeShape({.type = Path, .layer = 1, .width = 8, .points = {{tiny, huge}, {tiny, tiny}}});
  // Lists of one or two points skip the wrapping helpers. Even with these texts the line ends at
  // column 58.
  EXPECT_EQ(written(path, 0, 0),
            "    (path Top 8\n"
            "       -1.17549e-38 -3.40282e+38 -1.17549e-38 -1.17549e-38)");
  // A third such point passes column 75.
  appendPoint(path, makePoint(huge, huge));
  // With three points the list goes through the wrapping helpers, which must give the same
  // indentation and first line. On one line the third pair would end at column 84.
  EXPECT_EQ(written(path, 0, 0),
            "    (path Top 8\n"
            "       -1.17549e-38 -3.40282e+38 -1.17549e-38 -1.17549e-38\n"
            "       -3.40282e+38 -3.40282e+38)");
  // A flipped pad's polygon of one point is mirrored too.
  Shape* polygon =
      makeShape({.type = Polygon, .layer = 1, .width = 0, .points = {{2.5f, 1}}, .mirrored = 1});
  // writePointList negates x separately in its short route and in its wrapped one. The mirrored
  // polygon of three points in the table covers the wrapped route, this one the short.
  EXPECT_EQ(written(polygon, 0, 0),
            "    (polygon Top 0\n"
            "       -2.5 1)");
}

TEST_F(WriteShapeTest, CornersAreRoundedToFloatBeforePrinting) {
  // 10.16f - 0.00005f is 10.15995 in double precision, which "%g" would print
  // as 10.1599; rounded to float it is 10.16.
  Shape* rect = makeShape({.type = Rect, .layer = 1, .width = 0.0001f, .height = 0.0001f});
  EXPECT_EQ(written(rect, 10.16f, 10.16f), "    (rect Top 10.16 10.16 10.16 10.16)");
}

}  // namespace
