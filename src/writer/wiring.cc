#include "writer/wiring.h"

#include <barrier>
#include <cstddef>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/messages.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/wires.h"
#include "writer/forms.h"
#include "writer/names.h"
#include "writer/output.h"
#include "writer/shapes.h"

namespace {

using WireWalk = BlockList<Wire>::Iterator;
using PadWalk = BlockList<FreePad>::Iterator;

std::string quoted(const char* name) { return quoteName(name != nullptr ? name : ""); }

// 1 when the wire's layer number names no Layer.
int writeWire(const Shape* wire) {
  const Layer* layer = findLayerByNumber(wire->layer);
  if (layer == nullptr) return 1;
  // Copper on planes, the board outline and drawing layers is not routed.
  if (layer->type != SignalLayerType) return 0;
  // A wire without points has no path to give.
  if (!shapeHasForm(wire)) return 0;
  outWrite("  (wire\n");
  writeShape(wire, 0, 0);
  if (wire->net != nullptr) {
    outWrite("\n    (net ");
    outWrite(quoted(wire->net->name));
    outWrite(") ");
    if (wire->net->rules.noRipup != 0) outWrite("(type protect)");
  } else {
    // Copper of no net is kept as it is.
    outWrite("(type protect)");
  }
  outWrite("\n  )\n");
  return 0;
}

void writeFreePad(const FreePad* pad) {
  // A via needs a padstack and a place; an item read without them is left out.
  if (pad->style == nullptr) return;
  if (!design().newerDialect) {
    outWrite("  (via ");
    outWrite(quoteName(padstackName(pad->style)));
    outChar(' ');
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
    outWrite("  (via ");
    outWrite(padstackFormName(pad->style, pad->padstackForm));
    outChar(' ');
  }
  char text[RealPairTextSize];
  outWrite(std::string_view(text, formatRealPair(text, pad->x, pad->y)));
  outWrite("\n    ");
  if ((pad->kind & 2) != 0) {
    // A free pad is always kept where it is, on its net or on a net of its own.
    outWrite("(via_number 1) (net ");
    outWrite(pad->net != nullptr ? quoted(pad->net->name) : quoteName("ProtectedFreePad"));
    outWrite(") (type protect)");
  } else if (pad->net != nullptr) {
    outWrite("(net ");
    outWrite(quoted(pad->net->name));
    outWrite(") ");
    if (pad->net->rules.noRipup != 0) outWrite("(type protect)");
  }
  outWrite("\n  )\n");
}

// A run of consecutive items of the section: wires, then free pads. Each
// chunk has cache lines of its own, since its text grows on its thread.
struct alignas(64) Chunk {
  WireWalk firstWire;
  size_t wires = 0;
  PadWalk firstPad;
  size_t pads = 0;
  std::string text;  // what the items write
  int status = 0;    // 1: a wire names no Layer; the text ends before it
  bool outOfMemory = false;
};

// Items per chunk: enough to outweigh the hand-over between threads, few
// enough that the texts of one round stay small (about 70 bytes an item).
constexpr size_t ItemsPerChunk = 4096;
constexpr unsigned MaxThreads = 4;

void formatChunk(Chunk* chunk) {
  redirectThreadOutput(&chunk->text);
  try {
    WireWalk wire = chunk->firstWire;
    LineShape room;
    for (size_t i = 0; i < chunk->wires; ++i, ++wire) {
      if (writeWire(wireShape(*wire, &room)) != 0) {
        chunk->status = 1;
        break;
      }
    }
    PadWalk pad = chunk->firstPad;
    for (size_t i = 0; chunk->status == 0 && i < chunk->pads; ++i, ++pad) {
      writeFreePad(&*pad);
    }
  } catch (const std::bad_alloc&) {
    chunk->outOfMemory = true;
  }
  redirectThreadOutput(nullptr);
}

// One thread when the items fit one chunk (starting threads would cost more
// than they save), else one per core up to MaxThreads.
unsigned threadCount() {
  // The newer form may warn about a free pad: the log lines must come in
  // list order, from this thread.
  const Design& d = design();
  if (d.newerDialect) return 1;
  if (d.boardWires.size() + d.freePads.size() <= ItemsPerChunk) return 1;
  unsigned cores = std::thread::hardware_concurrency();
  if (cores == 0) cores = 1;
  return cores < MaxThreads ? cores : MaxThreads;
}

// Cuts the next round of chunks from the wires and free pads still to be
// written; gives the number of chunks filled.
size_t cutRound(std::vector<Chunk>& round, WireWalk& wire, PadWalk& pad) {
  const WireWalk wiresEnd = design().boardWires.end();
  const PadWalk padsEnd = design().freePads.end();
  size_t used = 0;
  for (; used < round.size() && (wire != wiresEnd || pad != padsEnd); ++used) {
    Chunk& chunk = round[used];
    chunk.text.clear();
    chunk.status = 0;
    chunk.outOfMemory = false;
    chunk.firstWire = wire;
    chunk.wires = 0;
    for (; wire != wiresEnd && chunk.wires < ItemsPerChunk; ++wire) ++chunk.wires;
    chunk.firstPad = pad;
    chunk.pads = 0;
    for (; pad != padsEnd && chunk.wires + chunk.pads < ItemsPerChunk; ++pad) ++chunk.pads;
  }
  return used;
}

// The worker threads of the section: in every round, worker k formats
// chunk k (chunk 0 is the calling thread's). A chunk whose worker could not
// be started is formatted by the calling thread.
class Workers {
 public:
  explicit Workers(std::vector<Chunk>& round)
      : round_(round),
        start_(static_cast<std::ptrdiff_t>(round.size())),
        finish_(static_cast<std::ptrdiff_t>(round.size())),
        running_(round.size(), false) {
    threads_.reserve(round.size());
    for (size_t k = 1; k < round.size(); ++k) {
      try {
        threads_.emplace_back([this, k] { work(k); });
        running_[k] = true;
      } catch (const std::system_error&) {
        // It takes no part in the rounds.
        start_.arrive_and_drop();
        finish_.arrive_and_drop();
      }
    }
  }
  ~Workers() {
    done_ = true;
    start_.arrive_and_wait();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Formats the first `used` chunks of the round.
  void formatRound(size_t used) {
    used_ = used;
    start_.arrive_and_wait();
    formatChunk(&round_[0]);
    for (size_t k = 1; k < used; ++k) {
      if (!running_[k]) formatChunk(&round_[k]);
    }
    finish_.arrive_and_wait();
  }

 private:
  void work(size_t k) {
    for (;;) {
      start_.arrive_and_wait();
      if (done_) return;
      if (k < used_) formatChunk(&round_[k]);
      finish_.arrive_and_wait();
    }
  }

  std::vector<Chunk>& round_;
  std::barrier<> start_;
  std::barrier<> finish_;
  std::vector<bool> running_;
  std::vector<std::thread> threads_;
  size_t used_ = 0;    // set before start_, read after it
  bool done_ = false;  // likewise
};

}  // namespace

int writeWiringSection() {
  logWrite("# Writing wiring section.\n");
  outWrite(" (wiring \n");
  const Design& d = design();
  // The items are formatted in rounds of chunks, one chunk per thread, and
  // the texts written in list order: the file is the same for any number of
  // threads. The layer index is built here, before any thread reads it.
  findLayerByNumber(0);
  WireWalk wire = d.boardWires.begin();
  PadWalk pad = d.freePads.begin();
  std::vector<Chunk> round(threadCount());
  // Room for a chunk's text from the start, so that it does not grow on a
  // thread of its own.
  for (Chunk& chunk : round) chunk.text.reserve(ItemsPerChunk * 96);
  Workers workers(round);
  while (wire != d.boardWires.end() || pad != d.freePads.end()) {
    const size_t used = cutRound(round, wire, pad);
    workers.formatRound(used);
    for (size_t i = 0; i < used; ++i) {
      outWrite(round[i].text);
      if (round[i].outOfMemory) throw std::bad_alloc();
      if (round[i].status != 0) return 1;
    }
  }
  outWrite(" )\n");
  return 0;
}
