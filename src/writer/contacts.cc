#include "writer/contacts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/memory.h"
#include "base/numbers.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "writer/forms.h"
#include "writer/library.h"
#include "writer/network.h"
#include "writer/placement.h"
#include "writer/resolution.h"
#include "writer/runs.h"
#include "writer/shapes.h"

namespace {

// A 2 by 2 matrix that takes a point of the board, relative to a centre,
// into the frame of a padstack.
struct Frame {
  double xx = 1, xy = 0;
  double yx = 0, yy = 1;
};

// The cosine and sine of a turn of `degrees`, exact at quarter turns.
void turnOf(double degrees, double* c, double* s) {
  double quarters = degrees / 90.0;
  if (quarters == std::floor(quarters) && std::fabs(quarters) < 1e9) {
    static const double Cos[] = {1, 0, -1, 0};
    static const double Sin[] = {0, 1, 0, -1};
    int k = static_cast<int>(std::fmod(quarters, 4.0));
    if (k < 0) k += 4;
    *c = Cos[k];
    *s = Sin[k];
    return;
  }
  double radians = degrees * 3.14159265358979323846 / 180.0;
  *c = std::cos(radians);
  *s = std::sin(radians);
}

// a * b
Frame times(const Frame& a, const Frame& b) {
  return Frame{a.xx * b.xx + a.xy * b.yx, a.xx * b.xy + a.xy * b.yy, a.yx * b.xx + a.yy * b.yx,
               a.yx * b.xy + a.yy * b.yy};
}

// The frame that undoes a counterclockwise turn of `degrees`.
Frame unturn(double degrees) {
  double c = 0, s = 0;
  turnOf(degrees, &c, &s);
  return Frame{c, s, -s, c};
}

// One pin of a net at its centre.
struct PinContact {
  const Net* net;
  int64_t x;  // the centre in steps
  int64_t y;
  const PadStyle* style;
  Frame frame;     // board, relative to the centre, to the padstack's frame
  bool mirrored;   // the flipped padstack: its polygons mirrored
  bool exchanged;  // the padstack's top and bottom seen exchanged
  double radius;   // in steps: no copper lies farther from the centre
};

// The farthest any copper of the style's padstack lies from its origin, in
// design units; the shapes are written shifted by the hole offset, the
// polygons as they stand.
double styleReach(const PadStyle* style) {
  double dx = style->holeOffset != nullptr ? style->holeOffset->x : 0.0;
  double dy = style->holeOffset != nullptr ? style->holeOffset->y : 0.0;
  double offset = std::hypot(dx, dy);
  double reach = 0;
  for (const Shape* shape = style->shapes; shape != nullptr; shape = shape->next) {
    double w = std::fabs(static_cast<double>(shape->width));
    double h = std::fabs(static_cast<double>(shape->height));
    switch (shape->type) {
      case Circle:
        reach = std::max(reach, offset + w / 2);
        break;
      case Oval:
        reach = std::max(reach, offset + std::max(w, h) / 2);
        break;
      case Rect:
        reach = std::max(reach, offset + std::hypot(w, h) / 2);
        break;
      case Polygon:
        for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
          reach = std::max(reach, std::hypot(static_cast<double>(point->x), point->y));
        }
        break;
      default:
        break;
    }
  }
  return std::isfinite(reach) ? reach : 0.0;
}

// True when (x, y), in the padstack's frame, lies on the copper of `shape`
// as the padstack writes it: ovals, rects and circles shifted by (dx, dy),
// polygons as they stand (x negated when mirrored).
bool onCopper(const Shape* shape, double dx, double dy, bool mirrored, double x, double y) {
  const double w = shape->width;
  const double h = shape->height;
  switch (shape->type) {
    case Oval:
      if (std::fabs(w - h) > 0.0001) {
        // A segment along the longer side, as wide as the shorter.
        double half = std::fabs(w - h) / 2;
        double px = x - dx;
        double py = y - dy;
        if (w > h) {
          px -= std::clamp(px, -half, half);
        } else {
          py -= std::clamp(py, -half, half);
        }
        double r = std::min(w, h) / 2;
        return px * px + py * py <= r * r;
      }
      [[fallthrough]];
    case Circle: {
      double px = x - dx;
      double py = y - dy;
      return px * px + py * py <= (w / 2) * (w / 2);
    }
    case Rect:
      return std::fabs(x - dx) <= w / 2 && std::fabs(y - dy) <= h / 2;
    case Polygon: {
      bool inside = false;
      const Point* first = shape->firstPoint;
      for (const Point* a = first; a != nullptr; a = a->next) {
        const Point* b = a->next != nullptr ? a->next : first;
        double ax = mirrored ? -a->x : a->x;
        double bx = mirrored ? -b->x : b->x;
        double ay = a->y;
        double by = b->y;
        if ((ay > y) != (by > y)) {
          double crossX = ax + (y - ay) * (bx - ax) / (by - ay);
          if (x < crossX) inside = !inside;
        }
      }
      return inside;
    }
    default:
      return false;
  }
}

}  // namespace

// The reaches of some contacts, counted before they are filed: how many of
// each grid level, the largest reach of each, and whether every address
// leaves its top 16 bits free.
struct Census {
  static constexpr int Levels = 63;
  size_t counts[Levels] = {};
  double reaches[Levels] = {};
  size_t total = 0;
  bool tagged = true;

  // The smallest level whose cells are eight reaches wide, at least 2^3.
  static int levelFor(double reach) {
    const double width = 8 * reach;
    if (!(width > 8)) return 3;
    if (!(width < std::ldexp(1.0, Levels - 1))) return Levels - 1;
    int exponent = 0;
    // width = fraction * 2^exponent, the fraction in [0.5, 1).
    const double fraction = std::frexp(width, &exponent);
    return fraction == 0.5 ? exponent - 1 : exponent;
  }

  void count(double reach, const void* record) {
    const int level = levelFor(reach);
    ++counts[level];
    reaches[level] = std::max(reaches[level], reach);
    ++total;
    if ((reinterpret_cast<uintptr_t>(record) >> 48) != 0) tagged = false;
  }
  void add(const Census& other) {
    for (int level = 0; level < Levels; ++level) {
      counts[level] += other.counts[level];
      reaches[level] = std::max(reaches[level], other.reaches[level]);
    }
    total += other.total;
    tagged = tagged && other.tagged;
  }
};

// The pins and vias filed by net and position, in one open-addressing
// table. A contact is filed once, in the cell of its centre, in a grid
// whose cells are at least eight times as wide as its reach: the contacts
// whose copper can hold a point then have their centres in the one, two or
// four cells (mostly one) the point's surroundings overlap. Most contacts
// share one grid; the few much larger ones get grids of their own, so that
// they do not crowd the small ones.
//
// A slot holds the record's address and, in the top 16 bits, which no
// address of a user program uses, 16 bits of the hash of its cell: a
// lookup reads one slot per probe and a record only where its cell's bits
// match. Where an address does use them, the table keeps the addresses
// whole and looks at every record it meets.
//
// Contacts are filed from several threads at once; what a lookup finds
// does not depend on the order of the slots.
class ContactTable {
 public:
  // The grids and the room for the counted contacts.
  void plan(const Census& census) {
    if (census.total == 0) return;
    tagged_ = census.tagged;
    // The grid most contacts share is the one of the 95th in a hundred.
    size_t seen = 0;
    base_ = 0;
    while (base_ < Census::Levels - 1 && (seen + census.counts[base_]) * 100 < census.total * 95) {
      seen += census.counts[base_++];
    }
    for (int level = 0; level < Census::Levels; ++level) {
      if (census.counts[level] == 0) continue;
      Grid* grid = gridAt(std::max(level, base_));
      grid->reach = std::max(grid->reach, census.reaches[level]);
    }
    // Three slots for every two contacts.
    size_ = census.total + census.total / 2 + 1;
    // Zero pages from the system: they are made as the filing threads
    // first touch them, not all here.
    slots_.reset(static_cast<uint64_t*>(std::calloc(size_, sizeof(uint64_t))));
    if (slots_ == nullptr) {
      size_ = 0;
      throw std::bad_alloc();
    }
  }

  // The contact, with the reach it was counted with and its centre in
  // steps. Safe on several threads at once.
  void file(const void* record, const Net* net, double reach, int64_t x, int64_t y) {
    if (slots_ == nullptr) return;
    const int level = std::max(Census::levelFor(reach), base_);
    const uint64_t hash = keyHash(net, level, x >> level, y >> level);
    const uint64_t slot = reinterpret_cast<uintptr_t>(record) | tagOf(hash);
    for (size_t at = slotOf(hash);; at = at + 1 == size_ ? 0 : at + 1) {
      uint64_t expected = 0;
      if (std::atomic_ref<uint64_t>(slots_[at]).compare_exchange_strong(expected, slot)) return;
    }
  }

  // Calls `f(record)` for every record of `net` whose cell lies around
  // the point (x, y), in steps; records of other cells and nets may come too
  // (the caller tells them by their places and nets).
  template <class F>
  void around(const Net* net, double x, double y, F&& f) const {
    if (slots_ == nullptr) return;
    for (const Grid& grid : grids_) {
      const int64_t x0 = cellOf(x - grid.reach, grid.perCell);
      const int64_t x1 = cellOf(x + grid.reach, grid.perCell);
      const int64_t y0 = cellOf(y - grid.reach, grid.perCell);
      const int64_t y1 = cellOf(y + grid.reach, grid.perCell);
      for (int64_t cx = x0; cx <= x1; ++cx) {
        for (int64_t cy = y0; cy <= y1; ++cy) {
          const uint64_t hash = keyHash(net, grid.level, cx, cy);
          const uint64_t tag = tagOf(hash);
          for (size_t at = slotOf(hash); slots_[at] != 0; at = at + 1 == size_ ? 0 : at + 1) {
            const uint64_t slot = slots_[at];
            if (tagged_ && (slot & ~AddressBits) != tag) continue;
            f(reinterpret_cast<const void*>(tagged_ ? slot & AddressBits : slot));
          }
        }
      }
    }
  }

  bool empty() const { return slots_ == nullptr; }

 private:
  static constexpr uint64_t AddressBits = (uint64_t{1} << 48) - 1;

  struct Grid {
    int level;
    double perCell;    // 2^-level: cells per step
    double reach = 0;  // the largest reach of its contacts, in steps
  };

  // `perCell` is 1 / the cell width, a power of two: the product is exact.
  static int64_t cellOf(double steps, double perCell) {
    double cell = std::floor(steps * perCell);
    return static_cast<int64_t>(std::clamp(cell, -4e18, 4e18));
  }

  static uint64_t keyHash(const Net* net, int level, int64_t x, int64_t y) {
    uint64_t h = reinterpret_cast<uintptr_t>(net) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(x) * 0xC2B2AE3D27D4EB4Full + static_cast<uint64_t>(level);
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
    h ^= static_cast<uint64_t>(y) * 0x94D049BB133111EBull;
    h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
  }
  // The first slot of a hash: its high half scaled to the table's size.
  size_t slotOf(uint64_t hash) const {
    return static_cast<size_t>(((hash >> 32) * static_cast<uint64_t>(size_)) >> 32);
  }
  // The cell's bits, in the place they take in a slot.
  uint64_t tagOf(uint64_t hash) const { return tagged_ ? (hash & 0xFFFF) << 48 : 0; }

  Grid* gridAt(int level) {
    for (Grid& grid : grids_) {
      if (grid.level == level) return &grid;
    }
    grids_.push_back(Grid{level, std::ldexp(1.0, -level)});
    return &grids_.back();
  }

  int base_ = 0;
  bool tagged_ = true;
  std::vector<Grid> grids_;
  struct Free {
    void operator()(uint64_t* slots) const { std::free(slots); }
  };
  std::unique_ptr<uint64_t[], Free> slots_;
  size_t size_ = 0;
};

struct ContactIndex::Tables {
  int32_t steps = 0;  // per design unit
  int16_t top = 0;    // the layer numbers a mirrored padstack exchanges
  int16_t bottom = 0;
  bool hasTop = false;
  bool hasBottom = false;
  std::vector<PinContact> pins;
  // Pins and vias apart: the pins are few, and their table stays in the
  // cache while the vias' does not.
  ContactTable pinTable;
  ContactTable viaTable;

  // A centre in steps as the design file writes it.
  float written(int64_t centre) const { return toFloat(static_cast<double>(centre) / steps); }

  int16_t exchanged(int16_t layer) const {
    if (hasTop && hasBottom) {
      if (layer == top) return bottom;
      if (layer == bottom) return top;
    }
    return layer;
  }
};

namespace {

// The steps of a place or offset as the design file writes it.
bool writtenSteps(float value, int64_t* steps) { return stepsOf(roundToResolution(value), steps); }

// Half up to a whole number of steps; false for a number beyond them.
bool wholeSteps(double value, int64_t* steps) {
  double rounded = roundHalfUp(value);
  if (!(std::fabs(rounded) < 4e15)) return false;
  *steps = static_cast<int64_t>(rounded);
  return true;
}

// The steps of the places of the parts and of the offsets of the pads, as
// the design file writes them: a part has several pins and a pad is placed
// with many parts.
struct WrittenSteps {
  struct Pair {
    bool valid;
    int64_t x;
    int64_t y;
  };
  std::unordered_map<const void*, Pair> known;

  const Pair& of(const void* record, float x, float y) {
    auto [found, added] = known.try_emplace(record, Pair{false, 0, 0});
    if (added) {
      Pair& pair = found->second;
      pair.valid = writtenSteps(x, &pair.x) && writtenSteps(y, &pair.y);
    }
    return found->second;
  }
};

// The pin of `node`, at its centre as the router computes it:
// round(place) + round(R(rotation) * M * round(offset)), M mirroring x for a
// part on the back, the rotation that of the place line.
bool pinContactOf(const Net* net, const NetNode* node, WrittenSteps* written, PinContact* pin) {
  const PatternPad* pad = findNodePad(node);
  if (pad == nullptr || pad->style == nullptr || pad->location == nullptr) return false;
  if (pad->style->withoutCopper) return false;
  const CompInst* inst = findCompInst(node->component);
  if (inst == nullptr || !inst->placed || inst->location == nullptr) return false;
  const PatternDef* pattern = inst->image->pattern;
  const float rx = pattern->refPoint != nullptr ? pattern->refPoint->x : 0.0f;
  const float ry = pattern->refPoint != nullptr ? pattern->refPoint->y : 0.0f;
  const WrittenSteps::Pair place = written->of(inst, inst->location->x, inst->location->y);
  const WrittenSteps::Pair offset = written->of(pad, pad->location->x - rx, pad->location->y - ry);
  if (!place.valid || !offset.valid) return false;
  const bool back = inst->flipped != 0;
  const int16_t rotation = placeRotation(back ? -inst->rotation : inst->rotation);
  double c = 0, s = 0;
  turnOf(rotation, &c, &s);
  const double mx = back ? -static_cast<double>(offset.x) : static_cast<double>(offset.x);
  const double my = static_cast<double>(offset.y);
  int64_t dx = 0, dy = 0;
  if (!wholeSteps(c * mx - s * my, &dx) || !wholeSteps(s * mx + c * my, &dy)) return false;
  pin->net = net;
  pin->x = place.x + dx;
  pin->y = place.y + dy;
  if (!(std::llabs(pin->x) < (int64_t{1} << 52)) || !(std::llabs(pin->y) < (int64_t{1} << 52))) {
    return false;
  }
  pin->style = pad->style;
  // The pin's own turn, as the image writes it.
  double pinTurn = 0;
  if (static_cast<double>(pad->rotation) > 0.0001) {
    pinTurn = static_cast<double>(pad->flipped ? -pad->rotation : pad->rotation);
  }
  Frame mirror{back ? -1.0 : 1.0, 0, 0, 1};
  pin->frame = times(unturn(pinTurn), times(mirror, unturn(rotation)));
  pin->mirrored = pad->flipped != 0;
  pin->exchanged = back != (pad->flipped != 0);
  return std::isfinite(pin->frame.xx + pin->frame.xy + pin->frame.yx + pin->frame.yy);
}

// The point, relative to a centre in design units, in a padstack's frame.
void intoFrame(const Frame& frame, double dx, double dy, double* x, double* y) {
  *x = frame.xx * dx + frame.xy * dy;
  *y = frame.yx * dx + frame.yy * dy;
}

// True when the style's padstack, as written in that form, holds the point
// (in its frame) on the copper of its shape for the style layer `layer`.
bool onPadstack(const PadStyle* style, int16_t layer, bool mirrored, double x, double y,
                bool* hasCopper, ContactScratch* last) {
  if (last->shape == nullptr || last->style != style || last->layer != layer) {
    last->style = style;
    last->layer = layer;
    last->shape = shapeForLayer(style, layer, &last->room);
    last->hasForm = shapeHasForm(last->shape);
  }
  const Shape* shape = last->shape;
  *hasCopper = last->hasForm;
  if (!*hasCopper) return false;
  double dx = style->holeOffset != nullptr ? style->holeOffset->x : 0.0;
  double dy = style->holeOffset != nullptr ? style->holeOffset->y : 0.0;
  return onCopper(shape, dx, dy, mirrored, x, y);
}

}  // namespace

// The vias one filing thread takes at a time.
constexpr size_t ViaRun = size_t{1} << 16;

ContactIndex::ContactIndex() : tables_(std::make_unique<Tables>()) {
  Tables& t = *tables_;
  t.steps = resolutionSteps();
  if (t.steps == 0) return;
  const Layer* top = nullptr;
  const Layer* bottom = nullptr;
  findTopAndBottom(&top, &bottom);
  t.hasTop = top != nullptr;
  t.hasBottom = bottom != nullptr;
  if (top != nullptr) t.top = top->number;
  if (bottom != nullptr) t.bottom = bottom->number;

  const Design& d = design();
  // A contact counts a step more than its copper reaches, and at least as
  // far as a wire end is moved; copper that reaches farther than 2^56 steps
  // is no pad a wire ends on (0). Styles are few: each is measured once.
  const double farthest = std::ldexp(1.0, 56);
  std::unordered_map<const PadStyle*, double> reaches;
  for (const PadStyle* style = d.padStyles; style != nullptr; style = style->next) {
    const double copper = styleReach(style) * t.steps;
    reaches[style] = copper < farthest ? std::max(std::ceil(copper), MoveSteps) + 1 : 0.0;
  }
  auto reachOf = [&](const PadStyle* style) {
    auto found = reaches.find(style);
    return found != reaches.end() ? found->second : 0.0;
  };

  // The pins, on a thread of their own while the vias are filed: their
  // table is apart from the vias'.
  auto indexPins = [&] {
    size_t nodes = 0;
    for (const Net* net = d.nets; net != nullptr; net = net->next) {
      for (const NetNode* node = net->nodes; node != nullptr; node = node->next) ++nodes;
    }
    t.pins.reserve(nodes);
    WrittenSteps written;
    for (const Net* net = d.nets; net != nullptr; net = net->next) {
      for (const NetNode* node = net->nodes; node != nullptr; node = node->next) {
        PinContact pin{};
        if (!pinContactOf(net, node, &written, &pin)) continue;
        pin.radius = reachOf(pin.style);
        if (pin.radius > 0) t.pins.push_back(pin);
      }
    }
    Census pinCensus;
    for (const PinContact& pin : t.pins) pinCensus.count(pin.radius, &pin);
    t.pinTable.plan(pinCensus);
    for (const PinContact& pin : t.pins) {
      t.pinTable.file(&pin, pin.net, pin.radius, pin.x, pin.y);
    }
  };
  std::exception_ptr pinFailure;
  std::thread pinThread;
  // Joined on every way out, a failure of the vias' work included.
  struct Joined {
    std::thread& thread;
    ~Joined() {
      if (thread.joinable()) thread.join();
    }
  } joined{pinThread};
  // A thread is worth its start only beside vias of more than one run.
  const bool manyVias = d.freePads.size() > ViaRun;
  try {
    if (manyVias) {
      pinThread = std::thread([&] {
        try {
          indexPins();
        } catch (...) {
          // Met by the calling thread as its own.
          pinFailure = std::current_exception();
        }
      });
    }
  } catch (const std::system_error&) {
    // No thread to be had: here, first.
  }
  if (!pinThread.joinable()) indexPins();

  // The vias are many: they are counted and filed on several threads, each
  // taking a run of them, and nothing is kept per via but its slot.
  const std::vector<ListRun<FreePad>> runs = cutRuns(d.freePads, ViaRun);
  std::vector<Census> censuses(runs.size());
  // A via is filed when it has a net and a padstack of copper on whole steps.
  auto filed = [&](const FreePad& pad, int64_t* x, int64_t* y, double* reach) {
    if (pad.net == nullptr || pad.style == nullptr || pad.style->withoutCopper) return false;
    *reach = reachOf(pad.style);
    return *reach > 0 && wholeSteps(static_cast<double>(pad.x) * t.steps, x) &&
           wholeSteps(static_cast<double>(pad.y) * t.steps, y);
  };
  onThreads(runs.size(), [&](size_t r) {
    auto pad = runs[r].first;
    int64_t x = 0, y = 0;
    double reach = 0;
    for (size_t i = 0; i < runs[r].count; ++i, ++pad) {
      if (filed(*pad, &x, &y, &reach)) censuses[r].count(reach, &*pad);
    }
  });
  Census viaCensus;
  for (const Census& census : censuses) viaCensus.add(census);
  t.viaTable.plan(viaCensus);
  onThreads(runs.size(), [&](size_t r) {
    auto pad = runs[r].first;
    int64_t x = 0, y = 0;
    double reach = 0;
    for (size_t i = 0; i < runs[r].count; ++i, ++pad) {
      if (filed(*pad, &x, &y, &reach)) t.viaTable.file(&*pad, pad->net, reach, x, y);
    }
  });
  if (pinThread.joinable()) pinThread.join();
  if (pinFailure != nullptr) std::rethrow_exception(pinFailure);
}

ContactIndex::~ContactIndex() = default;

bool ContactIndex::empty() const { return tables_->pinTable.empty() && tables_->viaTable.empty(); }

EndContact ContactIndex::contactAt(const Net* net, int16_t layer, float x, float y,
                                   ContactScratch* scratch) const {
  const Tables& t = *tables_;
  EndContact result;
  if (net == nullptr || empty()) return result;
  const double steps = t.steps;
  const double sx = static_cast<double>(x) * steps;
  const double sy = static_cast<double>(y) * steps;
  if (!std::isfinite(sx) || !std::isfinite(sy)) return result;
  const PinContact* nearPin = nullptr;  // within MoveSteps
  double nearDistance = 0;
  bool onViaCentre = false;
  bool joined = false;  // a centre whose copper holds the end
  double joinDistance = 0;
  float joinX = 0, joinY = 0;
  bool joinPin = false;
  // The nearest centre; of two as near, a pin before a via, then the one
  // further down and left.
  auto offer = [&](double distance, bool pin, float cx, float cy) {
    if (joined) {
      if (distance > joinDistance) return;
      if (distance == joinDistance) {
        if (joinPin && !pin) return;
        if (joinPin == pin && (cx > joinX || (cx == joinX && cy >= joinY))) return;
      }
    }
    joined = true;
    joinDistance = distance;
    joinPin = pin;
    joinX = cx;
    joinY = cy;
  };
  auto meetPin = [&](const PinContact* pin) {
    if (pin->net != net) return;
    const double ex = sx - static_cast<double>(pin->x);
    const double ey = sy - static_cast<double>(pin->y);
    const double squared = ex * ex + ey * ey;
    if (!(squared <= pin->radius * pin->radius)) return;
    const int16_t padstackLayer = pin->exchanged ? t.exchanged(layer) : layer;
    double px = 0, py = 0;
    intoFrame(pin->frame, ex / steps, ey / steps, &px, &py);
    bool hasCopper = false;
    const bool onIt =
        onPadstack(pin->style, padstackLayer, pin->mirrored, px, py, &hasCopper, scratch);
    if (!hasCopper) return;
    const double distance = std::sqrt(squared);
    if (distance <= MoveSteps) {
      if (nearPin == nullptr || distance < nearDistance ||
          (distance == nearDistance &&
           (pin->x < nearPin->x || (pin->x == nearPin->x && pin->y < nearPin->y)))) {
        nearPin = pin;
        nearDistance = distance;
      }
    } else if (onIt) {
      offer(distance, true, t.written(pin->x), t.written(pin->y));
    }
  };
  auto meetVia = [&](const FreePad* via) {
    if (via->net != net) return;
    const double vx = static_cast<double>(via->x) * steps;
    const double vy = static_cast<double>(via->y) * steps;
    const double ex = sx - vx;
    const double ey = sy - vy;
    const int form = via->padstackForm;
    const bool flipped = (form & FormFlipped) != 0;
    const int16_t padstackLayer = flipped ? t.exchanged(layer) : layer;
    // The frames that undo the quarter turns of a via's padstack form.
    static const Frame Unturned[] = {unturn(0), unturn(90), unturn(180), unturn(270)};
    double px = 0, py = 0;
    intoFrame(Unturned[form & 3], ex / steps, ey / steps, &px, &py);
    bool hasCopper = false;
    const bool onIt = onPadstack(via->style, padstackLayer, flipped, px, py, &hasCopper, scratch);
    if (!hasCopper) return;
    // The router rounds both to whole steps.
    if (roundHalfUp(sx) == roundHalfUp(vx) && roundHalfUp(sy) == roundHalfUp(vy)) {
      onViaCentre = true;
    } else if (onIt) {
      offer(std::sqrt(ex * ex + ey * ey), false, via->x, via->y);
    }
  };
  t.pinTable.around(net, sx, sy,
                    [&](const void* record) { meetPin(static_cast<const PinContact*>(record)); });
  t.viaTable.around(net, sx, sy,
                    [&](const void* record) { meetVia(static_cast<const FreePad*>(record)); });
  // A pin's centre near the end wins; else an end on a via's centre is
  // joined already; else the nearest centre whose copper holds it.
  if (nearPin != nullptr) {
    result.kind = EndContact::Move;
    result.x = t.written(nearPin->x);
    result.y = t.written(nearPin->y);
  } else if (joined && !onViaCentre) {
    result.kind = EndContact::Join;
    result.x = joinX;
    result.y = joinY;
  }
  return result;
}
