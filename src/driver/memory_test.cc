/*
 * Checks how setExtension chooses its cut: the last dot counts unless a backslash follows it. A
 * forward slash is no separator here, so old.set/board is cut at the dot in old.set.
 */
#include "driver/memory.h"

#include <gtest/gtest.h>

TEST(SetExtension, CutsOnlyAfterTheLastBackslash) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"cpu.pcb", "cpu.dsn"},
      {"cpu", "cpu.dsn"},
      {"C:\\a.b\\cpu", "C:\\a.b\\cpu.dsn"},
      {"cpu.old.pcb", "cpu.old.dsn"},
      {"C:\\work\\board", "C:\\work\\board.dsn"},
      {"C:\\work.1\\board.pcb", "C:\\work.1\\board.dsn"},
      {"old.set/board", "old.dsn"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    setExtension(path, "dsn");
    EXPECT_EQ(path, c.expected) << c.path;
  }
}
