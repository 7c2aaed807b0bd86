#include "base/memory.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/messages.h"
#include "support/testing.h"

TEST(AllocZeroed, GivesZeroedBlocksAndReportsAnImpossibleSize) {
  startFresh();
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
