#include "writer/outline.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "design/design.h"
#include "design/outline.h"
#include "design/shapes.h"

namespace {

// Finds the piece the board outline continues with: the first unchained
// outline piece in list order whose first or last point meets the current
// end. The end points sit in uniform grids whose cells are wider than the
// tolerance (twice as wide when it is a power of two), with room to spare for
// the rounding of the difference, so every point that can meet the end lies
// in the end's cell or a neighbouring one; pointsCoincide then decides
// exactly. Each grid is built the first time a tolerance of its size is asked
// for.
//
// Pieces are known by their position in list order. A grid keeps the entries
// of each cell side by side in list order, each with a copy of its piece's
// two end points, and the index keeps its own chained flags; so a search
// reads a few neighbouring entries and never the pieces themselves, which lie
// scattered in memory when the outline is long.
class OutlineIndex {
 public:
  static constexpr uint32_t None = UINT32_MAX;

  struct Ends {
    float firstX;
    float firstY;
    float lastX;
    float lastY;
  };

  // Indexes `pieces` (those with points, in list order) and remembers where
  // `start` stands among them.
  OutlineIndex(Shape* pieces, const Shape* start) {
    size_t count = 0;
    for (const Shape* piece = pieces; piece != nullptr; piece = piece->next) {
      if (hasEnds(piece)) ++count;
    }
    pieces_.reserve(count);
    chained_.reserve(count);
    for (Shape* piece = pieces; piece != nullptr; piece = piece->next) {
      if (!hasEnds(piece)) continue;
      if (piece == start) start_ = static_cast<uint32_t>(pieces_.size());
      pieces_.push_back(piece);
      chained_.push_back(piece->chained != 0 ? uint8_t{1} : uint8_t{0});
    }
  }

  // The position of the start piece, or None when it has no place here.
  uint32_t start() const { return start_; }
  uint32_t size() const { return static_cast<uint32_t>(pieces_.size()); }

  Shape* piece(uint32_t position) const {
    return position < pieces_.size() ? pieces_[position] : nullptr;
  }
  // The ends of a piece as it was read (pieces are not turned round while
  // the index is in use).
  Ends endsAt(uint32_t position) const { return endsOf(pieces_[position]); }

  // Called for every piece chained while the index is in use, and for every
  // piece that is to take no part in the chaining.
  void markChained(uint32_t position) {
    if (position < chained_.size()) chained_[position] = 1;
  }
  bool chained(uint32_t position) const {
    return position >= chained_.size() || chained_[position] != 0;
  }

  // The position of the next piece, or None.
  uint32_t nextPiece(const Point* end, float width) {
    if (end == nullptr) return None;
    Around around = cellsAround(end, width);
    // Consecutive ends mostly lie in one cell: its neighbourhood is kept.
    if (around.grid != near_.grid || around.x != near_.x || around.y != near_.y) {
      near_.grid = around.grid;
      near_.x = around.x;
      near_.y = around.y;
      near_.count = rangesAround(around, near_.ranges);
    }
    return firstMeeting(*around.grid, near_.ranges, near_.count, end, width);
  }

  // Whether a piece that stands before the one at `position` in list order
  // has both its ends where this one has its ends, in either direction,
  // within this one's width (1.0 for no width), and `same` says the two are
  // of one kind. Asked before anything is chained, while every piece has
  // the ends it was read with.
  template <class Same>
  bool repeatsAnEarlierPiece(uint32_t position, Same&& same) {
    const Shape* piece = pieces_[position];
    const Ends ends = endsOf(piece);
    const Point first{ends.firstX, ends.firstY, nullptr};
    const Point last{ends.lastX, ends.lastY, nullptr};
    // Every earlier piece with an end on this one's first point is filed in
    // the cells around that point.
    Around around = cellsAround(&first, piece->width);
    Range ranges[16];
    const size_t count = rangesAround(around, ranges);
    for (size_t c = 0; c < count; ++c) {
      for (uint32_t i = ranges[c].begin; i < ranges[c].end; ++i) {
        const Entry& entry = around.grid->entries[i];
        // A cell's entries stand in list order.
        if (entry.piece >= position) break;
        const Point candidateFirst{entry.ends.firstX, entry.ends.firstY, nullptr};
        const Point candidateLast{entry.ends.lastX, entry.ends.lastY, nullptr};
        const float width = piece->width;
        const bool forward = pointsCoincide(&candidateFirst, &first, width) != 0 &&
                             pointsCoincide(&candidateLast, &last, width) != 0;
        const bool backward = !forward && pointsCoincide(&candidateFirst, &last, width) != 0 &&
                              pointsCoincide(&candidateLast, &first, width) != 0;
        if ((forward || backward) && same(pieces_[entry.piece], piece)) return true;
      }
    }
    return false;
  }

 private:
  // Keys of a coordinate that is not a finite number: an infinity meets only
  // the infinity of its sign, and "not a number" meets everything.
  static constexpr int64_t PlusInfinityKey = int64_t{1} << 62;
  static constexpr int64_t MinusInfinityKey = -(int64_t{1} << 62);
  static constexpr int64_t NotANumberKey = (int64_t{1} << 62) + 1;
  static constexpr double CellLimit = 1152921504606846976.0;  // 2^60

  // Which coordinates a grid files its points by; a coordinate the end does
  // not have as a number cannot narrow the search.
  enum Mode { Both = 0, XOnly = 1, YOnly = 2 };

  // A piece without points has no end that could meet the outline.
  static bool hasEnds(const Shape* piece) {
    return piece->firstPoint != nullptr && piece->lastPoint != nullptr;
  }
  // Read when a grid is built: the ends of a piece that is still free are
  // those it was read with (only a chained piece is ever turned round).
  static Ends endsOf(const Shape* piece) {
    return Ends{piece->firstPoint->x, piece->firstPoint->y, piece->lastPoint->x,
                piece->lastPoint->y};
  }
  // A piece filed in one cell. While the piece is chained, `skip` leads to
  // an entry of the same cell at or before the next one that is not.
  struct Entry {
    uint32_t piece;
    uint32_t skip;
    Ends ends;
  };
  // The entries of one cell are entries[begin, end); end == 0 marks a free
  // slot of the cell table.
  struct Cell {
    int64_t x;
    int64_t y;
    uint32_t begin;
    uint32_t end;
  };
  struct Range {
    uint32_t begin;
    uint32_t end;
  };

  struct Grid {
    std::vector<Entry> entries;
    std::vector<Cell> cells;  // open addressing; the size is a power of two
    size_t used = 0;
    double scale = 1.0;        // cells per unit
    bool xNotANumber = false;  // some point has the key of "not a number" in x
    bool yNotANumber = false;

    static size_t hash(int64_t x, int64_t y) {
      uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
      h ^= h >> 29;
      h *= 0xBF58476D1CE4E5B9ull;
      h ^= h >> 32;
      return static_cast<size_t>(h);
    }

    // The cell with these keys, or null.
    const Cell* find(int64_t x, int64_t y) const {
      if (cells.empty()) return nullptr;
      size_t mask = cells.size() - 1;
      for (size_t at = hash(x, y) & mask;; at = (at + 1) & mask) {
        const Cell& cell = cells[at];
        if (cell.end == 0) return nullptr;
        if (cell.x == x && cell.y == y) return &cell;
      }
    }

    // The slot of the cell with these keys. A new cell is numbered in the
    // order cells are made, with its number in `begin` and `end` set to 1
    // to mark the slot taken, until build() gives it its range.
    size_t slotFor(int64_t x, int64_t y) {
      if ((used + 1) * 2 > cells.size()) grow();
      size_t mask = cells.size() - 1;
      size_t at = hash(x, y) & mask;
      while (cells[at].end != 0) {
        if (cells[at].x == x && cells[at].y == y) return at;
        at = (at + 1) & mask;
      }
      cells[at] = Cell{x, y, static_cast<uint32_t>(used), 1};
      ++used;
      return at;
    }

    void grow() {
      std::vector<Cell> old;
      old.swap(cells);
      cells.assign(old.empty() ? 64 : old.size() * 2, Cell{0, 0, 0, 0});
      size_t mask = cells.size() - 1;
      for (const Cell& cell : old) {
        if (cell.end == 0) continue;
        size_t at = hash(cell.x, cell.y) & mask;
        while (cells[at].end != 0) at = (at + 1) & mask;
        cells[at] = cell;
      }
    }
  };

  // `scale` is a power of two, so the product is exact in double precision.
  static int64_t cellOf(float value, double scale) {
    if (std::isnan(value)) return NotANumberKey;
    if (std::isinf(value)) return value > 0 ? PlusInfinityKey : MinusInfinityKey;
    double cell = std::floor(static_cast<double>(value) * scale);
    if (cell > CellLimit) cell = CellLimit;
    if (cell < -CellLimit) cell = -CellLimit;
    return static_cast<int64_t>(cell);
  }

  // The keys of the cells that can hold a point meeting one in `cell`; the
  // key of "not a number" only when some point has it.
  static size_t keysAround(int64_t cell, bool notANumber, int64_t* keys) {
    size_t count = 0;
    if (cell == PlusInfinityKey || cell == MinusInfinityKey) {
      keys[count++] = cell;
    } else {
      keys[count++] = cell - 1;
      keys[count++] = cell;
      keys[count++] = cell + 1;
    }
    if (notANumber) keys[count++] = NotANumberKey;
    return count;
  }

  Grid& everyPiece() {
    if (!everyPieceBuilt_) {
      everyPieceBuilt_ = true;
      for (uint32_t i = 0; i < pieces_.size(); ++i) {
        everyPiece_.entries.push_back(Entry{i, i + 1, endsOf(pieces_[i])});
      }
    }
    return everyPiece_;
  }

  Grid& gridFor(int shift, Mode mode) {
    int64_t id = static_cast<int64_t>(shift) * 4 + mode;
    if (lastGrid_ != nullptr && lastGridId_ == id) return *lastGrid_;
    auto found = grids_.find(id);
    if (found == grids_.end()) {
      found = grids_.emplace(id, Grid{}).first;
      build(&found->second, shift, mode);
    }
    lastGridId_ = id;
    lastGrid_ = &found->second;
    return found->second;
  }

  // The cells a piece is filed under: one for each end point, once when
  // both lie in the same cell.
  static size_t keysOf(const Ends& ends, double scale, Mode mode, int64_t (*keys)[2]) {
    auto key = [&](float x, float y, int64_t* out) {
      out[0] = mode == YOnly ? 0 : cellOf(x, scale);
      out[1] = mode == XOnly ? 0 : cellOf(y, scale);
    };
    key(ends.firstX, ends.firstY, keys[0]);
    key(ends.lastX, ends.lastY, keys[1]);
    return keys[1][0] == keys[0][0] && keys[1][1] == keys[0][1] ? 1 : 2;
  }

  // Files every piece under the cells of its end points, each cell's entries
  // side by side in list order: the cells are made and counted first, then
  // given their ranges, then filled.
  void build(Grid* grid, int shift, Mode mode) {
    // Cells are 2^shift wide; tolerances run from 2^-149 to below 2^128, so
    // the scale and every scaled coordinate stay normal doubles.
    grid->scale = std::ldexp(1.0, -shift);
    std::vector<uint32_t> filed;   // the cell number of each entry, in list order
    std::vector<uint32_t> starts;  // entries per cell number
    filed.reserve(pieces_.size());
    int64_t keys[2][2];
    for (const Shape* piece : pieces_) {
      size_t count = keysOf(endsOf(piece), grid->scale, mode, keys);
      for (size_t k = 0; k < count; ++k) {
        if (keys[k][0] == NotANumberKey) grid->xNotANumber = true;
        if (keys[k][1] == NotANumberKey) grid->yNotANumber = true;
        uint32_t number = grid->cells[grid->slotFor(keys[k][0], keys[k][1])].begin;
        if (number == starts.size()) starts.push_back(0);
        ++starts[number];
        filed.push_back(number);
      }
    }
    // Now where each cell's entries begin, and the total at the end.
    uint32_t offset = 0;
    for (uint32_t& start : starts) {
      uint32_t count = start;
      start = offset;
      offset += count;
    }
    starts.push_back(offset);
    std::vector<uint32_t> cursor(starts);
    grid->entries.resize(filed.size());
    size_t next = 0;
    for (uint32_t i = 0; i < pieces_.size(); ++i) {
      Ends ends = endsOf(pieces_[i]);
      size_t count = keysOf(ends, grid->scale, mode, keys);
      for (size_t k = 0; k < count; ++k) {
        uint32_t at = cursor[filed[next++]]++;
        grid->entries[at] = Entry{i, at + 1, ends};
      }
    }
    for (Cell& cell : grid->cells) {
      if (cell.end == 0) continue;
      uint32_t number = cell.begin;
      cell.begin = starts[number];
      cell.end = starts[number + 1];
    }
  }

  // The first entry in [i, end) whose piece is not chained yet, or end. The
  // skips of the chained entries passed over are pointed straight at it.
  uint32_t aliveFrom(Grid& grid, uint32_t i, uint32_t end) const {
    uint32_t alive = i;
    while (alive < end && chained_[grid.entries[alive].piece] != 0) {
      alive = grid.entries[alive].skip;
    }
    while (i < alive) {
      uint32_t next = grid.entries[i].skip;
      grid.entries[i].skip = alive;
      i = next;
    }
    return alive;
  }

  static bool meets(const Ends& ends, const Point* end, float width) {
    Point first{ends.firstX, ends.firstY, nullptr};
    Point last{ends.lastX, ends.lastY, nullptr};
    return pointsCoincide(&first, end, width) != 0 || pointsCoincide(&last, end, width) != 0;
  }

  // Walks the unchained entries of the ranges together in list order, so
  // the search stops at the first piece that meets the end and never looks
  // at a piece that stands later in the list.
  // Entries before the first unchained one stay chained, so each range is
  // narrowed to start there.
  uint32_t firstMeeting(Grid& grid, Range* ranges, size_t count, const Point* end,
                        float width) const {
    uint32_t cursor[16];
    for (size_t c = 0; c < count; ++c) {
      cursor[c] = aliveFrom(grid, ranges[c].begin, ranges[c].end);
      ranges[c].begin = cursor[c];
    }
    for (;;) {
      size_t pick = count;
      uint32_t lowest = None;
      for (size_t c = 0; c < count; ++c) {
        if (cursor[c] >= ranges[c].end) continue;
        uint32_t piece = grid.entries[cursor[c]].piece;
        if (piece < lowest) {
          lowest = piece;
          pick = c;
        }
      }
      if (pick == count) return None;
      if (meets(grid.entries[cursor[pick]].ends, end, width)) return lowest;
      cursor[pick] = aliveFrom(grid, cursor[pick] + 1, ranges[pick].end);
    }
  }

  // The grid a search for points meeting `end` within `width` looks in, and
  // the keys of the end's own cell there.
  struct Around {
    Grid* grid;
    int64_t x;
    int64_t y;
    bool everything;  // every end meets this one
    bool xWild;       // x is not a number: it narrows nothing
    bool yWild;
  };
  Around cellsAround(const Point* end, float width) {
    float tolerance = width > 0.0f ? width : 1.0f;
    Around around{nullptr, 0, 0, false, std::isnan(end->x), std::isnan(end->y)};
    around.everything = std::isinf(tolerance) || (around.xWild && around.yWild);
    if (around.everything) {
      // Every end meets this one: the first piece left is the next.
      around.grid = &everyPiece();
    } else {
      int shift = std::ilogb(static_cast<double>(tolerance)) + 1;
      around.grid = &gridFor(shift, around.xWild ? YOnly : (around.yWild ? XOnly : Both));
      if (!around.xWild) around.x = cellOf(end->x, around.grid->scale);
      if (!around.yWild) around.y = cellOf(end->y, around.grid->scale);
    }
    return around;
  }
  // The entries of the cells that can hold a point meeting the end: at most
  // sixteen ranges.
  static size_t rangesAround(const Around& around, Range* ranges) {
    const Grid& grid = *around.grid;
    if (around.everything) {
      ranges[0] = Range{0, static_cast<uint32_t>(grid.entries.size())};
      return 1;
    }
    size_t count = 0;
    int64_t xKeys[4];
    int64_t yKeys[4];
    size_t xCount =
        around.xWild ? (xKeys[0] = 0, 1) : keysAround(around.x, grid.xNotANumber, xKeys);
    size_t yCount =
        around.yWild ? (yKeys[0] = 0, 1) : keysAround(around.y, grid.yNotANumber, yKeys);
    for (size_t i = 0; i < xCount; ++i) {
      for (size_t j = 0; j < yCount; ++j) {
        const Cell* cell = grid.find(xKeys[i], yKeys[j]);
        if (cell != nullptr) ranges[count++] = Range{cell->begin, cell->end};
      }
    }
    return count;
  }

  std::vector<Shape*> pieces_;
  std::vector<uint8_t> chained_;
  uint32_t start_ = None;
  Grid everyPiece_;
  bool everyPieceBuilt_ = false;
  std::unordered_map<int64_t, Grid> grids_;
  // The cells around the end's cell in the last grid searched.
  struct Neighbourhood {
    Grid* grid = nullptr;
    int64_t x = 0;
    int64_t y = 0;
    Range ranges[16];
    size_t count = 0;
  } near_;
  int64_t lastGridId_ = 0;
  Grid* lastGrid_ = nullptr;
};

// Moves the piece's points to the end of the chain's point list.
void appendPoints(Shape* piece, Shape* chain) {
  if (piece->firstPoint == nullptr || piece->lastPoint == nullptr) return;
  if (chain->firstPoint == nullptr) {
    chain->firstPoint = piece->firstPoint;
  } else {
    chain->lastPoint->next = piece->firstPoint;
  }
  chain->lastPoint = piece->lastPoint;
  chain->lastPoint->next = nullptr;
}

void reversePoints(Shape* piece) {
  Point* reversed = nullptr;
  Point* last = piece->lastPoint;
  for (Point* point = piece->firstPoint; point != nullptr;) {
    Point* next = point == last ? nullptr : point->next;
    point->next = reversed;
    reversed = point;
    point = next;
  }
  piece->lastPoint = piece->firstPoint;
  piece->firstPoint = reversed;
}

// One chain of outline pieces: begun with one piece, then walked on from
// its last point and, where asked, back from its first point, each step
// taking the first free piece in list order that meets the end. The chain
// is a list of pieces with the direction each is walked in; no piece is
// changed until apply() moves their points into a shape.
class Chain {
 public:
  explicit Chain(OutlineIndex* index) : index_(index) {}

  void begin(uint32_t position) {
    Shape* piece = index_->piece(position);
    if (piece == nullptr || piece->chained || index_->chained(position)) return;
    take(position);
    after_.push_back(Step{position, false});
    const OutlineIndex::Ends ends = index_->endsAt(position);
    first_ = Point{ends.firstX, ends.firstY, nullptr};
    last_ = Point{ends.lastX, ends.lastY, nullptr};
    frontWidth_ = backWidth_ = piece->width;
  }

  // From the last point on: a piece met by its first point follows as it
  // is, one met only by its last point walked backwards.
  void forward() {
    if (after_.empty()) return;
    for (;;) {
      uint32_t position = index_->nextPiece(&last_, backWidth_);
      if (index_->piece(position) == nullptr) return;
      const OutlineIndex::Ends ends = index_->endsAt(position);
      const Point first{ends.firstX, ends.firstY, nullptr};
      const bool turned = pointsCoincide(&first, &last_, backWidth_) == 0;
      take(position);
      after_.push_back(Step{position, turned});
      last_ = turned ? first : Point{ends.lastX, ends.lastY, nullptr};
      backWidth_ = index_->piece(position)->width;
    }
  }

  // From the first point back: a piece met by its last point goes before
  // the chain as it is, one met only by its first point turned round.
  void backward() {
    if (after_.empty()) return;
    for (;;) {
      uint32_t position = index_->nextPiece(&first_, frontWidth_);
      if (index_->piece(position) == nullptr) return;
      const OutlineIndex::Ends ends = index_->endsAt(position);
      const Point last{ends.lastX, ends.lastY, nullptr};
      const bool turned = pointsCoincide(&last, &first_, frontWidth_) == 0;
      take(position);
      before_.push_back(Step{position, turned});
      first_ = turned ? last : Point{ends.firstX, ends.firstY, nullptr};
      frontWidth_ = index_->piece(position)->width;
    }
  }

  // The chain comes back to where it began, as the walk would join its
  // last piece to its first; a whole circle alone closes in any case.
  bool closed() const {
    if (after_.empty()) return false;
    if (pieces() == 1) {
      // A line alone encloses nothing; an arc alone closes when it comes
      // round to its start, a whole circle in any case.
      const OutlineArc* arc = outlineArcOf(index_->piece(after_.front().position));
      if (arc == nullptr) return false;
      if (arc->fullCircle) return true;
    }
    return pointsCoincide(&last_, &first_, backWidth_) != 0;
  }

  size_t pieces() const { return before_.size() + after_.size(); }

  // Moves the points of the chain's pieces, in the chain's order and each
  // in its direction, to the end of `shape`'s point list; marks the pieces
  // chained.
  void apply(Shape* shape) const {
    for (auto step = before_.rbegin(); step != before_.rend(); ++step) move(*step, shape);
    for (const Step& step : after_) move(step, shape);
  }

 private:
  struct Step {
    uint32_t position;
    bool turned;  // walked from its last point to its first
  };

  void take(uint32_t position) { index_->markChained(position); }

  void move(const Step& step, Shape* shape) const {
    Shape* piece = index_->piece(step.position);
    if (step.turned) reversePoints(piece);
    appendPoints(piece, shape);
    piece->chained = 1;
  }

  OutlineIndex* index_;
  std::vector<Step> before_;  // the pieces put before the first one, nearest first
  std::vector<Step> after_;   // the first piece and those that follow it
  Point first_{};             // the chain's first and last point
  Point last_{};
  float frontWidth_ = 0.0f;  // the widths of its first and its last piece
  float backWidth_ = 0.0f;
};

// A line whose ends meet each other within its width: shorter than the
// tolerance, it has no two ends to tell apart. It would repeat every piece
// that merely touches it, and it encloses nothing by itself.
bool isDot(const Shape* piece) {
  return outlineArcOf(piece) == nullptr &&
         pointsCoincide(piece->firstPoint, piece->lastPoint, piece->width) != 0;
}

bool near(float a, float b, float width) {
  const Point pa{a, 0.0f, nullptr};
  const Point pb{b, 0.0f, nullptr};
  return pointsCoincide(&pa, &pb, width) != 0;
}

// Two outline pieces with the same ends are one piece drawn twice when
// both are lines, or both arcs of one circle through one middle point (so
// the two halves of a circle stay two pieces). `later`'s width is the
// tolerance, as for its ends.
bool drawnAlike(const Shape* earlier, const Shape* later) {
  const OutlineArc* a = outlineArcOf(earlier);
  const OutlineArc* b = outlineArcOf(later);
  if (a == nullptr || b == nullptr) return a == b;
  const float width = later->width;
  const Point middleA{a->middleX, a->middleY, nullptr};
  const Point middleB{b->middleX, b->middleY, nullptr};
  const Point centreA{a->centreX, a->centreY, nullptr};
  const Point centreB{b->centreX, b->centreY, nullptr};
  return pointsCoincide(&centreA, &centreB, width) != 0 && near(a->radius, b->radius, width) &&
         pointsCoincide(&middleA, &middleB, width) != 0;
}

}  // namespace

void chainOutline(Shape* piece, Shape* outline) {
  if (piece == nullptr || outline == nullptr) return;
  OutlineIndex index(design().outlinePieces, piece);
  Chain chain(&index);
  chain.begin(index.start());
  chain.forward();
  chain.apply(outline);
}

int assembleOutline(Shape* head, Shape* boundary, OutlineContours* contours) {
  *contours = OutlineContours{};
  if (head == nullptr || boundary == nullptr) return 0;
  {
    // An outline that the walk from the head piece closes with every piece
    // is that walk.
    OutlineIndex index(design().outlinePieces, head);
    Chain walk(&index);
    walk.begin(index.start());
    walk.forward();
    if (walk.pieces() == index.size() && walk.closed()) {
      walk.apply(boundary);
      return 0;
    }
  }

  OutlineIndex index(design().outlinePieces, head);
  // A piece drawn twice takes no part: the walk would run into the copy and
  // turn back.
  for (uint32_t position = 0; position < index.size(); ++position) {
    if (position == index.start() || isDot(index.piece(position))) continue;
    if (index.repeatsAnEarlierPiece(position, drawnAlike)) index.markChained(position);
  }

  Chain board(&index);
  board.begin(index.start());
  board.forward();
  if (!board.closed()) board.backward();
  const bool open = !board.closed();
  board.apply(boundary);
  if (open && boundary->firstPoint != nullptr) {
    const Point* first = boundary->firstPoint;
    const Point* last = boundary->lastPoint;
    contours->closedWithEdge = true;
    contours->openFrom = Point{last->x, last->y, nullptr};
    contours->openTo = Point{first->x, first->y, nullptr};
    Point* closing = newRecord<Point>();
    if (closing == nullptr) return 1;
    closing->x = first->x;
    closing->y = first->y;
    appendPoint(boundary, closing);
  }

  // Every piece left is chained the same way, from the first one left in
  // list order: a chain that closes is a hole in the board.
  Shape* lastCutOut = nullptr;
  for (uint32_t position = 0; position < index.size(); ++position) {
    if (index.chained(position)) continue;
    Chain chain(&index);
    chain.begin(position);
    chain.forward();
    if (!chain.closed()) chain.backward();
    if (!chain.closed()) {
      contours->leftOut += chain.pieces();
      continue;
    }
    Shape* contour = newRecord<Shape>();
    if (contour == nullptr) return 1;
    contour->type = Polygon;
    contour->layer = SignalLayerRef;
    chain.apply(contour);
    if (lastCutOut == nullptr) {
      contours->cutOuts = contour;
    } else {
      lastCutOut->next = contour;
    }
    lastCutOut = contour;
  }
  return 0;
}
