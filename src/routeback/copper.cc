#include "routeback/copper.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "design/design.h"
#include "design/layers.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/wires.h"
#include "routeback/units.h"
#include "writer/contacts.h"
#include "writer/library.h"
#include "writer/wiring.h"

namespace {

__extension__ using Wide = __int128;

// A point in whole steps of the resolution.
struct Step {
  int64_t x, y;
  bool operator==(const Step& other) const { return x == other.x && y == other.y; }
};

// Board copper beyond the range of session numbers can hold no session
// copper; it is left out of the comparison.
bool withinSessionRange(int64_t value) { return value > INT32_MIN && value < INT32_MAX; }

uint64_t mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
  return hash;
}

// The wires of one net, layer and width that lie on one straight line:
// its direction reduced to the smallest whole steps (pointing right, or up
// when vertical) and its distance term dy * x - dx * y.
struct LineKey {
  const Net* net;
  int16_t layer;
  int64_t width;
  int64_t dx, dy;
  Wide offset;
  bool operator==(const LineKey& other) const {
    return net == other.net && layer == other.layer && width == other.width && dx == other.dx &&
           dy == other.dy && offset == other.offset;
  }
};

struct LineKeyHash {
  size_t operator()(const LineKey& key) const {
    uint64_t hash = std::hash<const void*>()(key.net);
    hash = mix(hash, static_cast<uint64_t>(key.layer));
    hash = mix(hash, static_cast<uint64_t>(key.width));
    hash = mix(hash, static_cast<uint64_t>(key.dx));
    hash = mix(hash, static_cast<uint64_t>(key.dy));
    hash = mix(hash, static_cast<uint64_t>(key.offset));
    hash = mix(hash, static_cast<uint64_t>(key.offset >> 64));
    return static_cast<size_t>(hash);
  }
};

// The key of the line through a and b (a != b), and the places of a and b
// along it: x, or y on a vertical line.
LineKey lineThrough(const Net* net, int16_t layer, int64_t width, Step a, Step b, int64_t* ta,
                    int64_t* tb) {
  int64_t dx = b.x - a.x;
  int64_t dy = b.y - a.y;
  const int64_t common = std::gcd(dx, dy);
  dx /= common;
  dy /= common;
  if (dx < 0 || (dx == 0 && dy < 0)) {
    dx = -dx;
    dy = -dy;
  }
  const Wide offset = static_cast<Wide>(dy) * a.x - static_cast<Wide>(dx) * a.y;
  *ta = dx != 0 ? a.x : a.y;
  *tb = dx != 0 ? b.x : b.y;
  return LineKey{net, layer, width, dx, dy, offset};
}

// Segments filed under the line they lie on; once finished, each line holds
// the stretches its segments cover together, in order, so that a segment is
// looked up in one step and a binary search.
class LineCover {
 public:
  void add(const Net* net, int16_t layer, int64_t width, Step a, Step b) {
    if (a == b) return;
    int64_t ta = 0, tb = 0;
    LineKey key = lineThrough(net, layer, width, a, b, &ta, &tb);
    auto [at, added] = lines_.try_emplace(key, static_cast<uint32_t>(lines_.size()));
    (void)added;
    stretches_.push_back(Stretch{at->second, std::min(ta, tb), std::max(ta, tb)});
  }

  void finish() {
    std::sort(stretches_.begin(), stretches_.end(), [](const Stretch& p, const Stretch& q) {
      return p.line != q.line ? p.line < q.line : p.from < q.from;
    });
    // Stretches that overlap or touch become one.
    size_t kept = 0;
    for (const Stretch& stretch : stretches_) {
      if (kept > 0 && stretches_[kept - 1].line == stretch.line &&
          stretch.from <= stretches_[kept - 1].to) {
        stretches_[kept - 1].to = std::max(stretches_[kept - 1].to, stretch.to);
      } else {
        stretches_[kept++] = stretch;
      }
    }
    stretches_.resize(kept);
    firstOfLine_.assign(lines_.size() + 1, 0);
    for (const Stretch& stretch : stretches_) ++firstOfLine_[stretch.line + 1];
    std::partial_sum(firstOfLine_.begin(), firstOfLine_.end(), firstOfLine_.begin());
  }

  // True when the stretches of the line through a and b cover it from a to
  // b. REQUIRES: finish() called, a != b.
  bool covers(const Net* net, int16_t layer, int64_t width, Step a, Step b) const {
    int64_t ta = 0, tb = 0;
    auto found = lines_.find(lineThrough(net, layer, width, a, b, &ta, &tb));
    if (found == lines_.end()) return false;
    const auto first = stretches_.begin() + firstOfLine_[found->second];
    const auto last = stretches_.begin() + firstOfLine_[found->second + 1];
    const int64_t from = std::min(ta, tb);
    // The last stretch that begins at or before the segment's start.
    auto after = std::upper_bound(
        first, last, from, [](int64_t t, const Stretch& stretch) { return t < stretch.from; });
    if (after == first) return false;
    return std::prev(after)->to >= std::max(ta, tb);
  }

 private:
  struct Stretch {
    uint32_t line;
    int64_t from, to;
  };
  std::unordered_map<LineKey, uint32_t, LineKeyHash> lines_;
  std::vector<Stretch> stretches_;
  std::vector<size_t> firstOfLine_;  // where each line's stretches begin, and the end
};

// A via or free pad of a style and net at a place.
struct ViaKey {
  const PadStyle* style;
  const Net* net;
  int64_t x, y;
  bool operator==(const ViaKey& other) const {
    return style == other.style && net == other.net && x == other.x && y == other.y;
  }
};

struct ViaKeyHash {
  size_t operator()(const ViaKey& key) const {
    uint64_t hash = std::hash<const void*>()(key.style);
    hash = mix(hash, reinterpret_cast<uintptr_t>(key.net));
    hash = mix(hash, static_cast<uint64_t>(key.x));
    hash = mix(hash, static_cast<uint64_t>(key.y));
    return static_cast<size_t>(hash);
  }
};

using ViaSet = std::unordered_set<ViaKey, ViaKeyHash>;

// A segment with its ends in a fixed order, for copper added once only.
struct SegmentKey {
  const Net* net;
  int16_t layer;
  int64_t width;
  Step a, b;
  bool operator==(const SegmentKey& other) const {
    return net == other.net && layer == other.layer && width == other.width && a == other.a &&
           b == other.b;
  }
};

struct SegmentKeyHash {
  size_t operator()(const SegmentKey& key) const {
    uint64_t hash = std::hash<const void*>()(key.net);
    hash = mix(hash, static_cast<uint64_t>(key.layer));
    hash = mix(hash, static_cast<uint64_t>(key.width));
    for (int64_t value : {key.a.x, key.a.y, key.b.x, key.b.y}) {
      hash = mix(hash, static_cast<uint64_t>(value));
    }
    return static_cast<size_t>(hash);
  }
};

SegmentKey segmentKey(const Net* net, int16_t layer, int64_t width, Step a, Step b) {
  if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
  return SegmentKey{net, layer, width, a, b};
}

// One straight piece of the board's copper on a signal layer, in steps.
struct BoardSegment {
  const Net* net;
  int16_t layer;
  int64_t width;
  Step a, b;
};

// Calls `visit(segment, isLine)` for every segment of the wiring the design
// file holds for the board: its wires on signal layers as the wiring section
// writes them (a quarter arc as the path through it, the ends that meet a
// pin moved onto its centre or joined to it), `isLine` set for the segments
// of a drawn line.
template <class Visit>
void forEachBoardSegment(const SessionLengths& lengths, const ContactIndex& contacts, Visit visit) {
  auto stepOf = [&](const Point* point) {
    return Step{lengths.steps(point->x), lengths.steps(point->y)};
  };
  WireRoom room;
  for (const Wire& wire : design().boardWires) {
    bool unknownLayer = false;
    const Shape* shape = wiringShape(wire, &room, &unknownLayer);
    if (shape == nullptr || shape->type != Path) continue;
    shape = wireWithContacts(shape, contacts, &room);
    const int64_t width = lengths.steps(shape->width);
    for (const Point* point = shape->firstPoint; point != nullptr && point->next != nullptr;
         point = point->next) {
      visit(BoardSegment{wire.net, wire.layer, width, stepOf(point), stepOf(point->next)},
            wire.points == 2);
    }
  }
}

bool withinRange(const BoardSegment& segment) {
  return withinSessionRange(segment.width) && withinSessionRange(segment.a.x) &&
         withinSessionRange(segment.a.y) && withinSessionRange(segment.b.x) &&
         withinSessionRange(segment.b.y);
}

Step stepOf(SessionPoint point) { return Step{point.x, point.y}; }

}  // namespace

CopperChanges compareCopper(const SessionLengths& lengths) {
  const Session& s = session();
  CopperChanges changes;

  // The design file's copper, as the wiring section writes it: the styles
  // without copper and, in the newer form, the padstack forms of the free
  // pads are settled first, as the library section settles them, and the
  // layer index is built before the pins and vias are indexed.
  findLayerByNumber(0);
  markPadstacksWithoutCopper();
  if (design().newerDialect) choosePadstackForms();
  const ContactIndex contacts;

  LineCover boardLines;
  forEachBoardSegment(lengths, contacts, [&](const BoardSegment& segment, bool) {
    if (withinRange(segment)) {
      boardLines.add(segment.net, segment.layer, segment.width, segment.a, segment.b);
    }
  });
  boardLines.finish();
  ViaSet boardVias;
  for (const FreePad& pad : design().freePads) {
    if (!freePadWritten(pad)) continue;
    boardVias.insert(ViaKey{pad.style, pad.net, lengths.steps(pad.x), lengths.steps(pad.y)});
  }

  LineCover sessionLines;
  std::unordered_set<SegmentKey, SegmentKeyHash> added;
  for (const SessionPath& path : s.paths) {
    const int16_t layer = path.layer->number;
    for (uint32_t i = 1; i < path.pointCount; ++i) {
      const SessionPoint from = s.points[path.firstPoint + i - 1];
      const SessionPoint to = s.points[path.firstPoint + i];
      const Step a = stepOf(from), b = stepOf(to);
      // A segment of no length adds no copper.
      if (a == b) continue;
      sessionLines.add(path.net, layer, path.width, a, b);
      const bool held = boardLines.covers(path.net, layer, path.width, a, b);
      if (path.protect) {
        if (!held) ++changes.protectedSegmentsAbsent;
        continue;
      }
      if (held || !added.insert(segmentKey(path.net, layer, path.width, a, b)).second) continue;
      changes.lines.push_back(NewLine{path.layer, path.net, path.width, from, to});
    }
  }
  sessionLines.finish();

  ViaSet sessionVias;
  for (const SessionVia& via : s.vias) {
    const ViaKey key{via.style, via.net, via.x, via.y};
    sessionVias.insert(key);
    const bool held = boardVias.count(key) != 0;
    if (via.protect) {
      if (!held) ++changes.protectedViasAbsent;
      continue;
    }
    if (held) continue;
    // A via listed twice is added once.
    boardVias.insert(key);
    changes.vias.push_back(NewVia{via.style, via.net, via.x, via.y});
  }

  // Board copper of no net has no place in the session, which lists its
  // copper by net.
  forEachBoardSegment(lengths, contacts, [&](const BoardSegment& segment, bool isLine) {
    if (!isLine || segment.net == nullptr || segment.a == segment.b) return;
    if (!withinRange(segment) ||
        !sessionLines.covers(segment.net, segment.layer, segment.width, segment.a, segment.b)) {
      ++changes.boardLinesGone;
    }
  });
  for (const FreePad& pad : design().freePads) {
    if (!freePadWritten(pad) || pad.net == nullptr) continue;
    const ViaKey key{pad.style, pad.net, lengths.steps(pad.x), lengths.steps(pad.y)};
    if (sessionVias.count(key) == 0) ++changes.boardViasGone;
  }
  return changes;
}
