#include "writer/output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/platform.h"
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

TEST(Output, RealsOfEveryKindAreWrittenAsPercentG) {
  // Whole numbers and short binary fractions around every edge of the
  // short form (six digits, four decimals, 1e6), the floats near them, and
  // a sweep over the bit patterns of all floats.
  std::vector<float> values;
  for (float step : {1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f}) {
    for (int i = -2000; i <= 2000; ++i) values.push_back(static_cast<float>(i) * step);
    for (float base : {1e4f, 1e5f, 1e6f}) {
      for (int i = -40; i <= 40; ++i) {
        values.push_back(base + static_cast<float>(i) * step);
        values.push_back(-base + static_cast<float>(i) * step);
      }
    }
  }
  for (size_t i = 0, count = values.size(); i < count; ++i) {
    values.push_back(std::nextafter(values[i], INFINITY));
    values.push_back(std::nextafter(values[i], -INFINITY));
  }
  for (uint32_t bits = 0; bits < 0xFF800000u; bits += 2654435u) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    values.push_back(-value);
  }
  for (float value : values) {
    char text[RealTextSize];
    ASSERT_EQ(std::string(text, formatReal(text, value)), percentG(value)) << value;
  }
}

TEST(Output, TextsOfEverySizeReachTheFileInOrder) {
  startFresh();
  // Small writes fill the buffer, a long text goes past it, and the buffer's
  // edge falls inside texts of every size.
  std::string expected;
  std::string text;
  for (size_t size : {1u, 7u, 100u, 4096u, 700000u, 3u, 1048576u, 1048575u, 2u, 524288u}) {
    for (int i = 0; i < 5; ++i) {
      text.assign(size, static_cast<char>('a' + (size + static_cast<size_t>(i)) % 26));
      outWrite(text);
      outChar('\n');
      expected += text;
      expected += '\n';
    }
  }
  EXPECT_TRUE(takeOutputCapture() == expected);
  // The capture starts afresh.
  outWrite("next");
  EXPECT_EQ(takeOutputCapture(), "next");
}

TEST(Output, ARedirectedThreadWritesIntoItsBufferOnly) {
  startFresh();
  outWrite("(file ");
  std::string part = "kept ";
  std::string other;
  redirectThreadOutput(&part);
  outWrite("a");
  outChar('b');
  outReal(2.5f);
  outChar(' ');
  outRealPair(1.0f, -0.25f);
  // Another thread's buffer is its own.
  std::thread([&other] {
    redirectThreadOutput(&other);
    outWrite("other ");
    outRealPair(3.0f, 4.0f);
    redirectThreadOutput(nullptr);
  }).join();
  std::string many(300000, 'm');
  outWrite(many);
  redirectThreadOutput(nullptr);
  EXPECT_TRUE(part == "kept ab2.5 1 -0.25" + many);
  EXPECT_EQ(other, "other 3 4");
  outWrite("end)");
  EXPECT_EQ(takeOutputCapture(), "(file end)");
}

TEST(Output, ADetourTakesTheTextUntilItStops) {
  startFresh();
  outWrite("before ");
  std::string text;
  startOutputDetour(&text);
  outWrite("padstack ");
  outRealPair(1.5f, 2.0f);
  outChar(')');
  stopOutputDetour();
  outReal(7.0f);
  EXPECT_EQ(text, "padstack 1.5 2)");
  EXPECT_EQ(takeOutputCapture(), "before 7");
}

TEST(Output, NothingFollowsANumberThatIsNotFinite) {
  for (int form = 0; form < 3; ++form) {
    startFresh();
    outWrite("(path ");
    outReal(1.0f);
    outChar(' ');
    if (form == 0) outReal(INFINITY);
    if (form == 1) outRealPair(2.0f, NAN);
    if (form == 2) outPrintf("%g", static_cast<double>(-INFINITY));
    outWrite(" 3)");
    outChar('\n');
    outRealPair(4.0f, 5.0f);
    EXPECT_TRUE(outputNonFinite()) << form;
    EXPECT_EQ(takeOutputCapture(), "(path 1 ") << form;
  }
}

}  // namespace

namespace {

class DesignFileReplacement : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  void TearDown() override { resetOutputStream(); }
  std::string path(const std::string& name) const { return folder.path(name); }
  unsigned modeOf(const std::string& name) const {
    struct stat info;
    if (stat(path(name).c_str(), &info) != 0) return 0;
    return static_cast<unsigned>(info.st_mode) & 07777u;
  }
  TempFolder folder;
};

TEST_F(DesignFileReplacement, AnExistingFileIsReplacedOnlyOnceTheNewOneIsComplete) {
  ASSERT_TRUE(folder.write("cpu.dsn", "old"));
  ASSERT_EQ(chmod(path("cpu.dsn").c_str(), 0604), 0);
  ASSERT_TRUE(openOutputFile(path("cpu.dsn").c_str()));
  outWrite("(PCB cpu.pcb\n");
  // While it is written, the new file stands beside the old one.
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
  ASSERT_EQ(folder.names().size(), 2u);
  EXPECT_EQ(folder.names()[0].rfind(".cpu.dsn.", 0), 0u) << folder.names()[0];
  EXPECT_TRUE(closeOutputFile());
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "(PCB cpu.pcb\n");
  // The permission bits writing in place would have left.
  EXPECT_EQ(modeOf("cpu.dsn"), 0604u);
}

TEST_F(DesignFileReplacement, ANewFileGetsTheBitsTheUmaskLeaves) {
  for (mode_t mask : {022u, 077u, 002u}) {
    mode_t old = umask(mask);
    std::string name = "new" + std::to_string(mask) + ".dsn";
    ASSERT_TRUE(openOutputFile(path(name).c_str()));
    outWrite("(PCB a.pcb\n)\n");
    EXPECT_TRUE(closeOutputFile());
    umask(old);
    EXPECT_EQ(modeOf(name), 0666u & ~mask) << name;
    EXPECT_EQ(folder.read(name), "(PCB a.pcb\n)\n");
  }
}

TEST_F(DesignFileReplacement, AnAbandonedFileLeavesTheNameAsItWas) {
  ASSERT_TRUE(folder.write("cpu.dsn", "old"));
  // Far more than one buffer, so part of it reaches the new file.
  std::string line(4096, 'x');
  line += '\n';
  for (const char* name : {"cpu.dsn", "absent.dsn"}) {
    ASSERT_TRUE(openOutputFile(path(name).c_str()));
    for (int i = 0; i < 300; ++i) outWrite(line);
    abandonOutputFile();
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
  // A fresh start removes an unfinished file as well.
  ASSERT_TRUE(openOutputFile(path("cpu.dsn").c_str()));
  outWrite("(PCB");
  resetOutputStream();
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
}

TEST_F(DesignFileReplacement, ALinkLeadsToTheFileThatIsReplaced) {
  ASSERT_TRUE(folder.write("target.dsn", "old"));
  ASSERT_EQ(mkdir(path("links").c_str(), 0755), 0);
  ASSERT_EQ(symlink("../target.dsn", path("links/out.dsn").c_str()), 0);
  ASSERT_EQ(symlink("made.dsn", path("dangling.dsn").c_str()), 0);
  for (const char* name : {"links/out.dsn", "dangling.dsn"}) {
    ASSERT_TRUE(openOutputFile(path(name).c_str()));
    outWrite(name);
    EXPECT_TRUE(closeOutputFile());
  }
  EXPECT_EQ(folder.read("target.dsn"), "links/out.dsn");
  EXPECT_EQ(folder.read("made.dsn"), "dangling.dsn");
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"dangling.dsn", "links", "made.dsn", "target.dsn"}));
  struct stat info;
  ASSERT_EQ(lstat(path("links/out.dsn").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(lstat(path("dangling.dsn").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(DesignFileReplacement, DevicesAreWrittenInPlace) {
  // A device cannot be replaced; nothing is made beside it.
  ASSERT_EQ(symlink("/dev/null", path("null.dsn").c_str()), 0);
  for (const char* name : {"/dev/null", "null.dsn"}) {
    std::string device = name[0] == '/' ? name : path(name);
    ASSERT_TRUE(openOutputFile(device.c_str())) << name;
    outWrite("(PCB a.pcb\n)\n");
    EXPECT_TRUE(closeOutputFile()) << name;
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"null.dsn"});
}

TEST_F(DesignFileReplacement, AFileThisProcessMayNotWriteIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write every file";
  ASSERT_TRUE(folder.write("cpu.dsn", "old"));
  ASSERT_EQ(chmod(path("cpu.dsn").c_str(), 0444), 0);
  EXPECT_FALSE(openOutputFile(path("cpu.dsn").c_str()));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
}

TEST_F(DesignFileReplacement, WhatCannotBeWrittenIsNotOpened) {
  ASSERT_EQ(mkdir(path("folder.dsn").c_str(), 0755), 0);
  ASSERT_EQ(symlink("loop.dsn", path("loop.dsn").c_str()), 0);
  for (const char* name : {"folder.dsn", "no-folder/cpu.dsn", "loop.dsn"}) {
    EXPECT_FALSE(openOutputFile(path(name).c_str())) << name;
  }
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"folder.dsn", "loop.dsn"}));
}

TEST_F(DesignFileReplacement, AFileWithOtherNamesIsWrittenIntoInPlace) {
  ASSERT_TRUE(folder.write("cpu.dsn", "old"));
  ASSERT_EQ(link(path("cpu.dsn").c_str(), path("other.dsn").c_str()), 0);
  ASSERT_EQ(chmod(path("cpu.dsn").c_str(), 0604), 0);
  ASSERT_TRUE(openOutputFile(path("cpu.dsn").c_str()));
  outWrite("(PCB cpu.pcb\n)\n");
  // Until it is complete, both names see the old text.
  EXPECT_EQ(folder.read("other.dsn"), "old");
  EXPECT_TRUE(closeOutputFile());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"cpu.dsn", "other.dsn"}));
  EXPECT_EQ(folder.read("cpu.dsn"), "(PCB cpu.pcb\n)\n");
  EXPECT_EQ(folder.read("other.dsn"), "(PCB cpu.pcb\n)\n");
  EXPECT_EQ(linkCount(path("cpu.dsn").c_str()), 2u);
  EXPECT_EQ(modeOf("cpu.dsn"), 0604u);
}

TEST_F(DesignFileReplacement, TheInputIsNeverOpenedAsTheDesignFile) {
  ASSERT_TRUE(folder.write("in.pcb", "ORVEX_ASCII"));
  ASSERT_EQ(symlink("in.pcb", path("out.dsn").c_str()), 0);
  const FileIdentity input = identityOf(path("in.pcb").c_str());
  for (const char* name : {"in.pcb", "out.dsn"}) {
    EXPECT_FALSE(openOutputFile(path(name).c_str(), input)) << name;
    EXPECT_TRUE(outputIsInput()) << name;
  }
  EXPECT_EQ(folder.read("in.pcb"), "ORVEX_ASCII");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.pcb", "out.dsn"}));
  ASSERT_TRUE(openOutputFile(path("new.dsn").c_str(), input));
  EXPECT_FALSE(outputIsInput());
  EXPECT_TRUE(closeOutputFile());
}

TEST_F(DesignFileReplacement, AnInterruptionStopsTheFileAndLeavesTheNameAsItWas) {
  ASSERT_TRUE(folder.write("cpu.dsn", "old"));
  std::string line(4096, 'x');
  line += '\n';
  ASSERT_TRUE(openOutputFile(path("cpu.dsn").c_str()));
  catchSignals();
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(interruptionSignal(), SIGTERM);
  // The next block written sees it.
  for (int i = 0; i < 300; ++i) outWrite(line);
  EXPECT_TRUE(outputFailed());
  EXPECT_FALSE(closeOutputFile());
  clearInterruption();
  releaseSignals();
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
}

TEST_F(DesignFileReplacement, AFolderThatRefusesANewFileIsNamed) {
  ASSERT_FALSE(openOutputFile(path("no-folder/cpu.dsn").c_str()));
  EXPECT_EQ(outputFailureReason(),
            "cannot create a file in " + path("no-folder/") + ": No such file or directory");
}

}  // namespace
