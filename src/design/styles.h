// Pad and via styles: the PadStyle record with its flags, the style list with
// its lookups, and padstack naming.
#ifndef ORVEX_DESIGN_STYLES_H_
#define ORVEX_DESIGN_STYLES_H_

#include <cstdint>
#include <string>
#include <string_view>

struct Point;
struct Shape;

enum PadStyleFlag : uint16_t {
  viaDef = 0x01,
  padDef = 0x02,
  used = 0x04,
  usedFlipped = 0x08,
  viaListed = 0x10,
  spare = 0x20,
};

// How a style's plane shape meets the plane it lies on, by its shape type.
enum PlaneConnection : int8_t {
  PlaneUnknown = 0,    // no shape of the style names one of the types below
  PlaneConnected = 1,  // "Direct" or a thermal
  PlaneNoConnect = 2,  // "NoConnect"
};

struct PadStyle {
  char* name;
  uint16_t flags;  // PadStyleFlag bits; only ever added
  // PlaneConnection of the first shape given that names a plane shape type.
  int8_t planeConnection;
  // Set by the writer before each section that names padstacks: the style's
  // padstack has no shape on any routing layer, so it is left out, and with
  // it everything that would use it.
  bool withoutCopper;
  Point* holeOffset;  // (0, 0) when the item gives none
  Shape* shapes;      // newest first
  PadStyle* next;
};

// A new style at the head of the style list, with a copy of `name`; null when
// memory runs out.
PadStyle* newPadStyle(const char* name);
// Adds `flags` to the style; the via and pad kinds are indexed for lookups,
// so every flag change goes through here.
void addPadStyleFlags(PadStyle* style, uint16_t flags);
// First style from the head whose name equals `name` exactly and whose flags
// share a bit with `mask`. Once the design is marked as written in the newer
// form (Design::newerDialect), a name that no style has exactly finds the
// first style from the head whose name equals it ignoring case.
PadStyle* findPadStyle(std::string_view name, uint16_t mask);
// The same for a text that ends with a NUL byte; null finds nothing.
PadStyle* findPadStyle(const char* name, uint16_t mask);
// The name under which the style's padstack is written: "QRZVIA_" + name for
// a via style that shares its exact name with a pad style (always compared
// exactly).
std::string padstackName(const PadStyle* style);

#endif  // ORVEX_DESIGN_STYLES_H_
