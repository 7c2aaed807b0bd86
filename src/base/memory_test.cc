/*
 * Checks that arena blocks come back zeroed and a negative size is refused, and that the table
 * allocator serves a growing vector and throws on an impossible count.
 */
#include "base/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/messages.h"
#include "support/testing.h"

TEST(AllocZeroed, GivesZeroedBlocksAndReportsAnImpossibleSize) {
  startFresh();
  // The last two sizes exceed a quarter of the arena's block size and get blocks of their own; the
  // others share one.
  for (int32_t size : {1, 7, 16, 100, 300000, 1 << 20}) {
    auto* block = static_cast<unsigned char*>(allocZeroed(size));
    ASSERT_NE(block, nullptr) << size;
    for (int32_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << size;
    block[size - 1] = 0xAB;  // the whole block belongs to the caller
  }
  EXPECT_EQ(allocZeroed(-5), nullptr);
  EXPECT_EQ(takeLogCapture(), "# ERROR: memory shortage - could not allocate -5 bytes.\n");
  stopLogCapture();
}

TEST(TableAllocator, KeepsAGrowingTableAndRefusesAnImpossibleSize) {
  // Grows from small tables to ones of several large pages.
  std::vector<uint64_t, TableAllocator<uint64_t>> table;
  for (uint64_t i = 0; i < (uint64_t{3} << 20); ++i) table.push_back(i * 7);
  uint64_t wrong = 0;
  for (uint64_t i = 0; i < table.size(); ++i) wrong += table[i] != i * 7;
  EXPECT_EQ(wrong, 0u);
  table.assign(table.size() * 2, 0);
  EXPECT_EQ(table.back(), 0u);

  TableAllocator<uint64_t> allocator;
  // The count passes SIZE_MAX / 8, so allocate throws before it multiplies.
  EXPECT_THROW(allocator.allocate(SIZE_MAX / 4), std::bad_alloc);
}
