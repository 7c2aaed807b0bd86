/*
 * Checks where a wrapped list breaks its lines, by comparing the whole captured output with the
 * expected text. Each test writes a head, then items, and takes the capture last. The columns
 * counted here include the blank written before each item.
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

TEST_F(Lists, ListBreaksBeforeTheItemThatWouldPassColumn75) {
  writeListHead("    (pins");  // 9 characters
  // Nine items of 4 characters and a blank bring the column from 9 to 54, three of 5 bring it to
  // 72, and U1-13 would make 78.
  for (int i = 1; i <= 15; ++i) writeListItem("U1-" + std::to_string(i));
  outWrite(")\n");
  EXPECT_EQ(takeOutputCapture(),
            "    (pins U1-1 U1-2 U1-3 U1-4 U1-5 U1-6 U1-7 U1-8 U1-9 U1-10 U1-11 U1-12\n"
            "          U1-13 U1-14 U1-15)\n");
}

TEST_F(Lists, ListLineMayEndExactlyAtColumn75) {
  writeListHead("    (pins");
  writeListItem(std::string(65, 'a'));  // 9 + 1 + 65 = 75: still on the line
  writeListItem("b");
  writeListItem(std::string(70, 'c'));  // too long for any line: printed whole
  // The line before ended at 9 + 1 + 70 = 80, so this item breaks again.
  writeListItem("d");
  EXPECT_EQ(takeOutputCapture(), "    (pins " + std::string(65, 'a') + "\n          b\n          " +
                                     std::string(70, 'c') + "\n          d");
}

TEST_F(Lists, ANewHeadStartsANewCount) {
  writeListHead("  (a");
  for (int i = 0; i < 12; ++i) writeListItem("item");
  outWrite(")\n");
  writeListHead("     (second");        // 12 characters
  writeListItem(std::string(61, 'x'));  // column 74
  writeListItem("y");                   // 76: on the next line, after 12 blanks
  EXPECT_EQ(takeOutputCapture(),
            "  (a item item item item item item item item item item item item)\n"
            "     (second " +
                std::string(61, 'x') + "\n" + std::string(12, ' ') + " y");
}

}  // namespace
