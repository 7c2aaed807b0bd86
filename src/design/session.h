// A router's session file as read: where it places the parts, and all the
// copper of the routed board, each name already tied to the board's record
// that the design file named so.
#ifndef ORVEX_DESIGN_SESSION_H_
#define ORVEX_DESIGN_SESSION_H_

#include <cstdint>
#include <string>
#include <vector>

struct CompInst;
struct Layer;
struct Net;
struct PadStyle;

// The units a session counts in; its numbers are whole steps of 1/perUnit
// of the unit.
enum class SessionUnit : uint8_t { None, Mil, Inch, Millimetre, Micrometre };

struct SessionResolution {
  SessionUnit unit = SessionUnit::None;
  int32_t perUnit = 0;  // at least 1 once the unit is set
};
inline bool operator==(const SessionResolution& a, const SessionResolution& b) {
  return a.unit == b.unit && a.perUnit == b.perUnit;
}

// The unit of a resolution entry ("mil", "inch", "mm", "um" in any letter
// case); None for any other word.
SessionUnit sessionUnitOf(const char* word);

// One place entry of the session's placement.
struct SessionPlace {
  std::string name;     // the component as the session names it
  CompInst* component;  // the board's part of that name; null when none
  bool placed;          // the entry gives a place (not just the name)
  int32_t x, y;         // in steps of the placement's resolution
  bool back;            // on the back side
  float rotation;       // degrees, as the session writes it
  int32_t line;         // where the entry stands in the session file
};

// One wire path of the routes: `pointCount` points from `firstPoint` on in
// Session::points.
struct SessionPath {
  Net* net;  // null for copper of no net
  const Layer* layer;
  int32_t width;  // in steps of the routes' resolution, like every coordinate
  uint32_t firstPoint;
  uint32_t pointCount;
  bool protect;  // (type protect): copper the router was not allowed to change
  int32_t line;
};

struct SessionPoint {
  int32_t x, y;
};

struct SessionVia {
  Net* net;  // null for copper of no net
  PadStyle* style;
  int32_t x, y;
  bool protect;
  int32_t line;
};

struct Session {
  std::string name;        // after the session keyword
  std::string baseDesign;  // the design the session was routed from
  bool hasBaseDesign = false;
  int32_t baseDesignLine = 0;

  SessionResolution placementResolution;
  std::vector<SessionPlace> places;  // in file order

  int32_t routesParts = 0;  // how many routes parts were read
  SessionResolution routesResolution;
  // All the copper of the routed board, in file order.
  std::vector<SessionPath> paths;
  std::vector<SessionPoint> points;
  std::vector<SessionVia> vias;
};

// The one session of the process, as the design is (design/design.h):
// REQUIRES one thread at a time changes it.
Session& session();
// Drops the session read and starts afresh.
void resetSession();

#endif  // ORVEX_DESIGN_SESSION_H_
