// A memory shortage while the design file is written, in a whole translation
// in this process: every request for an array of exactly the size of the
// design file's output buffer fails while the test asks for it. The reading
// asks for no array of that size (its file block is one byte larger), so the
// shortage comes at the first text the writer buffers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "driver/run.h"
#include "support/testing.h"

namespace {

std::atomic<bool> failOutputBuffer{false};
constexpr size_t OutputBufferSize = size_t{1} << 20;

}  // namespace

void* operator new[](size_t size) {
  if (failOutputBuffer.load() && size == OutputBufferSize) throw std::bad_alloc();
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

namespace {

TEST(MemoryShortage, WhileWritingTheDesignFileIsReportedSo) {
  TempFolder folder;
  const std::string input = folder.path("in.pcb"), output = folder.path("in.dsn"),
                    log = folder.path("in.log");
  {
    std::ifstream board(std::string(ORVEX_SOURCE_DIR) + "/tests/designs/outline.pcb",
                        std::ios::binary);
    std::ofstream(input, std::ios::binary) << board.rdbuf();
  }
  resetAllState();
  const char* argv[] = {"orvex2korvanth", input.c_str(), "-o", output.c_str(), "-log", log.c_str()};
  failOutputBuffer = true;
  const int status = runTranslator(6, argv);
  failOutputBuffer = false;
  resetAllState();
  EXPECT_EQ(status, 1);
  const std::string text = folder.read("in.log");
  const std::string ending = "#\n# Writing design file " + output +
                             ".\n# ERROR: memory shortage while writing the design file.\n";
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
  EXPECT_EQ(text.find("could not allocate"), std::string::npos);
  // No design file, and no new file beside it.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.log", "in.pcb"}));
}

}  // namespace
