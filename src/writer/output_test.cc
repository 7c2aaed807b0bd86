/*
 * Checks the output file from opening to closing: that a failed write is remembered and reported,
 * and that a name gets its new text only once the file is complete. The first tests use a full
 * device and a plain temporary file; the others work in a folder of their own and look at its
 * names, texts and permission bits before and after. Text up to half a megabyte waits in a buffer,
 * so many tests write more than a megabyte to make it reach the file before the close. There is
 * one output stream for the whole process, so every test begins with a fresh start.
 */
#include "writer/output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "base/platform.h"
#include "support/testing.h"

namespace {

// /dev/full can be opened, but writing to it fails for lack of space. As a device it is written in
// place.
TEST(Output, AFullDiskIsRememberedUntilTheClose) {
  startFresh();
  ASSERT_TRUE(openOutputFile("/dev/full"));
  EXPECT_FALSE(outputFailed());
  // More than one buffer's worth, so the failure shows before the close.
  std::string line(4096, 'x');
  line += '\n';
  // 300 lines of 4097 bytes are 1229100 bytes, more than the buffer of 1048576. The 256th line no
  // longer fits, and making room for it brings the first real write.
  for (int i = 0; i < 300; ++i) writeOutputBytes(line);
  EXPECT_TRUE(outputFailed());
  // Text that comes after the failure must not hide it: the close still reports false.
  writeOutputBytes(")\n");
  EXPECT_FALSE(closeOutputFile());
}

// This text stays in the buffer until the close, so the close itself has to notice that it could
// not be written.
TEST(Output, AFullDiskShowsAtTheCloseOfASmallFile) {
  startFresh();
  ASSERT_TRUE(openOutputFile("/dev/full"));
  writeOutputBytes("(PCB a.pcb\n)\n");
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
  // Only the name is needed; openOutputFile() opens the file by itself.
  close(fd);
  ASSERT_TRUE(openOutputFile(path));
  writeOutputBytes("(PCB a.pcb\n");
  // Control bytes have to reach the file unchanged.
  writeOutputBytes(std::string("\x1f\x1e\n", 3));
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

}  // namespace

namespace {

class DesignFileReplacement : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  // Also runs when an ASSERT ends a test early, so no unfinished file stays open for the next
  // test.
  void TearDown() override { resetOutputStream(); }
  std::string path(const std::string& name) const { return folder.path(name); }
  // Gives the permission bits without the file type, or 0 when the file cannot be looked at.
  unsigned modeOf(const std::string& name) const {
    struct stat info;
    if (stat(path(name).c_str(), &info) != 0) return 0;
    return static_cast<unsigned>(info.st_mode) & 07777u;
  }
  TempFolder folder;
};

TEST_F(DesignFileReplacement, AnExistingFileIsReplacedOnlyOnceTheNewOneIsComplete) {
  ASSERT_TRUE(folder.write("cpu.dsn", "old"));
  // Bits that a new file would hardly get by default, so finding them again at the end shows that
  // they were carried over.
  ASSERT_EQ(chmod(path("cpu.dsn").c_str(), 0604), 0);
  ASSERT_TRUE(openOutputFile(path("cpu.dsn").c_str()));
  writeOutputBytes("(PCB cpu.pcb\n");
  // While it is written, the new file stands beside the old one.
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
  ASSERT_EQ(folder.names().size(), 2u);
  // rfind() with position 0 tests whether the name begins with this prefix.
  EXPECT_EQ(folder.names()[0].rfind(".cpu.dsn.", 0), 0u) << folder.names()[0];
  EXPECT_TRUE(closeOutputFile());
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "(PCB cpu.pcb\n");
  // The permission bits writing in place would have left.
  EXPECT_EQ(modeOf("cpu.dsn"), 0604u);
}

TEST_F(DesignFileReplacement, ANewFileGetsTheBitsTheUmaskLeaves) {
  // The bits expected are 0644, 0600 and 0664. The mask holds for the whole process and is
  // therefore put back once the file is closed.
  for (mode_t mask : {022u, 077u, 002u}) {
    mode_t old = umask(mask);
    std::string name = "new" + std::to_string(mask) + ".dsn";
    ASSERT_TRUE(openOutputFile(path(name).c_str()));
    writeOutputBytes("(PCB a.pcb\n)\n");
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
  // One name has a file and the other has none; after giving up, the first keeps its text and the
  // second still does not exist.
  for (const char* name : {"cpu.dsn", "absent.dsn"}) {
    ASSERT_TRUE(openOutputFile(path(name).c_str()));
    for (int i = 0; i < 300; ++i) writeOutputBytes(line);
    abandonOutputFile();
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
  // A fresh start removes an unfinished file as well.
  ASSERT_TRUE(openOutputFile(path("cpu.dsn").c_str()));
  // So little text is still in the buffer; the reset drops it and removes the new file.
  writeOutputBytes("(PCB");
  resetOutputStream();
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
}

TEST_F(DesignFileReplacement, ALinkLeadsToTheFileThatIsReplaced) {
  ASSERT_TRUE(folder.write("target.dsn", "old"));
  ASSERT_EQ(mkdir(path("links").c_str(), 0755), 0);
  // The target is relative to the folder of the link, not to the current one. The second link
  // leads to a file that does not exist yet and is to be made.
  ASSERT_EQ(symlink("../target.dsn", path("links/out.dsn").c_str()), 0);
  ASSERT_EQ(symlink("made.dsn", path("dangling.dsn").c_str()), 0);
  for (const char* name : {"links/out.dsn", "dangling.dsn"}) {
    ASSERT_TRUE(openOutputFile(path(name).c_str()));
    // Each file gets the name it was opened by as its text, which shows where the text went.
    writeOutputBytes(name);
    EXPECT_TRUE(closeOutputFile());
  }
  EXPECT_EQ(folder.read("target.dsn"), "links/out.dsn");
  EXPECT_EQ(folder.read("made.dsn"), "dangling.dsn");
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"dangling.dsn", "links", "made.dsn", "target.dsn"}));
  struct stat info;
  // lstat() looks at the link itself: it must still be a link and not have been replaced by the
  // file.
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
    writeOutputBytes("(PCB a.pcb\n)\n");
    EXPECT_TRUE(closeOutputFile()) << name;
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"null.dsn"});
}

// Renaming over a file needs write permission for its folder only, so the file's own bits have to
// be respected separately.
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
  // A link to itself never leads to a file.
  ASSERT_EQ(symlink("loop.dsn", path("loop.dsn").c_str()), 0);
  for (const char* name : {"folder.dsn", "no-folder/cpu.dsn", "loop.dsn"}) {
    EXPECT_FALSE(openOutputFile(path(name).c_str())) << name;
  }
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"folder.dsn", "loop.dsn"}));
}

// A rename would give only one of the two names the new text and part them. Here both must show it
// and still share one file, with a link count of 2.
TEST_F(DesignFileReplacement, AFileWithOtherNamesIsWrittenIntoInPlace) {
  ASSERT_TRUE(folder.write("cpu.dsn", "old"));
  ASSERT_EQ(link(path("cpu.dsn").c_str(), path("other.dsn").c_str()), 0);
  ASSERT_EQ(chmod(path("cpu.dsn").c_str(), 0604), 0);
  ASSERT_TRUE(openOutputFile(path("cpu.dsn").c_str()));
  writeOutputBytes("(PCB cpu.pcb\n)\n");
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
  // The input is recognised by the file a name leads to, so a link to it is refused as well.
  for (const char* name : {"in.pcb", "out.dsn"}) {
    EXPECT_FALSE(openOutputFile(path(name).c_str(), input)) << name;
    EXPECT_TRUE(outputIsInput()) << name;
  }
  EXPECT_EQ(folder.read("in.pcb"), "ORVEX_ASCII");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.pcb", "out.dsn"}));
  ASSERT_TRUE(openOutputFile(path("new.dsn").c_str(), input));
  // The refusal is not carried over to the next file opened.
  EXPECT_FALSE(outputIsInput());
  EXPECT_TRUE(closeOutputFile());
}

TEST_F(DesignFileReplacement, AnInterruptionStopsTheFileAndLeavesTheNameAsItWas) {
  ASSERT_TRUE(folder.write("cpu.dsn", "old"));
  std::string line(4096, 'x');
  line += '\n';
  ASSERT_TRUE(openOutputFile(path("cpu.dsn").c_str()));
  // The handlers must be in place before the signal is raised; by default SIGTERM would end the
  // test program.
  catchSignals();
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(interruptionSignal(), SIGTERM);
  // The next block written sees it.
  for (int i = 0; i < 300; ++i) writeOutputBytes(line);
  EXPECT_TRUE(outputFailed());
  EXPECT_FALSE(closeOutputFile());
  // The note of the signal belongs to the process; left in place, it would stop the files of later
  // tests too.
  clearInterruption();
  releaseSignals();
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cpu.dsn"});
  EXPECT_EQ(folder.read("cpu.dsn"), "old");
}

TEST_F(DesignFileReplacement, AFolderThatRefusesANewFileIsNamed) {
  ASSERT_FALSE(openOutputFile(path("no-folder/cpu.dsn").c_str()));
  // The reason names the folder, not the file, followed by the system's text for the error.
  EXPECT_EQ(outputFailureReason(),
            "cannot create a file in " + path("no-folder/") + ": No such file or directory");
}

}  // namespace
