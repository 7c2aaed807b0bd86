#include "writer/output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/testing.h"

namespace {

TEST(Output, RealsAreWrittenAsPercentGOfTheWidenedFloat) {
  startFresh();
  const float values[] = {0.0f, 1.0f, -2.5f, 25.4f, 0.1f, 11.811f, 1000000.0f, 123456.7f, 0.00001f};
  for (float value : values) {
    outReal(value);
    outChar(' ');
  }
  EXPECT_EQ(takeOutputCapture(), "0 1 -2.5 25.4 0.1 11.811 1e+06 123457 1e-05 ");
}

TEST(Output, FormattedTextOfAnyLengthIsWrittenWhole) {
  startFresh();
  std::string name(2000, 'n');
  outPrintf("(PCB %s\n", name.c_str());
  outPrintf("  (constant %s %hd)\n", "Top", static_cast<short>(-3));
  EXPECT_EQ(takeOutputCapture(), "(PCB " + name + "\n  (constant Top -3)\n");
}

TEST(Output, AFullDiskIsRememberedUntilTheClose) {
  startFresh();
  ASSERT_TRUE(openOutputFile("/dev/full"));
  EXPECT_FALSE(outputFailed());
  // More than one buffer's worth, so the failure shows before the close.
  std::string line(4096, 'x');
  line += '\n';
  for (int i = 0; i < 300; ++i) outWrite(line);
  EXPECT_TRUE(outputFailed());
  outWrite(")\n");
  EXPECT_FALSE(closeOutputFile());
}

TEST(Output, AFullDiskShowsAtTheCloseOfASmallFile) {
  startFresh();
  ASSERT_TRUE(openOutputFile("/dev/full"));
  outWrite("(PCB a.pcb\n)\n");
  EXPECT_FALSE(closeOutputFile());
}

TEST(Output, AFileThatCannotBeCreatedIsNotOpened) {
  startFresh();
  EXPECT_FALSE(openOutputFile("/no-such-folder/out.dsn"));
}

TEST(Output, AWrittenFileHoldsTheTextExactly) {
  startFresh();
  char path[] = "/tmp/orvex-output-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(openOutputFile(path));
  outWrite("(PCB a.pcb\n");
  outWrite(std::string("\x1f\x1e\n", 3));
  EXPECT_FALSE(outputFailed());
  EXPECT_TRUE(closeOutputFile());
  FILE* file = std::fopen(path, "rb");
  ASSERT_NE(file, nullptr);
  char text[64] = {};
  size_t got = std::fread(text, 1, sizeof text, file);
  std::fclose(file);
  std::remove(path);
  EXPECT_EQ(std::string(text, got), "(PCB a.pcb\n\x1f\x1e\n");
}

std::string percentG(float value) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return std::string(text, static_cast<size_t>(length));
}

TEST(Output, RealsAreWrittenExactlyAsPercentG) {
  const float values[] = {0.0f,        -0.0f,     1.0f,           -5.0f,           0.1f,
                          2.5f,        40.4f,     0.00984252f,    1e-5f,           0.0001f,
                          0.00009999f, 123456.0f, 999999.4f,      999999.6f,       1e6f,
                          -1234567.0f, 1e-45f,    3.40282347e38f, 1.17549435e-38f, INFINITY,
                          -INFINITY,   NAN};
  for (float value : values) {
    char text[RealTextSize];
    EXPECT_EQ(std::string(text, formatReal(text, value)), percentG(value));
    char pair[RealPairTextSize];
    EXPECT_EQ(std::string(pair, formatRealPair(pair, value, -value)),
              percentG(value) + " " + percentG(-value));
  }
}

}  // namespace
