#include "writer/wiring.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/fastpaths.h"
#include "base/memory.h"
#include "base/messages.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/wires.h"
#include "writer/contacts.h"
#include "writer/forms.h"
#include "writer/library.h"
#include "writer/names.h"
#include "writer/resolution.h"
#include "writer/shapes.h"
#include "writer/text.h"

namespace {

using WireWalk = BlockList<Wire>::Iterator;
using PadWalk = BlockList<FreePad>::Iterator;

// Makes `points` the point list of `shape`, in their order.
void linkPoints(std::vector<Point>* points, Shape* shape) {
  for (size_t i = 0; i + 1 < points->size(); ++i) (*points)[i].next = &(*points)[i + 1];
  if (!points->empty()) points->back().next = nullptr;
  shape->firstPoint = points->empty() ? nullptr : &points->front();
  shape->lastPoint = points->empty() ? nullptr : &points->back();
}

}  // namespace

const Shape* wiringShape(const Wire& board, WireRoom* room, bool* unknownLayer) {
  *unknownLayer = false;
  const Layer* layer = findLayerByNumber(board.layer);
  if (layer == nullptr) {
    *unknownLayer = true;
    return nullptr;
  }
  // Copper on planes, the board outline and drawing layers is not routed.
  if (layer->type != SignalLayerType) return nullptr;
  const Shape* wire = wireShape(board, &room->line);
  // The router takes no arc in the wiring: a quarter arc goes as the path
  // through it.
  if (wire->type == Arc) {
    arcPathPoints(wire, &room->points);
    room->path = *wire;
    room->path.type = Path;
    linkPoints(&room->points, &room->path);
    wire = &room->path;
  }
  // A wire without points has no path to give, nor one of a single point.
  // (Its layer is known to be a signal layer.)
  if (wire->firstPoint == nullptr || (wire->type != Path && wire->type != Polygon)) return nullptr;
  if (wire->type == Path && wire->firstPoint == wire->lastPoint) return nullptr;
  return wire;
}

namespace {

// The two ends of the path the wiring section writes for a board wire of a
// net, before any end is moved or joined; false for one without (a polygon,
// a single point, no net).
bool pathEnds(const Wire& wire, Point* start, Point* end) {
  if (wire.net == nullptr) return false;
  if (wire.points == 2) {
    *start = Point{wire.ends[0], wire.ends[1], nullptr};
    *end = Point{wire.ends[2], wire.ends[3], nullptr};
    return true;
  }
  if (wire.points != ShapeWire || wire.shape == nullptr) return false;
  const Shape* shape = wire.shape;
  const Point* first = shape->firstPoint;
  if (first == nullptr) return false;
  // A quarter arc's path runs from its first point to its second.
  const Point* last = shape->type == Arc ? first->next : shape->lastPoint;
  if ((shape->type != Path && shape->type != Arc) || last == nullptr || last == first) {
    return false;
  }
  *start = *first;
  *end = *last;
  return true;
}

}  // namespace

WireWindow::WireWindow()
    : behind_(design().boardWires.begin()),
      at_(design().boardWires.begin()),
      steps_(resolutionSteps()) {}

WireWindow::WireWindow(Walk behind, size_t lag, Walk at)
    : behind_(behind), lag_(lag), at_(at), steps_(resolutionSteps()) {}

void WireWindow::next() {
  ++at_;
  if (lag_ == NeighbourWires) {
    ++behind_;
  } else {
    ++lag_;
  }
}

bool WireWindow::othersMeet(const Net* net, int16_t layer, float x, float y) const {
  if (net == nullptr || steps_ == 0) return false;
  const double steps = steps_;
  const double sx = roundHalfUp(static_cast<double>(x) * steps);
  const double sy = roundHalfUp(static_cast<double>(y) * steps);
  auto onStep = [&](const Point& point) {
    return roundHalfUp(static_cast<double>(point.x) * steps) == sx &&
           roundHalfUp(static_cast<double>(point.y) * steps) == sy;
  };
  auto meets = [&](const Wire& other) {
    if (other.net != net || other.layer != layer) return false;
    Point start{}, end{};
    return pathEnds(other, &start, &end) && (onStep(start) || onStep(end));
  };
  Walk wire = behind_;
  for (size_t i = 0; i < lag_; ++i, ++wire) {
    if (meets(*wire)) return true;
  }
  const Walk last = design().boardWires.end();
  wire = at_;
  if (wire == last) return false;
  ++wire;
  for (size_t i = 0; i < NeighbourWires && wire != last; ++i, ++wire) {
    if (meets(*wire)) return true;
  }
  return false;
}

const Shape* wireWithContacts(const Shape* wire, const ContactIndex& contacts,
                              const WireWindow& window, WireRoom* room) {
  if (wire->net == nullptr || wire->type != Path || contacts.empty()) return wire;
  const Point* first = wire->firstPoint;
  const Point* last = wire->lastPoint;
  if (first == nullptr || last == nullptr || first == last) return wire;
  EndContact start =
      contacts.contactAt(wire->net, wire->layer, first->x, first->y, &room->contacts);
  EndContact end = contacts.contactAt(wire->net, wire->layer, last->x, last->y, &room->contacts);
  // An end another wire goes on from is joined to it already.
  if (start.kind == EndContact::Join &&
      window.othersMeet(wire->net, wire->layer, first->x, first->y)) {
    start.kind = EndContact::None;
  }
  if (end.kind == EndContact::Join && window.othersMeet(wire->net, wire->layer, last->x, last->y)) {
    end.kind = EndContact::None;
  }
  if (start.kind == EndContact::None && end.kind == EndContact::None) return wire;
  std::vector<Point>& points = room->joinedPoints;
  points.clear();
  if (start.kind == EndContact::Join) points.push_back(Point{start.x, start.y, nullptr});
  for (const Point* point = first; point != nullptr; point = point->next) {
    points.push_back(Point{point->x, point->y, nullptr});
  }
  if (start.kind == EndContact::Move) {
    points[0].x = start.x;
    points[0].y = start.y;
  }
  if (end.kind == EndContact::Move) {
    points.back().x = end.x;
    points.back().y = end.y;
  }
  if (end.kind == EndContact::Join) points.push_back(Point{end.x, end.y, nullptr});
  room->joined = *wire;
  linkPoints(&points, &room->joined);
  return &room->joined;
}

bool freePadWritten(const FreePad& pad) {
  return pad.style != nullptr && !pad.style->withoutCopper;
}

namespace {

// 1 when the wire's layer number names no Layer.
int writeWire(DesignText& out, const WireWindow& window, const ContactIndex& contacts,
              WireRoom* room) {
  bool unknownLayer = false;
  const Shape* wire = wiringShape(window.wire(), room, &unknownLayer);
  if (unknownLayer) return 1;
  if (wire == nullptr) return 0;
  wire = wireWithContacts(wire, contacts, window, room);
  out.write("  (wire\n");
  writeShape(out, wire, 0, 0);
  if (wire->net != nullptr) {
    out.write("\n    (net ");
    writeQuotedName(out, wire->net->name);
    out.write(") ");
    if (wire->net->rules.noRipup != 0) out.write("(type protect)");
  } else {
    // Copper of no net is kept as it is.
    out.write("(type protect)");
  }
  out.write("\n  )\n");
  return 0;
}

void writeFreePad(DesignText& out, const FreePad* pad) {
  // A via needs a padstack and a place; an item read without them is left out.
  if (!freePadWritten(*pad)) return;
  if (!design().newerDialect) {
    out.write("  (via ");
    out.write(quotedPadstackName(out, pad->style));
    out.put(' ');
  } else {
    // The padstack turned and flipped as the pad is (writer/forms.h).
    int turns = 0;
    if (!quarterTurns(pad->rotation, &turns)) {
      logPrintf(
          "# WARNING: %s item at %g %g: rotation %g is not a multiple of 90, padstack not "
          "turned.\n",
          (pad->kind & 2) != 0 ? "pad" : "via", static_cast<double>(pad->x),
          static_cast<double>(pad->y), static_cast<double>(pad->rotation));
    }
    out.write("  (via ");
    out.write(padstackFormName(out, pad->style, pad->padstackForm));
    out.put(' ');
  }
  out.realPair(pad->x, pad->y);
  out.write("\n    ");
  if ((pad->kind & 2) != 0) {
    // A free pad is always kept where it is; one without a net names none.
    out.write("(via_number 1) ");
    if (pad->net != nullptr) {
      out.write("(net ");
      writeQuotedName(out, pad->net->name);
      out.write(") ");
    }
    out.write("(type protect)");
  } else if (pad->net != nullptr) {
    out.write("(net ");
    writeQuotedName(out, pad->net->name);
    out.write(") ");
    if (pad->net->rules.noRipup != 0) out.write("(type protect)");
  }
  out.write("\n  )\n");
}

// A run of consecutive items of the section: wires, then free pads.
struct ChunkRange {
  const ContactIndex* contacts = nullptr;
  WireWalk firstWire;
  WireWalk behindWire;  // the wire `lag` places before the first
  size_t lag = 0;
  size_t wires = 0;
  PadWalk firstPad;
  size_t pads = 0;
};

// What a chunk writes: its text, a text of the section's writing that
// only the thread formatting the chunk writes into. The ring keeps each
// chunk's text, its names and its room for the wires from one chunk to the
// next. Each has cache lines of its own, since its text grows on the
// thread that formats it.
struct alignas(64) Chunk {
  explicit Chunk(WriterContext& context) : text(context) {}
  DesignText text;
  WireRoom room;
  int status = 0;  // 1: a wire names no Layer; the text ends before it
  // A failure of the worker thread that formatted it (memory ran short),
  // for the calling thread to meet as its own.
  std::exception_ptr failure;
};

// Items per chunk: enough to outweigh the hand-over between threads, few
// enough that the texts of two rounds stay small (about 70 bytes an item).
constexpr size_t ItemsPerChunk = 2048;
constexpr unsigned MaxThreads = 8;

void formatChunk(const ChunkRange& range, Chunk* chunk) {
  chunk->text.clear();
  chunk->status = 0;
  chunk->failure = nullptr;
  WireWindow window(range.behindWire, range.lag, range.firstWire);
  for (size_t i = 0; i < range.wires; ++i, window.next()) {
    if (writeWire(chunk->text, window, *range.contacts, &chunk->room) != 0) {
      chunk->status = 1;
      return;
    }
  }
  PadWalk pad = range.firstPad;
  for (size_t i = 0; i < range.pads; ++i, ++pad) writeFreePad(chunk->text, &*pad);
}

// One thread when the items fit one chunk (starting threads would cost more
// than they save), else one per core up to MaxThreads; a count given in the
// fast-path switches is taken as it is.
unsigned threadCount() {
  // The newer form may warn about a free pad: the log lines must come in
  // list order, from this thread.
  const Design& d = design();
  if (d.newerDialect || !fastPaths().wiringThreads) return 1;
  if (fastPaths().wiringThreadCount != 0) return fastPaths().wiringThreadCount;
  if (d.boardWires.size() + d.freePads.size() <= ItemsPerChunk) return 1;
  unsigned cores = std::thread::hardware_concurrency();
  if (cores == 0) cores = 1;
  return cores < MaxThreads ? cores : MaxThreads;
}

// The section cut into chunks, in list order.
std::vector<ChunkRange> cutChunks(const ContactIndex* contacts) {
  std::vector<ChunkRange> ranges;
  WireWalk wire = design().boardWires.begin();
  PadWalk pad = design().freePads.begin();
  const WireWalk wiresEnd = design().boardWires.end();
  const PadWalk padsEnd = design().freePads.end();
  // The wire `lag` places before `wire`, at most NeighbourWires.
  WireWalk behind = wire;
  size_t lag = 0;
  while (wire != wiresEnd || pad != padsEnd) {
    ChunkRange& range = ranges.emplace_back();
    range.contacts = contacts;
    range.firstWire = wire;
    range.behindWire = behind;
    range.lag = lag;
    for (; wire != wiresEnd && range.wires < ItemsPerChunk; ++wire) {
      ++range.wires;
      if (lag == NeighbourWires) {
        ++behind;
      } else {
        ++lag;
      }
    }
    range.firstPad = pad;
    for (; pad != padsEnd && range.wires + range.pads < ItemsPerChunk; ++pad) ++range.pads;
  }
  return ranges;
}

// The worker threads of the section. Each takes the next chunk not yet
// taken and formats it into a ring of chunk texts, never more than the ring
// holds ahead of the chunk the calling thread writes; the calling thread
// writes the chunks in list order as they are done. A worker that is held up
// holds up only its own chunk: the others go on with the chunks after it.
class Workers {
 public:
  Workers(const std::vector<ChunkRange>& ranges, std::vector<std::unique_ptr<Chunk>>& ring,
          size_t count)
      : ranges_(ranges), ring_(ring), doneAt_(ring.size(), NotDone) {
    threads_.reserve(count);
    for (size_t k = 0; k < count; ++k) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        // The others take its share; with none, the calling thread formats.
        break;
      }
    }
  }
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    claimable_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Chunk `c`, formatted; the chunk before it must have been released. A
  // failure of the worker that formatted it is thrown here.
  const Chunk& take(size_t c) {
    Chunk& chunk = *ring_[c % ring_.size()];
    if (threads_.empty()) {
      formatChunk(ranges_[c], &chunk);
      return chunk;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return doneAt_[c % ring_.size()] == c; });
    if (chunk.failure != nullptr) std::rethrow_exception(chunk.failure);
    return chunk;
  }
  // Chunk `c` is written: its place in the ring may take the next one.
  void release(size_t c) {
    if (threads_.empty()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      written_ = c + 1;
    }
    // One more chunk may be taken.
    claimable_.notify_one();
  }

 private:
  static constexpr size_t NotDone = SIZE_MAX;

  void work() {
    for (;;) {
      size_t c = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        claimable_.wait(lock, [&] {
          return stop_ || (next_ < ranges_.size() && next_ < written_ + ring_.size());
        });
        if (stop_) return;
        c = next_++;
      }
      Chunk& chunk = *ring_[c % ring_.size()];
      // What stops a worker is handed to the calling thread with the chunk.
      try {
        formatChunk(ranges_[c], &chunk);
      } catch (...) {
        chunk.failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        doneAt_[c % ring_.size()] = c;
      }
      done_.notify_one();  // the calling thread is the one that waits
    }
  }

  const std::vector<ChunkRange>& ranges_;
  std::vector<std::unique_ptr<Chunk>>& ring_;
  std::mutex mutex_;
  std::condition_variable claimable_;  // a worker may take a chunk, or stop
  std::condition_variable done_;       // a chunk is formatted
  // Under mutex_.
  std::vector<size_t> doneAt_;  // for each place in the ring, the chunk formatted there last
  size_t next_ = 0;             // the first chunk no worker has taken
  size_t written_ = 0;          // the chunks the calling thread has written
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

void WiringContacts::start() {
  if (!fastPaths().wiringThreads || thread_.joinable() || index_.has_value()) return;
  // For a section of one chunk the thread would cost more than it saves.
  const Design& d = design();
  if (d.boardWires.size() + d.freePads.size() <= ItemsPerChunk) return;
  try {
    thread_ = std::thread([this] {
      try {
        index_.emplace();
      } catch (...) {
        // Met by the thread that asks for the index, as its own.
        failure_ = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: index() makes it.
  }
}

WiringContacts::~WiringContacts() {
  if (thread_.joinable()) thread_.join();
}

const ContactIndex& WiringContacts::index() {
  if (thread_.joinable()) thread_.join();
  if (failure_ != nullptr) {
    std::exception_ptr failure = failure_;
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
  if (!index_.has_value()) index_.emplace();
  return *index_;
}

namespace {

// The section's items, their wire ends meeting `contacts`.
int writeWiring(DesignText& out, const ContactIndex& contacts) {
  const std::vector<ChunkRange> ranges = cutChunks(&contacts);
  const unsigned threads = ranges.size() > 1 ? threadCount() : 1;
  // Room for every chunk's text from the start, so that it does not grow on
  // a thread of its own.
  std::vector<std::unique_ptr<Chunk>> ring(threads > 1 ? 2 * threads : 1);
  for (std::unique_ptr<Chunk>& chunk : ring) chunk = std::make_unique<Chunk>(out.context());
  for (std::unique_ptr<Chunk>& chunk : ring) chunk->text.reserve(ItemsPerChunk * 96);
  Workers workers(ranges, ring, threads > 1 ? threads : 0);
  for (size_t c = 0; c < ranges.size(); ++c) {
    const Chunk& chunk = workers.take(c);
    // After a number that is not finite nothing reaches the file, but the
    // items are still formatted, as one thread would, for the failures
    // further on.
    out.append(chunk.text);
    if (chunk.status != 0) return 1;
    workers.release(c);
  }
  out.write(" )\n");
  return 0;
}

// What the section and its worker threads read, built before any thread
// reads it: the layer index and the styles without copper.
void prepareWiring() {
  findLayerByNumber(0);
  markPadstacksWithoutCopper();
}

}  // namespace

int writeWiringSection(DesignText& out) {
  logWrite("# Writing wiring section.\n");
  out.write(" (wiring \n");
  // The items are formatted in chunks on the worker threads and the texts
  // written in list order: the file is the same for any number of threads.
  prepareWiring();
  // The pins and vias the wire ends meet, indexed before any thread asks.
  const ContactIndex contacts;
  return writeWiring(out, contacts);
}

int writeWiringSection(DesignText& out, WiringContacts& contacts) {
  logWrite("# Writing wiring section.\n");
  out.write(" (wiring \n");
  prepareWiring();
  return writeWiring(out, contacts.index());
}
