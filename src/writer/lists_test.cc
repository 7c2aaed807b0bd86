/*
 * Checks where the list writer breaks lines. The tests write heads and items into testText() and
 * compare the whole of takeTestText(), so every blank and line end counts.
 */
#include "writer/lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/units.h"
#include "support/testing.h"
#include "writer/names.h"
#include "writer/output.h"
#include "writer/parser.h"

namespace {

class Lists : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  void TearDown() override { stopLogCapture(); }
};

// The nine items U1-1 to U1-9 take 5 columns each, 9 + 45 = 54; the next three take 6 each,
// reaching 72. U1-13 would reach 78, so it goes below, after 9 blanks of indent and its own blank.
TEST_F(Lists, ListBreaksBeforeTheItemThatWouldPassColumn75) {
  writeListHead(testText(), "    (pins");  // 9 characters
  for (int i = 1; i <= 15; ++i) writeListItem(testText(), "U1-" + std::to_string(i));
  testText().write(")\n");
  EXPECT_EQ(takeTestText(),
            "    (pins U1-1 U1-2 U1-3 U1-4 U1-5 U1-6 U1-7 U1-8 U1-9 U1-10 U1-11 U1-12\n"
            "          U1-13 U1-14 U1-15)\n");
}

TEST_F(Lists, ListLineMayEndExactlyAtColumn75) {
  writeListHead(testText(), "    (pins");
  writeListItem(testText(), std::string(65, 'a'));  // 9 + 1 + 65 = 75: still on the line
  writeListItem(testText(), "b");
  // From column 11 this would reach 82, so it breaks; its own line still ends at 9 + 71 = 80,
  // which forces "d" onto another line.
  writeListItem(testText(), std::string(70, 'c'));  // too long for any line: printed whole
  writeListItem(testText(), "d");
  EXPECT_EQ(takeTestText(), "    (pins " + std::string(65, 'a') + "\n          b\n          " +
                                std::string(70, 'c') + "\n          d");
}

TEST_F(Lists, ANewHeadStartsANewCount) {
  writeListHead(testText(), "  (a");
  // Leaves the column at 4 + 12 * 5 = 64; were that kept past the next head, the 61 characters
  // would break at once.
  for (int i = 0; i < 12; ++i) writeListItem(testText(), "item");
  testText().write(")\n");
  writeListHead(testText(), "     (second");        // 12 characters
  writeListItem(testText(), std::string(61, 'x'));  // column 74
  writeListItem(testText(), "y");                   // 76: on the next line, after 12 blanks
  EXPECT_EQ(takeTestText(),
            "  (a item item item item item item item item item item item item)\n"
            "     (second " +
                std::string(61, 'x') + "\n" + std::string(12, ' ') + " y");
}

}  // namespace
