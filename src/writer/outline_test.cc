/*
 * Checks how assembleOutline() joins loose outline pieces into one boundary, its cut-outs and a
 * count of pieces left over. A test describes pieces as plain values, addPieces() puts them into
 * the design's list, and assemble() runs the assembly on that list and turns the result back into
 * plain values that compare with ==. The expected result is written by hand for small outlines,
 * comes from ListWalk for random ones, and is computed from the layout for one very long outline.
 * The list of pieces belongs to the global design, so startFresh() has to run before each new set
 * of pieces.
 */
#include "writer/outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "design/design.h"
#include "design/outline.h"
#include "design/shapes.h"
#include "support/testing.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

constexpr int16_t BoardNumber = 5;

// One outline piece as a test gives it: its points, its width and, for an
// arc, what it was drawn as.
struct Piece {
  Points points;
  float width = 0;
  // Empty for a straight piece. A reversed copy keeps it unchanged, since centre, radius and
  // middle point do not depend on the direction.
  std::optional<OutlineArc> arc = std::nullopt;
};

// What assembleOutline() gives, as plain values.
struct Assembled {
  // Each piece brings all its points, so a joint appears twice: four lines give eight points. A
  // boundary closed with an edge has its first point once more at the end.
  Points boundary = {};
  bool closedWithEdge = false;
  // Both open ends stay (0, 0) unless closedWithEdge is set, so they do not disturb the comparison
  // of closed outlines.
  std::pair<float, float> openFrom{};
  std::pair<float, float> openTo{};
  std::vector<Points> cutOuts = {};
  // Counts pieces, not contours: two joined lines and a single one make 3.
  size_t leftOut = 0;

  // Coordinates are compared exactly. The tolerance matters only in deciding which ends meet; the
  // points themselves must come through unchanged.
  bool operator==(const Assembled&) const = default;
};

// Points is an alias of a standard type, so argument-dependent lookup does not search this
// namespace for it. The operator below finds this one because it stands in the same namespace and
// is declared before it.
std::ostream& operator<<(std::ostream& out, const Points& points) {
  for (const auto& [x, y] : points) out << " (" << x << ", " << y << ")";
  return out;
}

// GoogleTest prints both sides with this when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Assembled& a) {
  out << "boundary" << a.boundary;
  if (a.closedWithEdge) {
    out << "; open from (" << a.openFrom.first << ", " << a.openFrom.second << ") to ("
        << a.openTo.first << ", " << a.openTo.second << ")";
  }
  for (const Points& cutOut : a.cutOuts) out << "; cut-out" << cutOut;
  return out << "; left out " << a.leftOut;
}

Points pointsOf(const Shape* shape) {
  Points points;
  for (const Point* p = shape->firstPoint; p != nullptr; p = p->next) {
    points.emplace_back(p->x, p->y);
  }
  return points;
}

// Adds the pieces in the order they are read: the last one is the head.
void addPieces(const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    Shape* shape = makeShape(
        {.type = Path, .layer = BoardNumber, .width = piece.width, .points = piece.points});
    // A null arc marks the piece as straight. The pointer leads into the caller's vector, which
    // outlives the call.
    addOutlinePiece(shape, piece.arc ? &*piece.arc : nullptr);
  }
}

// Works on whatever addPieces() has put into the design, so the pieces have to be added first. The
// boundary goes into a new shape handed in here, the cut-outs come back as a linked list in
// `contours`.
Assembled assemble() {
  Shape* head = design().outlinePieces;
  Shape* boundary = newRecord<Shape>();
  OutlineContours contours;
  EXPECT_EQ(assembleOutline(head, boundary, &contours), 0);
  Assembled result;
  result.boundary = pointsOf(boundary);
  result.closedWithEdge = contours.closedWithEdge;
  // The open ends are read only when an edge closed the boundary; otherwise the result keeps the
  // zeros that an expected value has by default.
  if (contours.closedWithEdge) {
    result.openFrom = {contours.openFrom.x, contours.openFrom.y};
    result.openTo = {contours.openTo.x, contours.openTo.y};
  }
  for (const Shape* cutOut = contours.cutOuts; cutOut != nullptr; cutOut = cutOut->next) {
    // A cut-out is a shape of its own kind, whatever its pieces were: a polygon of width 0 on the
    // signal layer reference, not a path on the board layer.
    EXPECT_EQ(cutOut->type, Polygon);
    EXPECT_EQ(cutOut->layer, SignalLayerRef);
    EXPECT_EQ(cutOut->width, 0.0f);
    result.cutOuts.push_back(pointsOf(cutOut));
  }
  result.leftOut = contours.leftOut;
  return result;
}

// The arc of radius r around (cx, cy) from `start` over `sweep` degrees,
// as the reader draws it: a point every 5 degrees and the end point.
Piece arcPiece(float cx, float cy, float r, float start, float sweep, float width = 0) {
  Piece piece;
  piece.width = width;
  auto at = [&](float angle) {
    float theta = static_cast<float>(static_cast<double>(angle) / 360.0 * 6.2831856);
    return std::pair<float, float>(cx + static_cast<float>(r * std::cos(theta)),
                                   cy + static_cast<float>(r * std::sin(theta)));
  };
  // The loop stops short of the end angle, which is then added once. From 0 over 180 degrees it
  // gives 36 points, 0 to 175, and the end makes 37; a whole circle has 73.
  float end = start + sweep;
  for (float t = start; t < end; t += 5) piece.points.push_back(at(t));
  piece.points.push_back(at(end));
  // The point half way along the arc tells apart two arcs with the same centre, radius and ends.
  auto middle = at(start + sweep / 2);
  // A sweep of 360 or more marks a whole circle, so that closing it need not rest on its rounded
  // end points.
  piece.arc = OutlineArc{cx, cy, r, middle.first, middle.second, sweep >= 360};
  return piece;
}

Piece line(float x1, float y1, float x2, float y2, float width = 0) {
  return Piece{{{x1, y1}, {x2, y2}}, width};
}

// Joins the point lists as they are, keeping the doubled points at the joints as the assembly
// does.
Points concat(std::initializer_list<Points> parts) {
  Points all;
  for (const Points& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Takes its argument by value, so the caller's points keep their order.
Points reversed(Points points) {
  std::reverse(points.begin(), points.end());
  return points;
}

struct Case {
  const char* what;
  std::vector<Piece> pieces;  // in the order read; the last is the head
  Assembled expected;
};

// Gives each test an empty design; tests that assemble more than one outline call startFresh()
// again themselves.
class OutlineTest : public ::testing::Test {
 protected:
  void SetUp() override { startFresh(); }
};

// Each case sets out one rule on a small outline. The pieces stand in reading order, so the list
// the assembly walks runs from the last one back to the first.
TEST_F(OutlineTest, ContoursByTheRules) {
  const Piece holeA = arcPiece(30, 20, 5, 0, 360);
  const Piece holeB = arcPiece(70, 20, 5, 90, 360);
  // The two halves share centre, radius and the ends (60, 40) and (40, 40). Only their middle
  // points differ, (50, 50) against (50, 30), so they must not count as copies.
  const Piece upper = arcPiece(50, 40, 10, 0, 180);
  const Piece lower = arcPiece(50, 40, 10, 180, 180);
  // In the first case the head runs from (0, 0) to (0, 50). The walk takes the top line as drawn
  // to (100, 50), then the right and the bottom line turned round, and is back at (0, 0) after
  // four pieces. In the slot case the hole read last comes first among the cut-outs, because the
  // list is in reverse reading order.
  const Case cases[] = {
      {"a closed outline is the walk from the head piece",
       {line(0, 0, 100, 0), line(100, 0, 100, 50), line(0, 50, 100, 50), line(0, 0, 0, 50)},
       {.boundary = {{0, 0}, {0, 50}, {0, 50}, {100, 50}, {100, 50}, {100, 0}, {100, 0}, {0, 0}}}},
      {"a walk that closes with every piece stands, even over a piece drawn twice",
       {line(0, 0, 10, 0), line(10, 0, 0, 0)},
       {.boundary = {{10, 0}, {0, 0}, {0, 0}, {10, 0}}}},
      {"an edge missing after the head: closed with a straight edge, no step back",
       {line(100, 50, 0, 50), line(100, 0, 100, 50), line(0, 0, 100, 0)},
       {.boundary = {{0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}, {0, 0}},
        .closedWithEdge = true,
        .openFrom = {0, 50},
        .openTo = {0, 0}}},
      {"the head in the middle: the chain goes on back from its first point",
       {line(0, 0, 100, 0), line(100, 0, 100, 50), line(100, 50, 0, 50)},
       {.boundary = {{0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}, {0, 0}},
        .closedWithEdge = true,
        .openFrom = {0, 50},
        .openTo = {0, 0}}},
      {"stepping back, a piece met by its first point is turned round",
       {line(0, 0, 100, 0), line(100, 50, 100, 0), line(100, 50, 0, 50)},
       {.boundary = {{0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}, {0, 0}},
        .closedWithEdge = true,
        .openFrom = {0, 50},
        .openTo = {0, 0}}},
      {"a piece drawn twice takes no part, in either direction",
       // The walk would take the copy at (100, 50) and turn back.
       {line(100, 50, 0, 50), line(100, 0, 100, 50), line(100, 0, 100, 50), line(0, 0, 100, 0),
        line(0, 50, 0, 0)},
       {.boundary = {{0, 50}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}}}},
      {"a copy drawn the other way round is one too",
       {line(100, 50, 0, 50), line(100, 50, 100, 0), line(100, 0, 100, 50), line(0, 0, 100, 0),
        line(0, 50, 0, 0)},
       {.boundary = {{0, 50}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}}}},
      {"a copy within the tolerance is one",
       {line(100, 50, 0, 50), line(100.5f, 0.5f, 99.5f, 50), line(100, 0, 100, 50),
        line(0, 0, 100, 0), line(0, 50, 0, 0)},
       {.boundary = {{0, 50}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}}}},
      {"a line shorter than its width repeats nothing",
       // Both little lines lie within 1.0 of each other's ends; neither is a
       // copy, so the walk goes back and forth over them. The far line
       // makes the rules act.
       {line(10, 10, 20, 10), line(0, 0, 0.5f, 0), line(0.5f, 0, 0, 0)},
       {.boundary = {{0.5f, 0}, {0, 0}, {0, 0}, {0.5f, 0}}, .leftOut = 1}},
      {"a line alone does not close by itself",
       {line(0, 0, 0.5f, 0)},
       {.boundary = {{0, 0}, {0.5f, 0}, {0, 0}},
        .closedWithEdge = true,
        .openFrom = {0.5f, 0},
        .openTo = {0, 0}}},
      {"the two halves of a circle are no copies",
       {line(200, 200, 210, 200), upper, lower},
       {.boundary = concat({lower.points, upper.points}), .leftOut = 1}},
      {"an arc drawn twice is one",
       {line(0, 0, 100, 0), line(100, 0, 100, 50), line(100, 50, 60, 40), upper, upper,
        line(40, 40, 0, 50), line(0, 50, 0, 0)},
       {.boundary =
            concat({{{0, 50}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {60, 40}},
                    upper.points,
                    {{40, 40}, {0, 50}}})}},
      {"whole circles and a slot inside the board are cut-outs, in the order found",
       {holeA, line(0, 0, 100, 0), line(100, 0, 100, 50), line(40, 30, 60, 30),
        arcPiece(60, 35, 5, 270, 180), line(60, 40, 40, 40), arcPiece(40, 35, 5, 90, 180),
        line(100, 50, 0, 50), holeB, line(0, 50, 0, 0)},
       {.boundary = {{0, 50}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}},
        .cutOuts = {holeB.points,
                    concat({arcPiece(40, 35, 5, 90, 180).points,
                            {{40, 30}, {60, 30}},
                            arcPiece(60, 35, 5, 270, 180).points,
                            {{60, 40}, {40, 40}}}),
                    holeA.points}}},
      {"pieces of contours that do not close are counted",
       {line(0, 0, 100, 0), line(100, 0, 100, 50), line(10, 10, 20, 10), line(20, 10, 20, 20),
        line(100, 50, 0, 50), line(70, 30, 80, 30), line(0, 50, 0, 0)},
       {.boundary = {{0, 50}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 50}, {100, 50}, {0, 50}},
        .leftOut = 3}},
      {"a head piece that is a whole circle closes however far its ends lie apart",
       {Piece{{{0, 0}, {50, 50}, {0, 3}}, 0, OutlineArc{0, 0, 1, 0, 0, true}}},
       {.boundary = {{0, 0}, {50, 50}, {0, 3}}}},
  };
  for (const Case& c : cases) {
    // Without this the pieces of the case before would still be in the list.
    startFresh();
    addPieces(c.pieces);
    EXPECT_EQ(assemble(), c.expected) << c.what;
  }
}

// The rules walked over the list from its head for every step, as they
// are defined, for comparison with the indexed assembly.
class ListWalk {
 public:
  // Takes the pieces in list order, the head first, which is the reverse of what addPieces()
  // expects.
  explicit ListWalk(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {
    used_.assign(pieces_.size(), false);
  }

  // Tries the plain walk first, then drops copies, builds the board from the head and at last
  // gathers the remaining pieces into contours. The marks in used_ carry over from step to step
  // and are not reset, so an object is good for one run.
  Assembled run() {
    Assembled result;
    if (pieces_.empty()) return result;
    {
      // The trial walk runs on a walker of its own, so its marks do not reach this one if it is
      // given up.
      ListWalk plain(pieces_);
      Chain walk = plain.begin(0);
      plain.forward(&walk);
      // Accepted only if it closes and leaves no piece over. A line from (0, 0) to (10, 0) and the
      // same line drawn back pass here with four points; the search for copies below would drop
      // the second one.
      if (walk.count == pieces_.size() && plain.closed(walk)) {
        result.boundary = walk.points;
        return result;
      }
    }
    // Starts at 1 because the head is never dropped. A copy is marked as used, which keeps it out
    // of the chains and out of leftOut alike.
    for (size_t i = 1; i < pieces_.size(); ++i) {
      // A line whose own ends coincide would match another such line in either direction without
      // repeating it, so it is not judged by its ends.
      if (isDot(pieces_[i])) continue;
      for (size_t j = 0; j < i && !used_[i]; ++j) {
        if (repeats(pieces_[j], pieces_[i])) used_[i] = true;
      }
    }
    Chain board = begin(0);
    forward(&board);
    // Steps back only from a chain still open; a closed one would otherwise take in further pieces
    // that touch its first point.
    if (!closed(board)) backward(&board);
    result.boundary = board.points;
    // The chain's last and first points are the open ends. A chain from (0, 0) to (0, 50) gives
    // openFrom (0, 50) and openTo (0, 0), and (0, 0) is appended to the boundary.
    if (!closed(board)) {
      result.closedWithEdge = true;
      result.openFrom = board.points.back();
      result.openTo = board.points.front();
      result.boundary.push_back(board.points.front());
    }
    // Whatever the board did not use starts a chain of its own, in list order, and that order is
    // the order of the cut-outs.
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (used_[i]) continue;
      Chain chain = begin(i);
      forward(&chain);
      if (!closed(chain)) backward(&chain);
      if (closed(chain)) {
        result.cutOuts.push_back(chain.points);
      } else {
        // The whole chain counts, piece by piece, and its pieces are already marked, so none of
        // them is counted again.
        result.leftOut += chain.count;
      }
    }
    return result;
  }

 private:
  // A run of joined pieces. The indices of its outer pieces are kept because the width of the
  // piece at an end decides how near the next one must come.
  struct Chain {
    Points points;
    size_t count = 0;
    size_t front = 0;  // the first piece and the last one
    size_t back = 0;
  };

  // Leaves the question of nearness to pointsCoincide(), which wants linked points; the two made
  // here stand alone.
  static bool meets(std::pair<float, float> a, std::pair<float, float> b, float width) {
    Point pa{a.first, a.second, nullptr};
    Point pb{b.first, b.second, nullptr};
    return pointsCoincide(&pa, &pb, width) != 0;
  }
  // An arc is no dot even if its ends meet, since a whole circle is just that.
  static bool isDot(const Piece& p) {
    return !p.arc && meets(p.points.front(), p.points.back(), p.width);
  }
  // The later piece repeats the earlier one if their ends coincide in either direction and both
  // are lines or both are arcs. The tolerance comes from the width of the later piece.
  static bool repeats(const Piece& earlier, const Piece& later) {
    const float w = later.width;
    const auto& a = earlier.points;
    const auto& b = later.points;
    bool ends = (meets(a.front(), b.front(), w) && meets(a.back(), b.back(), w)) ||
                (meets(a.front(), b.back(), w) && meets(a.back(), b.front(), w));
    // An arc and a straight line between the same ends are different edges.
    if (!ends || earlier.arc.has_value() != later.arc.has_value()) return false;
    if (!earlier.arc) return true;
    const OutlineArc& x = *earlier.arc;
    const OutlineArc& y = *later.arc;
    // The radii are compared as points on the x axis, so they get the same tolerance as the
    // positions.
    return meets({x.centreX, x.centreY}, {y.centreX, y.centreY}, w) &&
           meets({x.radius, 0}, {y.radius, 0}, w) &&
           meets({x.middleX, x.middleY}, {y.middleX, y.middleY}, w);
  }

  Chain begin(size_t i) {
    used_[i] = true;
    return Chain{pieces_[i].points, 1, i, i};
  }
  // Extends the chain at its end until no unused piece meets it. The first match in list order
  // wins, and within a piece its first point is tried before its last. It does not stop when the
  // chain closes, only when nothing more fits; as each step uses up a piece, it ends.
  void forward(Chain* chain) {
    for (;;) {
      const auto end = chain->points.back();
      const float w = pieces_[chain->back].width;
      // The size of the list stands for "none found" and also keeps the scan going until there is
      // a match.
      size_t next = pieces_.size();
      bool turned = false;
      for (size_t i = 0; i < pieces_.size() && next == pieces_.size(); ++i) {
        if (used_[i]) continue;
        if (meets(pieces_[i].points.front(), end, w)) {
          next = i;
        } else if (meets(pieces_[i].points.back(), end, w)) {
          next = i;
          turned = true;
        }
      }
      if (next == pieces_.size()) return;
      used_[next] = true;
      // A piece met by its last point is turned, so that its points lead away from the joint.
      Points add = turned ? reversed(pieces_[next].points) : pieces_[next].points;
      chain->points.insert(chain->points.end(), add.begin(), add.end());
      chain->back = next;
      ++chain->count;
    }
  }
  // The mirror image of forward(): here a piece's last point is tried first, because the piece
  // must run towards the chain, and the width is that of the first piece.
  void backward(Chain* chain) {
    for (;;) {
      const auto front = chain->points.front();
      const float w = pieces_[chain->front].width;
      size_t next = pieces_.size();
      bool turned = false;
      for (size_t i = 0; i < pieces_.size() && next == pieces_.size(); ++i) {
        if (used_[i]) continue;
        if (meets(pieces_[i].points.back(), front, w)) {
          next = i;
        } else if (meets(pieces_[i].points.front(), front, w)) {
          next = i;
          turned = true;
        }
      }
      if (next == pieces_.size()) return;
      used_[next] = true;
      Points add = turned ? reversed(pieces_[next].points) : pieces_[next].points;
      // The points go in front of the chain as a block, so the last of them lies next to the old
      // first point.
      chain->points.insert(chain->points.begin(), add.begin(), add.end());
      chain->front = next;
      ++chain->count;
    }
  }
  // A single line never counts as closed, however short, and a single whole circle does, however
  // far apart its ends lie. Otherwise the last point must meet the first within the width of the
  // last piece.
  bool closed(const Chain& chain) const {
    if (chain.count == 1) {
      const Piece& only = pieces_[chain.front];
      if (!only.arc) return false;
      if (only.arc->fullCircle) return true;
    }
    return meets(chain.points.back(), chain.points.front(), pieces_[chain.back].width);
  }

  std::vector<Piece> pieces_;  // in list order, the head first
  // Set once a piece is in a chain or dropped as a copy.
  std::vector<bool> used_;
};

TEST_F(OutlineTest, IndexedAssemblyFollowsTheRulesAsWalkedOverTheList) {
  // Lines and arcs on a coarse lattice, so that many ends meet, some pieces
  // repeat others and chains close, stop or step back.
  std::mt19937 random(4711);
  // Zero and a negative width are among them, so the tolerance is tried at such values too.
  const float widths[] = {0, 0.25f, 0.5f, 1, 2, -1};
  for (int round = 0; round < 400; ++round) {
    startFresh();
    std::vector<Piece> pieces;  // list order
    int count = 1 + static_cast<int>(random() % 30);
    // One of nine values from 0 to 6 in steps of 0.75.
    auto coordinate = [&] { return static_cast<float>(random() % 9) * 0.75f; };
    for (int i = 0; i < count; ++i) {
      Piece piece;
      switch (random() % 4) {
        case 0:
          if (!pieces.empty()) {
            // A copy of an earlier piece, maybe the other way round.
            piece = pieces[random() % pieces.size()];
            // Only the points are turned; the arc data stays, so the piece can still be recognised
            // as a copy.
            if (random() % 2) piece.points = reversed(piece.points);
            break;
          }
          // The first piece has nothing to copy and becomes a line instead.
          [[fallthrough]];
        case 1:
        case 2:
          piece.points = {{coordinate(), coordinate()}, {coordinate(), coordinate()}};
          break;
        default: {
          // Quarter turns from a quarter position, one to four of them; four make a whole circle.
          // With radii that are multiples of 0.75 the ends fall on the lattice, apart from
          // rounding.
          float start = static_cast<float>(random() % 4) * 90;
          float sweep = static_cast<float>(1 + random() % 4) * 90;
          piece = arcPiece(coordinate(), coordinate(), 0.75f * static_cast<float>(1 + random() % 3),
                           start, sweep);
          break;
        }
      }
      // Set after the switch, so a copy gets a width of its own, which may differ from that of its
      // original.
      piece.width = widths[random() % 6];
      pieces.push_back(piece);
    }
    // addPieces() makes the last piece the head, while `pieces` has the head first.
    std::vector<Piece> readOrder(pieces.rbegin(), pieces.rend());
    addPieces(readOrder);
    Assembled expected = ListWalk(pieces).run();
    // Stops at the first round that differs; the later ones would only repeat the noise.
    ASSERT_EQ(assemble(), expected) << "round " << round;
  }
}

TEST_F(OutlineTest, LongOutlineWithAGapCopiesAndHolesIsAssembled) {
  // A board whose top edge is a zigzag of 60000 segments, one of them
  // missing and every tenth drawn twice, with 5000 square holes, all in
  // random order and direction; the head piece lies in the middle of the
  // zigzag, so the contour is walked both ways from it. Nothing in it may
  // take time that grows with the square of the pieces.
  const int count = 60000;
  const int gap = 41234;
  // Even corners lie at height 0, odd ones at 5. Segment k joins corner k to corner k + 1.
  auto corner = [](int k) {
    return std::pair<float, float>(static_cast<float>(k), k % 2 == 1 ? 5.0f : 0.0f);
  };
  std::vector<Piece> pieces;
  for (int k = 0; k < count; ++k) {
    if (k == gap) continue;
    Piece segment =
        line(corner(k).first, corner(k).second, corner(k + 1).first, corner(k + 1).second, 0.1f);
    pieces.push_back(segment);
    // Doubles segments 3, 13, 23 and so on, 6000 in all; the missing segment is not among them.
    if (k % 10 == 3) pieces.push_back(segment);
  }
  const float right = static_cast<float>(count);
  // Three edges lead from the last corner down, along the bottom at -20 and up to corner 0.
  pieces.push_back(line(right, corner(count).second, right, -20, 0.1f));
  pieces.push_back(line(right, -20, 0, -20, 0.1f));
  pieces.push_back(line(0, -20, 0, 0, 0.1f));
  // Squares of side 2 every 10 units, so 8 units lie between neighbours and no end comes near
  // another contour.
  for (int h = 0; h < 5000; ++h) {
    const float x = static_cast<float>(h) * 10.0f;
    const float y = 100.0f;
    pieces.push_back(line(x, y, x + 2, y, 0.1f));
    pieces.push_back(line(x + 2, y, x + 2, y + 2, 0.1f));
    pieces.push_back(line(x + 2, y + 2, x, y + 2, 0.1f));
    pieces.push_back(line(x, y + 2, x, y, 0.1f));
  }
  std::mt19937 random(99);
  std::shuffle(pieces.begin(), pieces.end(), random);
  for (Piece& piece : pieces) {
    if (random() % 2) piece.points = reversed(piece.points);
  }
  // The head, read last: a segment in the middle of the zigzag (its copy
  // among the others takes no part).
  pieces.push_back(line(corner(20000).first, corner(20000).second, corner(20001).first,
                        corner(20001).second, 0.1f));
  addPieces(pieces);

  Assembled got = assemble();
  EXPECT_TRUE(got.closedWithEdge);
  // The forward walk stops at the near side of the gap, and stepping back goes round the whole
  // board to its far side.
  EXPECT_EQ(got.openFrom, corner(gap));
  EXPECT_EQ(got.openTo, corner(gap + 1));
  // From behind the gap round the board to the gap, every piece once, then
  // the closing point.
  ASSERT_EQ(got.boundary.size(), 2u * (count + 2) + 1);
  EXPECT_EQ(got.boundary.front(), corner(gap + 1));
  EXPECT_EQ(got.boundary[got.boundary.size() - 2], corner(gap));
  EXPECT_EQ(got.boundary.back(), corner(gap + 1));
  EXPECT_EQ(got.cutOuts.size(), 5000u);
  // The dropped copies do not count as left out.
  EXPECT_EQ(got.leftOut, 0u);
}

}  // namespace
