#include "reader/lines.h"

#include <gtest/gtest.h>

#include "design/nets.h"
#include "design/shapes.h"
#include "support/testing.h"

namespace {

TEST(ReadLine, KeepsTheFirstAndTheLastPoint) {
  startOnBoard("(pt 0 0) (width 10) (pt 5 5) (pt 20 30) (netNameRef GND) (other (x))) next");
  LineItem item;
  ASSERT_EQ(readLineItem(&item), 0);
  Shape* line = lineShape(item, 1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(line->type, Path);
  EXPECT_EQ(line->layer, 1);
  EXPECT_EQ(line->width, 10.0f);
  EXPECT_EQ(line->net, findNet("gnd"));
  EXPECT_EQ(pointsText(line), "(0 0) (20 30)");
}

}  // namespace
