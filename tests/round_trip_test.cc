// The whole trip, for every board a router has routed from this program's
// own design file (../shared/sessions): korvanth2orvex writes the routed
// board; translating it again gives a design file whose wiring holds every
// segment and via of the session's network_out, and whose other sections
// are those of the first translation.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "design_check.h"
#include "driver/run.h"
#include "routeback/run.h"
#include "routed_check.h"
#include "support/testing.h"

namespace {

const std::string SessionsDir = std::string(ORVEX_SOURCE_DIR) + "/../shared/sessions";

// The list is built while tests are registered, before any test runs, so a folder that can't be
// opened gives an empty list rather than a failure. Sorting keeps the test order stable, since
// readdir promises no order.
std::vector<std::string> boardsWithSessions() {
  std::vector<std::string> names;
  DIR* dir = opendir(SessionsDir.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string file = entry->d_name;
    // The suffix is 8 characters long, and the strict comparison drops a file named just
    // ".session", which would give an empty board name. "demo.session" has 12 characters and
    // yields "demo".
    if (file.size() > 8 && file.compare(file.size() - 8, 8, ".session") == 0) {
      names.push_back(file.substr(0, file.size() - 8));
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Both programs run inside the test process, several times per test, so state is reset before and
// after each run to keep one from seeing what another left. The status is taken before the second
// reset.
int run(int (*program)(int, const char* const*), std::vector<const char*> args) {
  resetAllState();
  int status = program(static_cast<int>(args.size()), args.data());
  resetAllState();
  return status;
}

// Parse faults are reported with EXPECT because ASSERT needs a function returning void. The test
// therefore checks the returned pointers itself before using them.
std::unique_ptr<ListNode> parse(const std::string& text, const std::string& what) {
  std::vector<std::string> faults;
  std::unique_ptr<ListNode> top = parseLists(text, &faults);
  EXPECT_TRUE(faults.empty()) << what << ": " << (faults.empty() ? "" : faults[0]);
  return top;
}

// Looks at direct children only and returns the first match, or null. The pointer is borrowed, so
// the tree must outlive it.
const ListNode* child(const ListNode& list, std::string_view head) {
  for (const auto& item : list.items) {
    if (item->isList && item->head() == head) return item.get();
  }
  return nullptr;
}

// The same list, word for word.
bool sameTree(const ListNode& a, const ListNode& b) {
  // Comparing the sizes first keeps the index into b valid in the loop below. Words are compared
  // as text, so "1.0" and "1" count as different.
  if (a.isList != b.isList || a.word != b.word || a.items.size() != b.items.size()) return false;
  for (size_t i = 0; i < a.items.size(); ++i) {
    if (!sameTree(*a.items[i], *b.items[i])) return false;
  }
  return true;
}

// Copper in whole steps of a resolution.
struct Segment {
  std::string net, layer;
  int64_t width;
  int64_t ax, ay, bx, by;
};
struct Via {
  std::string net, padstack;
  int64_t x, y;
  // Takes in all four fields, so two vias are equivalent to binary_search only when net, padstack
  // and position all agree.
  bool operator<(const Via& o) const {
    return std::tie(net, padstack, x, y) < std::tie(o.net, o.padstack, o.x, o.y);
  }
};
struct Copper {
  std::vector<Segment> segments;
  std::vector<Via> vias;
};

// Rounds to the nearest step so that values can be compared exactly as integers. With 100 steps
// per unit "1.26" becomes 126, even if the product lands slightly below it, where a plain cast
// would give 125.
int64_t steps(const std::string& word, double perUnit) {
  return static_cast<int64_t>(std::floor(std::strtod(word.c_str(), nullptr) * perUnit + 0.5));
}

// The segments of a path's points (LAYER WIDTH X Y ...), numbers scaled by
// `perUnit` (1 for a session, whose numbers are steps already).
void addPath(const ListNode& path, const std::string& net, double perUnit, Copper* copper) {
  // Item 0 is the head, 1 the layer and 2 the width. A failure here leaves only this function, and
  // the caller goes on with its next entry.
  ASSERT_GE(path.items.size(), 3u);
  const std::string layer = path.items[1]->word;
  const int64_t width = steps(path.items[2]->word, perUnit);
  // Each point is joined to the next, so n points give n - 1 segments. With 9 items the points
  // start at 3, 5 and 7, and the loop runs for i = 3 and 5. A single point gives none.
  for (size_t i = 3; i + 3 < path.items.size(); i += 2) {
    copper->segments.push_back(Segment{net, layer, width, steps(path.items[i]->word, perUnit),
                                       steps(path.items[i + 1]->word, perUnit),
                                       steps(path.items[i + 2]->word, perUnit),
                                       steps(path.items[i + 3]->word, perUnit)});
  }
}

// Fills `unit` and `perUnit` only when the session has a routes section; otherwise they keep the
// caller's values and the copper is empty.
Copper sessionCopper(const ListNode& sessionFile, std::string* unit, double* perUnit) {
  Copper copper;
  const ListNode* routes = child(sessionFile, "routes");
  EXPECT_NE(routes, nullptr);
  if (routes == nullptr) return copper;
  const ListNode* resolution = child(*routes, "resolution");
  *unit = resolution->items[1]->word;
  *perUnit = std::strtod(resolution->items[2]->word.c_str(), nullptr);
  const ListNode* network = child(*routes, "network_out");
  for (const auto& net : network->items) {
    if (!net->isList || net->head() != "net") continue;
    // In a session the net encloses its wires and vias, so one name serves for all of them.
    const std::string name = net->items[1]->word;
    for (const auto& entry : net->items) {
      if (entry->isList && entry->head() == "wire") {
        if (const ListNode* path = child(*entry, "path")) addPath(*path, name, 1.0, &copper);
      } else if (entry->isList && entry->head() == "via") {
        copper.vias.push_back(Via{name, entry->items[1]->word, steps(entry->items[2]->word, 1.0),
                                  steps(entry->items[3]->word, 1.0)});
      }
    }
  }
  return copper;
}

// Here each wire or via carries its own net child, unlike in a session. `perUnit` turns the design
// file's numbers into session steps, and an entry without a net is kept under an empty name.
Copper wiringCopper(const ListNode& wiring, double perUnit) {
  Copper copper;
  for (const auto& entry : wiring.items) {
    if (!entry->isList) continue;
    const ListNode* net = child(*entry, "net");
    const std::string name = net != nullptr ? net->items[1]->word : "";
    if (entry->head() == "wire") {
      if (const ListNode* path = child(*entry, "path")) addPath(*path, name, perUnit, &copper);
    } else if (entry->head() == "via") {
      copper.vias.push_back(Via{name, entry->items[1]->word, steps(entry->items[2]->word, perUnit),
                                steps(entry->items[3]->word, perUnit)});
    }
  }
  return copper;
}

// True when segments of `wiring` of the segment's net, layer and width,
// lying on its line, cover it from end to end.
bool covered(const Segment& s, const std::vector<Segment>& wiring) {
  const int64_t dx = s.bx - s.ax, dy = s.by - s.ay;
  const int64_t length = dx * dx + dy * dy;
  // A segment of no length has no direction to project on, so it counts as covered.
  if (length == 0) return true;
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const Segment& w : wiring) {
    if (w.net != s.net || w.layer != s.layer || w.width != s.width) continue;
    // Both ends on the segment's line.
    if (dx * (w.ay - s.ay) - dy * (w.ax - s.ax) != 0) continue;
    if (dx * (w.by - s.ay) - dy * (w.bx - s.ax) != 0) continue;
    // Positions along the segment are dot products, running from 0 at its start to `length`, the
    // squared length, at its end. For (0,0) to (10,0), a wire from (10,0) to (4,0) gives 100 and
    // 40, stored as the span 40 to 100, so its direction doesn't matter.
    int64_t ta = dx * (w.ax - s.ax) + dy * (w.ay - s.ay);
    int64_t tb = dx * (w.bx - s.ax) + dy * (w.by - s.ay);
    spans.emplace_back(std::min(ta, tb), std::max(ta, tb));
  }
  std::sort(spans.begin(), spans.end());
  int64_t reached = 0;
  // Spans sorted by start are merged until a gap appears. 0-40 and 40-100 reach 100, because
  // touching is enough; 0-40 and 50-100 stop at 40 and leave the segment uncovered.
  for (const auto& [from, to] : spans) {
    if (from > reached) break;
    reached = std::max(reached, to);
  }
  return reached >= length;
}

class RoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, TheRoutedBoardTranslatesToTheSessionsCopper) {
  const std::string name = GetParam();
  TempFolder folder;
  const std::string board = folder.path(name + ".pcb");
  const std::string sessionFile = folder.path(name + ".session");
  ASSERT_TRUE(folder.write(name + ".pcb", readWholeText(SessionsDir + "/" + name + ".pcb")));
  const std::string sessionText = readWholeText(SessionsDir + "/" + name + ".session");
  ASSERT_TRUE(folder.write(name + ".session", sessionText));
  // The route-back run is given no output path, so its result is expected beside the board's copy
  // under this name.
  const std::string routed = folder.path(name + "_routed.pcb");
  const std::string first = folder.path("first.dsn"), second = folder.path("second.dsn");
  const std::string log = folder.path("run.log");

  ASSERT_EQ(run(runRouteBack,
                {"korvanth2orvex", board.c_str(), sessionFile.c_str(), "-log", log.c_str()}),
            0)
      << folder.read("run.log");
  // Translating the unrouted board gives the baseline that the second translation is compared
  // with.
  ASSERT_EQ(run(runTranslator,
                {"orvex2korvanth", board.c_str(), "-o", first.c_str(), "-log", log.c_str()}),
            0);
  ASSERT_EQ(run(runTranslator,
                {"orvex2korvanth", routed.c_str(), "-o", second.c_str(), "-log", log.c_str()}),
            0)
      << folder.read("run.log");

  // The routed board is the board with items added, nothing else changed.
  std::vector<std::string> faults =
      checkRoutedBoard(folder.read(name + ".pcb"), folder.read(name + "_routed.pcb"));
  EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults[0]);

  std::unique_ptr<ListNode> before = parse(folder.read("first.dsn"), "first design file");
  std::unique_ptr<ListNode> after = parse(folder.read("second.dsn"), "second design file");
  std::unique_ptr<ListNode> routedSession = parse(sessionText, "session");
  ASSERT_TRUE(before && after && routedSession);

  // Every section but the wiring is unchanged (the head names the input).
  ASSERT_EQ(before->items.size(), after->items.size());
  // Index 0 is the head word. Sections are paired by position, so a change in their order fails
  // too; the size check above keeps the index valid.
  for (size_t i = 1; i < before->items.size(); ++i) {
    const ListNode& section = *before->items[i];
    if (!section.isList || section.head() == "wiring") continue;
    EXPECT_TRUE(sameTree(section, *after->items[i])) << "section " << section.head();
  }

  std::string unit;
  double perUnit = 0;
  const Copper wanted = sessionCopper(*routedSession, &unit, &perUnit);
  const ListNode* resolution = child(*after, "resolution");
  ASSERT_NE(resolution, nullptr);
  // Both files must use the same resolution, or scaling the wiring by the session's `perUnit`
  // would not give comparable steps.
  EXPECT_EQ(resolution->items[2]->word, std::to_string(static_cast<int64_t>(perUnit)));
  const Copper written = wiringCopper(*child(*after, "wiring"), perUnit);
  size_t missing = 0;
  for (const Segment& segment : wanted.segments) {
    // The check goes one way: wiring the session doesn't have is not reported. Segments are
    // matched by coverage, so they may be split or joined differently in the wiring.
    if (covered(segment, written.segments)) continue;
    // Details are printed for the first five only, while `missing` goes on counting for the total
    // below.
    if (++missing <= 5) {
      ADD_FAILURE() << "segment of " << segment.net << " on " << segment.layer << " from ("
                    << segment.ax << ", " << segment.ay << ") to (" << segment.bx << ", "
                    << segment.by << ") width " << segment.width << " is not in the wiring";
    }
  }
  EXPECT_EQ(missing, 0u);
  std::vector<Via> vias = written.vias;
  // binary_search needs sorted input.
  std::sort(vias.begin(), vias.end());
  for (const Via& via : wanted.vias) {
    EXPECT_TRUE(std::binary_search(vias.begin(), vias.end(), via))
        << "via " << via.padstack << " of " << via.net << " at (" << via.x << ", " << via.y
        << ") is not in the wiring";
  }
  // Without this, a session that yielded no segments would pass with nothing compared.
  EXPECT_FALSE(wanted.segments.empty());
}

// The board's name becomes the end of the test's name, so session files need unique names made of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Sessions, RoundTrip, testing::ValuesIn(boardsWithSessions()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           return param.param;
                         });

// The fixtures are there: a clone without ../shared beside it fails here
// rather than passing with nothing compared.
TEST(RoundTripFixtures, AreFound) { EXPECT_GE(boardsWithSessions().size(), 4u); }

// The example the README routes is the demo board with the very session the
// router wrote for it.
TEST(RoundTripFixtures, TheBundledExampleIsTheRoutedDemo) {
  const std::string examples = std::string(ORVEX_SOURCE_DIR) + "/examples/";
  EXPECT_EQ(readWholeText(examples + "demo.pcb"), readWholeText(SessionsDir + "/demo.pcb"));
  EXPECT_EQ(readWholeText(examples + "demo.session"), readWholeText(SessionsDir + "/demo.session"));
}

}  // namespace
