// The design database: every design-wide list (newest first, except the Layer
// list and point lists), the design-wide values, and the indexes that let each
// lookup return the record its list walk would return without walking.
#ifndef ORVEX_DESIGN_DESIGN_H_
#define ORVEX_DESIGN_DESIGN_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "design/blocks.h"
#include "design/index.h"
#include "design/shapes.h"

struct ClassRule;
struct CompDef;
struct CompInst;
struct FreePad;
struct Image;
struct Layer;
struct Net;
struct NetClass;
struct PadPin;
struct PadStyle;
struct PatternDef;
struct PatternPad;
struct Shape;
struct Wire;

struct PairHash {
  size_t operator()(const std::pair<const void*, const void*>& p) const {
    return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
  }
};

// Pad-number and pin-name lookups of one CompDef, built when first asked for
// and dropped whenever its pins change.
struct PinIndex {
  std::unordered_map<int16_t, const PadPin*> byPadNum;   // newest PadPin per number
  std::unordered_map<std::string, int16_t> padNumByPin;  // folded pin name -> newest padNum
};

// Where a group stands in the file it was read from: the byte offsets of its
// keyword and of the ")" that closes it; -1 when not known (a group closed
// by a quoted ")", a line given as text) or not read.
struct GroupPlace {
  int64_t keyword = -1;
  int64_t end = -1;
};
inline bool operator==(const GroupPlace& a, const GroupPlace& b) {
  return a.keyword == b.keyword && a.end == b.end;
}

struct Design {
  // design-wide values
  std::string sourceName;       // the file the design is read from, as it was named
  char* designUnits = nullptr;  // fileUnits as written; null until read
  float designWidth = -1.0f;
  float boardEdgeClearance = -1.0f;
  // set once a length needed the design units before any fileUnits was read
  bool unitsUnknown = false;
  // set, and never cleared, once the file shows the newer form of the format
  // (a glued length unit outside a text, patternDefExtended, copperPour95);
  // the leniencies for that form act only while it is set
  bool newerDialect = false;
  // A number read for a value was not finite as a float (its reason line was
  // written); the reading fails even where the item reader carried on.
  bool numberTooLarge = false;
  // --board-extent: a board without outline pieces takes the rectangle
  // around its contents as its outline instead of failing
  bool boardExtentOutline = false;

  // lists
  Layer* layers = nullptr;             // Top first, Bottom last
  Layer* lastLayer = nullptr;          // kept by newLayer
  Layer* beforeFirstBottom = nullptr;  // kept by newLayer
  PadStyle* padStyles = nullptr;
  PatternDef* patternDefs = nullptr;
  CompDef* compDefs = nullptr;
  Net* nets = nullptr;
  CompInst* compInsts = nullptr;
  NetClass* netClasses = nullptr;
  ClassRule* classRules = nullptr;
  Image* images = nullptr;
  BlockList<FreePad> freePads;  // newest first
  Shape* boardKeepouts = nullptr;
  BlockList<Wire> boardWires;      // newest first
  Shape* outlinePieces = nullptr;  // addOutlinePiece keeps outlineArcs with it
  Shape* planeAreas = nullptr;
  Shape* pourAreas = nullptr;  // copper pours on layers other than plane layers
  // Regions of a layer where its pours and plane areas have no copper
  // (polyCutOut), as Polygons on their layer.
  Shape* pourCutOuts = nullptr;
  // The board outline assembled by the structure section from the outline
  // pieces; reused as the plane of every plane layer. Null until written.
  Shape* boardOutline = nullptr;
  // The other closed contours of the outline pieces (holes and slots in the
  // board), as Polygons on the signal pseudo layer in the order they were
  // found, linked by `next`; written as keepouts. Null until the boundary is
  // written.
  Shape* outlineCutOuts = nullptr;

  // Where groups of the board's pcbDesign sections stand in the board file:
  // the last pcbDesign section, the first multiLayer group, and for each
  // layer number the first layerContents group whose items end on that
  // layer (in file order). Items added to the board go there.
  GroupPlace lastPcbDesign;
  GroupPlace firstMultiLayer;
  std::vector<std::pair<int16_t, GroupPlace>> firstLayerContents;

  // indexes (the case-insensitive ones are FoldedIndexes or keyed with foldedKey)
  // by number, and for each number the first Layer in list order first
  std::vector<std::pair<int16_t, Layer*>> layerByNumber;
  bool layerIndexStale = true;
  std::unordered_map<std::string, PadStyle*> viaStyleByName;  // exact names
  std::unordered_map<std::string, PadStyle*> padStyleByName;
  std::unordered_map<const PadStyle*, uint32_t> padStyleSerial;  // creation order, newest highest
  std::unordered_map<std::string, PatternDef*> patternDefByName;
  std::unordered_map<std::string, CompDef*> compDefByName;
  FoldedIndex<Net> netByName;
  Net* lastNet = nullptr;  // the Net findNet found last, under the name it was asked for
  std::string lastNetName;
  FoldedIndex<CompInst> compInstByName;
  std::unordered_map<std::string, Image*> imageByName;  // exact names
  std::unordered_map<std::pair<const void*, const void*>, Image*, PairHash> imageByPair;
  std::unordered_map<const CompDef*, PinIndex> pinIndexes;
  std::unordered_map<const PatternDef*, std::unordered_map<int16_t, PatternPad*>> padIndexes;
  // the outline pieces drawn as arcs, by piece
  std::unordered_map<const Shape*, OutlineArc> outlineArcs;
};

// The one design of the process, without a lock. REQUIRES: what one thread
// changes, no other thread reads or changes meanwhile (the reader fills it
// alone; while the writer's threads run, each changes only what the others
// do not read, such as the pin index the contact index is built from). The
// lookups and walks only read, and are safe on several threads at once,
// except those whose contracts say otherwise: findNet() (design/nets.h)
// remembers what it found, the pad and pin lookups of patterns
// (design/patterns.h) build their indexes when first asked, and
// findLayerByNumber() builds its index at its first lookup after a change
// (design/layers.h); each of them changes the design.
Design& design();
// Drops the whole database (and every record's memory) and starts afresh.
// REQUIRES: no other thread uses the design.
void resetDesign();

#endif  // ORVEX_DESIGN_DESIGN_H_
