/*
 * Brings the program's process-wide state to a known start and builds the sources, records and
 * folders tests work on. The starting calls are layered: startOnBoard calls startReading, which
 * calls startFresh, which resets the state, settles the fast paths, and begins the log capture and
 * a new text. The current writing is one static object shared by testText, takeTestText and
 * startTestText. TempFolder stands apart from this and owns a folder on disk for its lifetime.
 */
#include "support/testing.h"

#include <dirent.h>
#include <ftw.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/fastpaths.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/wires.h"
#include "driver/run.h"
#include "reader/input.h"
#include "tokens/cursor.h"
#include "tokens/sources.h"
#include "writer/names.h"
#include "writer/text.h"

namespace {

// Members are destroyed in reverse order, so `text` goes before the context it refers to when the
// program ends as well.
struct TestWriting {
  std::unique_ptr<WriterContext> context;
  std::unique_ptr<DesignText> text;
};

TestWriting& testWriting() {
  static TestWriting writing;
  return writing;
}

}  // namespace

namespace {
// A count rather than a flag, so that lifetimes may overlap: with two alive, the end of one leaves
// 1 and the fast paths stay on.
int fastPathTests = 0;  // the FastPathsUnderTest alive
}  // namespace

FastPathsUnderTest::FastPathsUnderTest() { ++fastPathTests; }
FastPathsUnderTest::~FastPathsUnderTest() { --fastPathTests; }

void startFresh() {
  resetAllState();
  // The variable counts as soon as it is set, even to an empty value. The paths are switched off
  // after the reset, so the reset cannot undo it.
  if (fastPathTests == 0 && std::getenv("ORVEX_TEST_FAST_PATHS_OFF") != nullptr) {
    disableFastPaths();
  }
  startLogCapture();
  startTestText();
}

// Opens a writing on first use, so a test may call this without startFresh. The reference is good
// only until the next startTestText, which destroys the text behind it.
DesignText& testText() {
  TestWriting& writing = testWriting();
  if (writing.text == nullptr) startTestText();
  return *writing.text;
}

std::string takeTestText() { return testText().take(); }

void startTestText() {
  TestWriting& writing = testWriting();
  // The old text refers to the old context: it goes first.
  writing.text.reset();
  writing.context = std::make_unique<WriterContext>();
  writing.text = std::make_unique<DesignText>(*writing.context);
}

// startFresh has to come first, since it resets all state; the source, settings and units are then
// put into the fresh state.
void startReading(const char* text, const char* units) {
  startFresh();
  pushSource(nullptr, nullptr, text, "# ()\"");
  installOrvexSettings();
  design().designUnits = units != nullptr ? copyString(units) : nullptr;
}

// Any nonzero result of nextToken is taken as the end, and the token's code is dropped.
std::string nextWord() {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  if (nextToken(&code, text, 0) != 0) return "<end>";
  return text;
}

Layer* addLayer(const char* name, int16_t number, int16_t type, int16_t direction) {
  Layer* layer = newLayer(name);
  setLayerNumber(layer, number);
  layer->type = type;
  layer->direction = direction;
  for (float* value : {&layer->width, &layer->padToLineClearance, &layer->padToPadClearance,
                       &layer->lineToLineClearance, &layer->viaToPadClearance,
                       &layer->viaToLineClearance, &layer->viaToViaClearance}) {
    *value = -1.0f;
  }
  return layer;
}

PadStyle* addPadStyle(const char* name, uint16_t flags) {
  PadStyle* style = newPadStyle(name);
  addPadStyleFlags(style, flags);
  return style;
}

Point* makePoint(float x, float y) { return newPoint(x, y); }

void startOnBoard(const char* text) {
  startReading(text);
  addLayer("Top", 1, SignalLayerType);
  addLayer("signal", 5, BoardLayerType);
  addLayer("Power", 3, PlaneLayerType);
  addLayer("TopSilk", 6, 0);
  newNet("GND");
}

// Fields of Shape that ShapeFields lacks keep what newRecord gives them. Each coordinate pair gets
// a Point of its own, because points are chained through their `next` link.
Shape* makeShape(const ShapeFields& fields) {
  Shape* shape = newRecord<Shape>();
  shape->type = fields.type;
  shape->layer = fields.layer;
  shape->width = fields.width;
  shape->height = fields.height;
  shape->mirrored = fields.mirrored;
  for (const auto& [x, y] : fields.points) appendPoint(shape, makePoint(x, y));
  return shape;
}

// Points (0, 0) and (1.5, -2) give "(0 0) (1.5 -2)", and a shape without points gives an empty
// string. "%g" keeps six significant digits, so 1234567 prints as 1.23457e+06.
std::string pointsText(const Shape* shape) {
  std::string text;
  for (const Point* p = shape->firstPoint; p != nullptr; p = p->next) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s(%g %g)", text.empty() ? "" : " ",
                  static_cast<double>(p->x), static_cast<double>(p->y));
    text += buffer;
  }
  return text;
}

int listLength(const Shape* list) {
  int count = 0;
  for (; list != nullptr; list = list->next) ++count;
  return count;
}

std::vector<const Shape*> boardWireShapes() {
  // A deque never moves what it holds, so the lines' point links stay valid.
  static std::deque<LineShape> rooms;
  // Ends the shapes that the previous call stored here. The deque is static so that those of this
  // call outlive the return.
  rooms.clear();
  std::vector<const Shape*> shapes;
  for (const Wire& wire : design().boardWires)
    shapes.push_back(wireShape(wire, &rooms.emplace_back()));
  return shapes;
}

// mkdtemp writes the chosen name over the X's, so the pattern must be a writable array. If it
// fails, dir_ stays empty and the destructor removes nothing.
TempFolder::TempFolder() {
  char pattern[] = "/tmp/orvex-test-XXXXXX";
  if (mkdtemp(pattern) != nullptr) dir_ = pattern;
}

namespace {
// A nonzero result stops the walk of nftw, so removal ends at the first entry that cannot be
// deleted. Directories can be removed because the walk reaches them after their contents.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
}  // namespace

TempFolder::~TempFolder() {
  // Depth first and without following links: the folder's own entries only.
  if (!dir_.empty()) nftw(dir_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool TempFolder::write(const std::string& name, const std::string& text) const {
  std::ofstream out(path(name), std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// An empty file gives an empty string, which keeps it distinct from one that cannot be opened.
std::string readWholeText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<absent>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TempFolder::read(const std::string& name) const { return readWholeText(path(name)); }

// A folder that cannot be opened gives an empty list. The names are sorted because readdir
// promises no order.
std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> found;
  DIR* handle = opendir(dir_.c_str());
  if (handle == nullptr) return found;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") found.push_back(name);
  }
  closedir(handle);
  std::sort(found.begin(), found.end());
  return found;
}
