#include "routeback/copper.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "design/design.h"
#include "design/layers.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/wires.h"
#include "routeback/units.h"
#include "writer/contacts.h"
#include "writer/library.h"
#include "writer/names.h"
#include "writer/text.h"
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

// Folds `value` into `hash` so that every bit of both reaches every bit of
// the result (a multiply and a shift, as in a 64-bit finaliser).
uint64_t mix(uint64_t hash, uint64_t value) {
  hash = (hash ^ value) * 0x9E3779B97F4A7C15u;
  return hash ^ (hash >> 29);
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
    uint64_t hash = reinterpret_cast<uintptr_t>(key.net);
    hash = mix(hash, static_cast<uint64_t>(key.layer));
    hash = mix(hash, static_cast<uint64_t>(key.width));
    hash = mix(hash, static_cast<uint64_t>(key.dx));
    hash = mix(hash, static_cast<uint64_t>(key.dy));
    hash = mix(hash, static_cast<uint64_t>(key.offset));
    hash = mix(hash, static_cast<uint64_t>(key.offset >> 64));
    return static_cast<size_t>(hash);
  }
};

// A table of keys with a number filed under each, kept in one block of
// slots (open addressing): the comparison looks up every segment of a
// routed board, a million of them, and a table with a node per key spends
// most of that time in the allocator and in cache misses.
template <class Key, class Hash>
class FlatIndex {
 public:
  static constexpr uint32_t None = UINT32_MAX;

  // The number filed under `key`, or None.
  uint32_t find(const Key& key) const {
    if (slots_.empty()) return None;
    for (size_t at = Hash()(key) & mask();; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.value == None) return None;
      if (slot.key == key) return slot.value;
    }
  }
  // Files `key` under `value` unless it is filed already; gives the number
  // it is filed under.
  uint32_t insert(const Key& key, uint32_t value) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    for (size_t at = Hash()(key) & mask();; at = (at + 1) & mask()) {
      Slot& slot = slots_[at];
      if (slot.value == None) {
        slot = Slot{key, value};
        ++used_;
        return value;
      }
      if (slot.key == key) return slot.value;
    }
  }
  size_t size() const { return used_; }

 private:
  struct Slot {
    Key key;
    uint32_t value = None;
  };
  size_t mask() const { return slots_.size() - 1; }
  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
    old.swap(slots_);
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.value != None) insert(slot.key, slot.value);
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

// A segment placed on the line it lies on: the line's key, and the stretch
// from one end to the other along it (x, or y on a vertical line).
struct OnLine {
  LineKey key;
  int64_t from, to;
};

// REQUIRES: a != b.
OnLine onLine(const Net* net, int16_t layer, int64_t width, Step a, Step b) {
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
  const int64_t ta = dx != 0 ? a.x : a.y;
  const int64_t tb = dx != 0 ? b.x : b.y;
  return OnLine{LineKey{net, layer, width, dx, dy, offset}, std::min(ta, tb), std::max(ta, tb)};
}

// Segments filed under the line they lie on; once finished, each line holds
// the stretches its segments cover together, in order, so that a segment is
// looked up in one step and a binary search.
class LineCover {
 public:
  static constexpr uint32_t NoLine = FlatIndex<LineKey, LineKeyHash>::None;

  void add(const OnLine& segment) {
    const uint32_t line = lines_.insert(segment.key, static_cast<uint32_t>(lines_.size()));
    stretches_.push_back(Stretch{line, segment.from, segment.to});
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

  // The number of the line `key` names, or NoLine when no segment lies on it.
  uint32_t lineOf(const LineKey& key) const { return lines_.find(key); }

  // True when the stretches of `line` cover the segment from end to end.
  // REQUIRES: finish() called.
  bool covers(uint32_t line, const OnLine& segment) const {
    if (line == NoLine) return false;
    const auto first = stretches_.begin() + static_cast<std::ptrdiff_t>(firstOfLine_[line]);
    const auto last = stretches_.begin() + static_cast<std::ptrdiff_t>(firstOfLine_[line + 1]);
    // The last stretch that begins at or before the segment's start.
    auto after = std::upper_bound(first, last, segment.from, [](int64_t t, const Stretch& stretch) {
      return t < stretch.from;
    });
    if (after == first) return false;
    return std::prev(after)->to >= segment.to;
  }
  bool covers(const OnLine& segment) const { return covers(lineOf(segment.key), segment); }

 private:
  struct Stretch {
    uint32_t line;
    int64_t from, to;
  };
  FlatIndex<LineKey, LineKeyHash> lines_;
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
    uint64_t hash = reinterpret_cast<uintptr_t>(key.style);
    hash = mix(hash, reinterpret_cast<uintptr_t>(key.net));
    hash = mix(hash, static_cast<uint64_t>(key.x));
    hash = mix(hash, static_cast<uint64_t>(key.y));
    return static_cast<size_t>(hash);
  }
};

using ViaSet = FlatIndex<ViaKey, ViaKeyHash>;

// The new segments, each added once: a table of their numbers in the list
// of new lines (open addressing), told apart by net, layer, width and ends
// in either order.
class AddedOnce {
 public:
  explicit AddedOnce(const std::vector<NewLine>* lines) : lines_(lines) {}

  // True when `line` is not among the lines added so far; it is then
  // filed as the line numbered `number`.
  bool add(const NewLine& line, uint32_t number) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    for (size_t at = hashOf(line) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at] == Empty) {
        slots_[at] = number;
        ++used_;
        return true;
      }
      if (same((*lines_)[slots_[at]], line)) return false;
    }
  }

 private:
  static constexpr uint32_t Empty = UINT32_MAX;

  // The ends in a fixed order.
  static void ends(const NewLine& line, SessionPoint* a, SessionPoint* b) {
    *a = line.from;
    *b = line.to;
    if (b->x < a->x || (b->x == a->x && b->y < a->y)) std::swap(*a, *b);
  }
  static size_t hashOf(const NewLine& line) {
    SessionPoint a, b;
    ends(line, &a, &b);
    uint64_t hash = reinterpret_cast<uintptr_t>(line.net);
    hash = mix(hash, reinterpret_cast<uintptr_t>(line.layer));
    hash = mix(hash, static_cast<uint64_t>(line.width));
    for (int32_t value : {a.x, a.y, b.x, b.y}) {
      hash = mix(hash, static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    return static_cast<size_t>(hash);
  }
  static bool same(const NewLine& p, const NewLine& q) {
    SessionPoint pa, pb, qa, qb;
    ends(p, &pa, &pb);
    ends(q, &qa, &qb);
    return p.net == q.net && p.layer == q.layer && p.width == q.width && pa.x == qa.x &&
           pa.y == qa.y && pb.x == qb.x && pb.y == qb.y;
  }
  void grow() {
    std::vector<uint32_t> old(slots_.empty() ? 64 : slots_.size() * 2, Empty);
    old.swap(slots_);
    used_ = 0;
    for (uint32_t number : old) {
      if (number == Empty) continue;
      const NewLine& line = (*lines_)[number];
      for (size_t at = hashOf(line) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
        if (slots_[at] == Empty) {
          slots_[at] = number;
          ++used_;
          break;
        }
      }
    }
  }

  const std::vector<NewLine>* lines_;
  std::vector<uint32_t> slots_;
  size_t used_ = 0;
};

// One straight piece of the board's copper on a signal layer, in steps.
struct BoardSegment {
  const Net* net;
  int16_t layer;
  int64_t width;
  Step a, b;
};

// Calls `visit(segment, wire)` for every segment of the wiring the design
// file holds for the board: its wires on signal layers as the wiring section
// writes them (a quarter arc as the path through it, the ends that meet a
// pin moved onto its centre or joined to it), with the board wire it is
// written for.
template <class Visit>
void forEachBoardSegment(const SessionLengths& lengths, const ContactIndex& contacts, Visit visit) {
  auto stepOf = [&](const Point* point) {
    return Step{lengths.steps(point->x), lengths.steps(point->y)};
  };
  WireRoom room;
  const auto wiresEnd = design().boardWires.end();
  for (WireWindow window; window.at() != wiresEnd; window.next()) {
    const Wire& wire = window.wire();
    bool unknownLayer = false;
    const Shape* shape = wiringShape(wire, &room, &unknownLayer);
    if (shape == nullptr || shape->type != Path) continue;
    shape = wireWithContacts(shape, contacts, window, &room);
    const int64_t width = lengths.steps(shape->width);
    for (const Point* point = shape->firstPoint; point != nullptr && point->next != nullptr;
         point = point->next) {
      visit(BoardSegment{wire.net, wire.layer, width, stepOf(point), stepOf(point->next)}, wire);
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
  if (design().newerDialect) {
    // The entries of the forms are compared as texts the design file's
    // writing would make; nothing of them is told.
    WriterContext silent(WriterContext::Silent);
    DesignText entries(silent);
    choosePadstackForms(entries);
  }
  const ContactIndex contacts;

  LineCover boardLines;
  forEachBoardSegment(lengths, contacts, [&](const BoardSegment& segment, const Wire&) {
    if (withinRange(segment) && !(segment.a == segment.b)) {
      boardLines.add(onLine(segment.net, segment.layer, segment.width, segment.a, segment.b));
    }
  });
  boardLines.finish();
  ViaSet boardVias;
  for (const FreePad& pad : design().freePads) {
    if (!freePadWritten(pad)) continue;
    boardVias.insert(ViaKey{pad.style, pad.net, lengths.steps(pad.x), lengths.steps(pad.y)}, 0);
  }

  // The session's segments on the lines of the board's copper: only they can
  // hold a line of the board.
  LineCover sessionLines;
  AddedOnce added(&changes.lines);
  for (const SessionPath& path : s.paths) {
    const int16_t layer = path.layer->number;
    for (uint32_t i = 1; i < path.pointCount; ++i) {
      const SessionPoint from = s.points[path.firstPoint + i - 1];
      const SessionPoint to = s.points[path.firstPoint + i];
      const Step a = stepOf(from), b = stepOf(to);
      // A segment of no length adds no copper.
      if (a == b) continue;
      const OnLine segment = onLine(path.net, layer, path.width, a, b);
      const uint32_t boardLine = boardLines.lineOf(segment.key);
      if (boardLine != LineCover::NoLine) sessionLines.add(segment);
      const bool held = boardLines.covers(boardLine, segment);
      if (path.protect) {
        if (!held) ++changes.protectedSegmentsAbsent;
        continue;
      }
      if (held) continue;
      const NewLine fresh{path.layer, path.net, path.width, from, to};
      if (added.add(fresh, static_cast<uint32_t>(changes.lines.size()))) {
        changes.lines.push_back(fresh);
      }
    }
  }
  sessionLines.finish();

  ViaSet sessionVias;
  for (const SessionVia& via : s.vias) {
    const ViaKey key{via.style, via.net, via.x, via.y};
    sessionVias.insert(key, 0);
    const bool held = boardVias.find(key) != ViaSet::None;
    if (via.protect) {
      if (!held) ++changes.protectedViasAbsent;
      continue;
    }
    if (held) continue;
    // A via listed twice is added once.
    boardVias.insert(key, 0);
    changes.vias.push_back(NewVia{via.style, via.net, via.x, via.y});
  }

  // A drawn line of the board is gone when a segment the design file gives
  // for it is not in the session. Board copper of no net has no place in
  // the session, which lists its copper by net.
  const Wire* gone = nullptr;
  forEachBoardSegment(lengths, contacts, [&](const BoardSegment& segment, const Wire& wire) {
    if (wire.points != 2 || segment.net == nullptr || segment.a == segment.b || &wire == gone) {
      return;
    }
    if (!withinRange(segment) ||
        !sessionLines.covers(
            onLine(segment.net, segment.layer, segment.width, segment.a, segment.b))) {
      ++changes.boardLinesGone;
      gone = &wire;
    }
  });
  for (const FreePad& pad : design().freePads) {
    if (!freePadWritten(pad) || pad.net == nullptr) continue;
    const ViaKey key{pad.style, pad.net, lengths.steps(pad.x), lengths.steps(pad.y)};
    if (sessionVias.find(key) == ViaSet::None) ++changes.boardViasGone;
  }
  return changes;
}
