// The check of routed boards catches what it is for, and every routed board
// the end-to-end designs of tests/routed expect passes it.
#include "routed_check.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/testing.h"

namespace {

// The last two bytes are the ")" that closes pcbDesign and its line end. Cutting at Board.size() -
// 2 therefore lets a case insert text right after the closing line of layerContents, still inside
// the design, while cutting one byte drops only the final line end.
const std::string Board =
    "ORVEX_ASCII\n(pcbDesign \"B\"\n  (multiLayer (via (viaStyleRef \"V\") (pt 1 2)))\n"
    "  (layerContents (layerNumRef 1)\n    (line (pt 0 0) (pt 1 0) (width 1))\n  )\n)\n";

// One routed text to hold against Board. `wellFormed` is the expected answer to whether the fault
// list is empty, and `what` names the case in a failure message.
struct Case {
  const char* what;
  std::string routed;
  bool wellFormed;
};

// The rejected texts each break one rule: a board byte changed (pt 1 2 to pt 1 3), a coordinate
// spelled 1e3 or 1.50, one surplus ")", or the final line end missing.
TEST(RoutedCheck, TellsAddedItemsFromChangedBytes) {
  const Case cases[] = {
      {"the board itself", Board, true},
      {"a line added before a closing line",
       "ORVEX_ASCII\n(pcbDesign \"B\"\n  (multiLayer (via (viaStyleRef \"V\") (pt 1 2)))\n"
       "  (layerContents (layerNumRef 1)\n    (line (pt 0 0) (pt 1 0) (width 1))\n"
       "    (line (pt 0 0) (pt -0.5 12.25) (width 10) (netNameRef \"N 1\"))\n  )\n)\n",
       true},
      {"a via added before a ) that ends a line",
       "ORVEX_ASCII\n(pcbDesign \"B\"\n  (multiLayer (via (viaStyleRef \"V\") (pt 1 2))\n"
       "    (via (padStyleRef \"P\") (pt 3 4) (netNameRef \"GND\")))\n"
       "  (layerContents (layerNumRef 1)\n    (line (pt 0 0) (pt 1 0) (width 1))\n  )\n)\n",
       true},
      {"a group added",
       Board.substr(0, Board.size() - 2) +
           "  (layerContents (layerNumRef 2)\n    (line (pt 0 0) (pt 1 0) (width 1))\n  )\n)\n",
       true},
      {"a byte of the board changed",
       "ORVEX_ASCII\n(pcbDesign \"B\"\n  (multiLayer (via (viaStyleRef \"V\") (pt 1 3)))\n"
       "  (layerContents (layerNumRef 1)\n    (line (pt 0 0) (pt 1 0) (width 1))\n  )\n)\n",
       false},
      {"a number with an exponent",
       "ORVEX_ASCII\n(pcbDesign \"B\"\n  (multiLayer (via (viaStyleRef \"V\") (pt 1 2)))\n"
       "  (layerContents (layerNumRef 1)\n    (line (pt 0 0) (pt 1 0) (width 1))\n"
       "    (line (pt 0 0) (pt 1e3 0) (width 1))\n  )\n)\n",
       false},
      {"a number with a trailing zero",
       "ORVEX_ASCII\n(pcbDesign \"B\"\n  (multiLayer (via (viaStyleRef \"V\") (pt 1 2)))\n"
       "  (layerContents (layerNumRef 1)\n    (line (pt 0 0) (pt 1.50 0) (width 1))\n"
       "  )\n)\n",
       false},
      {"an added ) too many", Board.substr(0, Board.size() - 2) + "  )\n)\n", false},
      {"the last line cut", Board.substr(0, Board.size() - 1), false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults = checkRoutedBoard(Board, c.routed);
    // Comparing for equality fails a case both when a sound board gets a fault and when a bad one
    // gets none. The message reads faults[0] only if the list has an entry.
    EXPECT_EQ(faults.empty(), c.wellFormed)
        << c.what << (faults.empty() ? std::string() : ": " + faults[0]);
  }
}

TEST(RoutedCheck, AddedLinesEndAsTheBoardsLines) {
  std::string board = Board, routed = Board;
  for (std::string* text : {&board, &routed}) {
    // The insertion moves the "\n" to at + 1, so the search resumes at at + 2; from at + 1 it
    // would find the same "\n" forever. The first line end, at 11, becomes "\r" at 11 and "\n" at
    // 12, and the search goes on from 13.
    for (size_t at = text->find('\n'); at != std::string::npos; at = text->find('\n', at + 2)) {
      text->insert(at, "\r");
    }
  }
  const std::string added = "    (line (pt 5 5) (pt 6 5) (width 1))";
  // The first line holding only the indented ")" closes layerContents, so the new line becomes the
  // last item of that group. The two checks below differ in nothing but its line end.
  const size_t closing = routed.find("  )\r\n");
  EXPECT_TRUE(
      checkRoutedBoard(board, routed.substr(0, closing) + added + "\r\n" + routed.substr(closing))
          .empty());
  EXPECT_FALSE(
      checkRoutedBoard(board, routed.substr(0, closing) + added + "\n" + routed.substr(closing))
          .empty());
}

// Every board a design of tests/routed expects, against its input.
TEST(RoutedCheck, TheExpectedRoutedBoardsAreWellFormed) {
  const std::string dir = std::string(ORVEX_SOURCE_DIR) + "/tests/routed";
  std::vector<std::string> names;
  // A folder that cannot be opened leaves `names` empty, which the expectation after the sort
  // reports; without it the loop would pass having checked nothing.
  if (DIR* handle = opendir(dir.c_str())) {
    while (dirent* entry = readdir(handle)) {
      std::string file = entry->d_name;
      // The size test keeps the subtraction from wrapping on short names and skips a file called
      // just ".routed"; "a.routed" gives "a".
      if (file.size() > 7 && file.compare(file.size() - 7, 7, ".routed") == 0) {
        names.push_back(file.substr(0, file.size() - 7));
      }
    }
    closedir(handle);
  }
  std::sort(names.begin(), names.end());
  EXPECT_FALSE(names.empty());
  // A missing .status file reads as "<absent>", which atoi turns into 0, so that board is still
  // checked.
  for (const std::string& name : names) {
    // A failed run leaves the file it was given at the output name.
    if (std::atoi(readWholeText(dir + "/" + name + ".status").c_str()) != 0) continue;
    std::vector<std::string> faults = checkRoutedBoard(readWholeText(dir + "/" + name + ".pcb"),
                                                       readWholeText(dir + "/" + name + ".routed"));
    EXPECT_TRUE(faults.empty()) << name << ": " << (faults.empty() ? "" : faults[0]);
  }
}

}  // namespace
