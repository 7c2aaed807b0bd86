#include "design/blocks.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/testing.h"

namespace {

struct Item {
  int value;
};

std::vector<int> valuesOf(const BlockList<Item, 3>& list) {
  std::vector<int> values;
  for (const Item& item : list) values.push_back(item.value);
  return values;
}

TEST(BlockList, WalksNewestFirstAcrossBlocks) {
  startFresh();
  BlockList<Item, 3> list;
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_EQ(list.newest(), nullptr);
  for (int count = 1; count <= 7; ++count) {
    Item* item = list.add();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value, 0);  // a new record is zero-filled
    item->value = count;
    EXPECT_EQ(list.size(), static_cast<size_t>(count));
    EXPECT_EQ(list.newest(), item);
    std::vector<int> expected;
    for (int v = count; v >= 1; --v) expected.push_back(v);
    // One block, a full one, and a new block begun after it.
    EXPECT_EQ(valuesOf(list), expected) << count;
  }
}

}  // namespace
