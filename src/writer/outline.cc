#include "writer/outline.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "design/design.h"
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
class OutlineIndex {
 public:
  explicit OutlineIndex(Shape* pieces) {
    for (Shape* piece = pieces; piece != nullptr; piece = piece->next) {
      // A piece without points has no end that could meet the outline.
      if (piece->firstPoint == nullptr || piece->lastPoint == nullptr) continue;
      everyPiece_.pieces.push_back(static_cast<uint32_t>(pieces_.size()));
      everyPiece_.skip.push_back(static_cast<uint32_t>(pieces_.size()));
      pieces_.push_back(piece);
    }
  }

  Shape* nextPiece(const Point* end, float width) {
    if (end == nullptr) return nullptr;
    uint32_t best = static_cast<uint32_t>(pieces_.size());
    float tolerance = width > 0.0f ? width : 1.0f;
    bool xWild = std::isnan(end->x);
    bool yWild = std::isnan(end->y);
    if (std::isinf(tolerance) || (xWild && yWild)) {
      // Every end meets this one: the first piece left is the next.
      scan(everyPiece_, end, width, &best);
    } else {
      int shift = std::ilogb(static_cast<double>(tolerance)) + 1;
      Grid& grid = gridFor(shift, xWild ? YOnly : (yWild ? XOnly : Both));
      std::vector<int64_t> xKeys = xWild ? std::vector<int64_t>{0} : keysAround(end->x, shift);
      std::vector<int64_t> yKeys = yWild ? std::vector<int64_t>{0} : keysAround(end->y, shift);
      std::vector<Bucket*> cells;
      for (int64_t x : xKeys) {
        for (int64_t y : yKeys) {
          auto found = grid.find(CellKey{x, y});
          if (found != grid.end()) cells.push_back(&found->second);
        }
      }
      scanInOrder(cells, end, width, &best);
    }
    return best < pieces_.size() ? pieces_[best] : nullptr;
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

  struct CellKey {
    int64_t x;
    int64_t y;
    bool operator==(const CellKey& other) const { return x == other.x && y == other.y; }
  };
  struct CellKeyHash {
    size_t operator()(const CellKey& key) const {
      uint64_t h = static_cast<uint64_t>(key.x) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<uint64_t>(key.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
      return static_cast<size_t>(h);
    }
  };
  // Pieces whose ends fall into one cell, in list order. skip[i] leads past
  // entries already chained, so chained pieces are stepped over only once.
  struct Bucket {
    std::vector<uint32_t> pieces;
    std::vector<uint32_t> skip;
  };
  using Grid = std::unordered_map<CellKey, Bucket, CellKeyHash>;

  static int64_t cellOf(float value, int shift) {
    if (std::isnan(value)) return NotANumberKey;
    if (std::isinf(value)) return value > 0 ? PlusInfinityKey : MinusInfinityKey;
    // Scaling by a power of two is exact in double precision.
    double cell = std::floor(std::ldexp(static_cast<double>(value), -shift));
    if (cell > CellLimit) cell = CellLimit;
    if (cell < -CellLimit) cell = -CellLimit;
    return static_cast<int64_t>(cell);
  }

  static std::vector<int64_t> keysAround(float value, int shift) {
    int64_t cell = cellOf(value, shift);
    if (cell == PlusInfinityKey || cell == MinusInfinityKey) return {cell, NotANumberKey};
    return {cell - 1, cell, cell + 1, NotANumberKey};
  }

  Grid& gridFor(int shift, Mode mode) {
    int64_t id = static_cast<int64_t>(shift) * 4 + mode;
    auto found = grids_.find(id);
    if (found != grids_.end()) return found->second;
    Grid& grid = grids_[id];
    for (uint32_t i = 0; i < pieces_.size(); ++i) {
      for (const Point* point : {pieces_[i]->firstPoint, pieces_[i]->lastPoint}) {
        CellKey key{mode == YOnly ? 0 : cellOf(point->x, shift),
                    mode == XOnly ? 0 : cellOf(point->y, shift)};
        Bucket& bucket = grid[key];
        if (!bucket.pieces.empty() && bucket.pieces.back() == i) continue;
        bucket.skip.push_back(static_cast<uint32_t>(bucket.pieces.size()));
        bucket.pieces.push_back(i);
      }
    }
    return grid;
  }

  // The first entry at or after `i` whose piece is not chained yet.
  uint32_t aliveFrom(Bucket& bucket, uint32_t i) const {
    uint32_t size = static_cast<uint32_t>(bucket.pieces.size());
    uint32_t alive = i;
    while (alive < size && pieces_[bucket.pieces[alive]]->chained) {
      if (bucket.skip[alive] == alive) bucket.skip[alive] = alive + 1;
      alive = bucket.skip[alive];
    }
    while (i < alive) {
      uint32_t next = bucket.skip[i];
      bucket.skip[i] = alive;
      i = next;
    }
    return alive;
  }

  void scan(Bucket& bucket, const Point* end, float width, uint32_t* best) const {
    uint32_t size = static_cast<uint32_t>(bucket.pieces.size());
    for (uint32_t i = aliveFrom(bucket, 0); i < size; i = aliveFrom(bucket, i + 1)) {
      uint32_t index = bucket.pieces[i];
      if (index >= *best) return;
      const Shape* piece = pieces_[index];
      if (pointsCoincide(piece->firstPoint, end, width) ||
          pointsCoincide(piece->lastPoint, end, width)) {
        *best = index;
        return;
      }
    }
  }

  // Walks the alive entries of several cells together in list order, so the
  // search stops at the first piece that meets the end and never looks at a
  // piece that stands later in the list.
  void scanInOrder(const std::vector<Bucket*>& cells, const Point* end, float width,
                   uint32_t* best) const {
    std::vector<uint32_t> cursor(cells.size());
    for (size_t c = 0; c < cells.size(); ++c) cursor[c] = aliveFrom(*cells[c], 0);
    for (;;) {
      size_t pick = cells.size();
      uint32_t lowest = *best;
      for (size_t c = 0; c < cells.size(); ++c) {
        if (cursor[c] >= cells[c]->pieces.size()) continue;
        uint32_t index = cells[c]->pieces[cursor[c]];
        if (index < lowest) {
          lowest = index;
          pick = c;
        }
      }
      if (pick == cells.size()) return;
      const Shape* piece = pieces_[lowest];
      if (pointsCoincide(piece->firstPoint, end, width) ||
          pointsCoincide(piece->lastPoint, end, width)) {
        *best = lowest;
        return;
      }
      cursor[pick] = aliveFrom(*cells[pick], cursor[pick] + 1);
    }
  }

  std::vector<Shape*> pieces_;
  Bucket everyPiece_;
  std::unordered_map<int64_t, Grid> grids_;
};

// Moves the piece's points to the end of the outline's point list.
void movePoints(Shape* piece, Shape* outline) {
  if (piece->firstPoint == nullptr || piece->lastPoint == nullptr) return;
  if (outline->firstPoint == nullptr) {
    outline->firstPoint = piece->firstPoint;
  } else {
    outline->lastPoint->next = piece->firstPoint;
  }
  outline->lastPoint = piece->lastPoint;
  outline->lastPoint->next = nullptr;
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

}  // namespace

void chainOutline(Shape* piece, Shape* outline) {
  if (piece == nullptr || outline == nullptr) return;
  OutlineIndex index(design().outlinePieces);
  // Follow the outline from piece to piece; it ends where no piece that is
  // still free meets the current end.
  while (piece != nullptr && !piece->chained) {
    movePoints(piece, outline);
    piece->chained = 1;
    Shape* next = index.nextPiece(piece->lastPoint, piece->width);
    // A piece that meets the end with its last point is walked backwards.
    if (next != nullptr && !pointsCoincide(next->firstPoint, piece->lastPoint, piece->width)) {
      reversePoints(next);
    }
    piece = next;
  }
}
