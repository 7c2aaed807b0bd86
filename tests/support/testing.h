// Testing support: one call that starts every piece of process-wide state
// afresh, the inline ORVEX source of reader tests, and the record builders
// the tests share.
#ifndef ORVEX_TESTS_SUPPORT_TESTING_H_
#define ORVEX_TESTS_SUPPORT_TESTING_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "writer/text.h"

struct Layer;
struct PadStyle;
struct Point;
struct Shape;

// Starts all process-wide state afresh, then captures the log and begins a
// test writing (startTestText). With ORVEX_TEST_FAST_PATHS_OFF in the
// environment every fast path is then switched off (base/fastpaths.h), so
// that the whole suite runs the general code (the test preset
// "test-general"); a test of a fast path itself holds a FastPathsUnderTest.
void startFresh();

// While one lives, startFresh() leaves the fast paths on whatever the
// environment says: a test of a fast path compares it with the general code
// and switches the paths itself.
class FastPathsUnderTest {
 public:
  FastPathsUnderTest();
  ~FastPathsUnderTest();
  FastPathsUnderTest(const FastPathsUnderTest&) = delete;
  FastPathsUnderTest& operator=(const FastPathsUnderTest&) = delete;
};

// The writer tests' design file: a writing of its own (a WriterContext) and
// its text in memory, which the section writers under test are given.
DesignText& testText();
// What testText() holds, taken: the text starts empty again, in the same
// writing (names told stay told).
std::string takeTestText();
// Begins a new writing, as a new design file would: a new context, a new
// empty text.
void startTestText();

// startFresh(), then pushes `text` as the only source under the ORVEX
// settings and sets the design units (null: none).
void startReading(const char* text, const char* units = "mil");

// The text of the next token the cursor gives (further lines read as
// needed); "<end>" when none is left.
std::string nextWord();

// A Layer as a layerDef item gives it, in the place newLayer gives it: its
// number (through setLayerNumber), type and routing direction, no plane net,
// and its width and six clearances unset (-1).
Layer* addLayer(const char* name, int16_t number, int16_t type, int16_t direction = 0);

// A new PadStyle with `flags` given as a style definition gives them
// (addPadStyleFlags, so that the lookups by kind find it).
PadStyle* addPadStyle(const char* name, uint16_t flags);

// A Point from the arena.
Point* makePoint(float x, float y);

// startReading(text) on the board of the layer contents tests: the layers
// Top (1, signal), the board layer (5), Power (3, plane) and TopSilk (6, of
// no routing type), and the net GND.
void startOnBoard(const char* text);

// What a test Shape holds; fields are named where the Shape is made, so a
// layer can never be passed as a type.
struct ShapeFields {
  int16_t type = 0;
  int16_t layer = 0;
  float width = 0;
  float height = 0;
  std::vector<std::pair<float, float>> points = {};
  int16_t mirrored = 0;
};

// A Shape from the arena with its points in the order given.
Shape* makeShape(const ShapeFields& fields);

// The points of `shape` as the design file prints them: "(X Y)" with "%g"
// for each coordinate, a blank between two points.
std::string pointsText(const Shape* shape);
// How many Shapes the list that starts at `list` holds.
int listLength(const Shape* list);

// The board wires newest first, each as the Shape it stands for; valid
// until the next call.
std::vector<const Shape*> boardWireShapes();

// The bytes of the file `path` ("<absent>" when it cannot be read).
std::string readWholeText(const std::string& path);

// A fresh folder under /tmp, removed with everything in it when the object
// goes: for tests of the files the program writes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The path of `name` in the folder.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }
  // Writes `text` into the file `name`; false when that fails.
  bool write(const std::string& name, const std::string& text) const;
  // The bytes of the file `name` ("<absent>" when it cannot be read).
  std::string read(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> names() const;

 private:
  std::string dir_;
};

#endif  // ORVEX_TESTS_SUPPORT_TESTING_H_
