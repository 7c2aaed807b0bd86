#include "base/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(AvailableMemory, TakesMemAvailableInBytesSaturatedAt32Bits) {
  struct Case {
    const char* meminfo;
    uint32_t expected;
  } cases[] = {
      {"MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    2048 kB\n", 2097152u},
      {"MemAvailable: 0 kB\n", 0u},
      // 4194303 kB is the last figure below 4 GiB; from 4 GiB up it saturates.
      {"MemAvailable: 4194303 kB\n", 4294966272u},
      {"MemAvailable: 4194304 kB\n", 4294967295u},
      {"MemAvailable: 123456789012 kB\n", 4294967295u},
      {"MemAvailable: 18446744073709551615 kB\n", 4294967295u},
      {"MemTotal: 100 kB\nMemFree: 50 kB\n", 0u},
      {"", 0u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(availableMemoryIn(c.meminfo), c.expected) << c.meminfo;
  }
  EXPECT_EQ(availableMemoryIn(nullptr), 0u);
}

TEST(SameExistingFile, TellsOneFileUnderTwoNamesFromTwoFiles) {
  char pattern[] = "/tmp/orvex-platform-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string a = dir + "/a.pcb", b = dir + "/b.pcb", link = dir + "/link.pcb";
  { std::ofstream(a) << "a"; }
  { std::ofstream(b) << "b"; }
  ASSERT_EQ(symlink(a.c_str(), link.c_str()), 0);

  EXPECT_TRUE(sameExistingFile(a.c_str(), a.c_str()));
  EXPECT_TRUE(sameExistingFile(a.c_str(), (dir + "/./a.pcb").c_str()));
  EXPECT_TRUE(sameExistingFile(link.c_str(), a.c_str()));
  EXPECT_FALSE(sameExistingFile(a.c_str(), b.c_str()));
  EXPECT_FALSE(sameExistingFile(a.c_str(), (dir + "/absent.pcb").c_str()));
  EXPECT_FALSE(sameExistingFile((dir + "/absent.pcb").c_str(), (dir + "/absent.pcb").c_str()));
  EXPECT_FALSE(sameExistingFile(nullptr, a.c_str()));
  EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
