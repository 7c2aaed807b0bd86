/*
 * Exercises the platform layer against the running system: apart from the fixed listings given to
 * the meminfo parser, the files, links, pipes, memory and signals are real ones. The file tests
 * set up a few files, call the functions and then look at the outcome another way, through a
 * second name, a plain stat or the bytes read back. The tests of replacing files share a fixture
 * that owns a TempFolder. The umask, the signal actions and the noted interruption belong to the
 * whole process, so a test that changes them has to put them back for those that follow.
 */
#include "base/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/testing.h"

namespace {

// The edge of saturation lies at 2^54 kB: 18014398509481983 is the largest quotient of the 64-bit
// maximum by 1024 and still multiplies to 2^64 - 1024, while one more kilobyte would wrap to 0 and
// gives the maximum instead. A listing without the key reads as 0, the same as a real figure of 0.
TEST(AvailableMemory, TakesMemAvailableInBytesInFull64Bits) {
  struct Case {
    const char* meminfo;
    uint64_t expected;
  } cases[] = {
      {"MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    2048 kB\n", 2097152u},
      {"MemAvailable: 0 kB\n", 0u},
      // Figures from 4 GiB up are kept whole.
      {"MemAvailable: 4194303 kB\n", 4294966272u},
      {"MemAvailable: 4194304 kB\n", 4294967296u},
      {"MemAvailable: 123456789012 kB\n", 126419751948288u},
      // Only a figure beyond 64 bits stops at the largest count.
      {"MemAvailable: 18014398509481983 kB\n", 18446744073709550592u},
      {"MemAvailable: 18014398509481984 kB\n", 18446744073709551615u},
      {"MemAvailable: 18446744073709551615 kB\n", 18446744073709551615u},
      {"MemTotal: 100 kB\nMemFree: 50 kB\n", 0u},
      {"", 0u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(availableMemoryIn(c.meminfo), c.expected) << c.meminfo;
  }
  EXPECT_EQ(availableMemoryIn(nullptr), 0u);
}

TEST(AvailableMemory, IsTheMachinesFigureAndPeakResidentMemoryGrowsWithUse) {
  // This machine has some memory available, and a process uses some.
  EXPECT_GT(availableMemory(), 0u);
  uint64_t before = peakResidentMemory();
  EXPECT_GT(before, 0u);
  // Touching 64 MiB raises the high-water mark by about that much.
  std::vector<char> block(64u << 20);
  for (size_t i = 0; i < block.size(); i += 4096) block[i] = static_cast<char>(i);
  // 48 MiB rather than 64 leaves 16 MiB of slack: the mark records the earlier peak, which may lie
  // above what was resident just before the block was allocated.
  EXPECT_GE(peakResidentMemory(), before + (48u << 20));
  // Each index written is a multiple of 4096, so its low byte, the value stored, is 0. Reading one
  // back keeps the block in use beyond the measurement.
  EXPECT_NE(block[4096], 1);
}

TEST(AllocateTable, GivesZeroedWritableMemoryOfEverySize) {
  // Below, at and above the size from which a table may get large pages.
  const size_t LargePage = size_t{2} << 20;
  // With large pages compiled in, sizes up to LargePage - 1 come from calloc and the rest from
  // mmap, rounded up to whole large pages: LargePage + 1 takes 4 MiB, and 3 * LargePage + 12345
  // takes 8 MiB. Size 0 is asked of calloc as 1 byte, which is why null means failure here too.
  for (size_t bytes : {size_t{0}, size_t{1}, size_t{4096}, LargePage - 1, LargePage, LargePage + 1,
                       3 * LargePage + 12345}) {
    auto* table = static_cast<unsigned char*>(allocateTable(bytes));
    ASSERT_NE(table, nullptr) << bytes;
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; ++i) nonZero += table[i] != 0;
    EXPECT_EQ(nonZero, 0u) << bytes;
    if (bytes > 0) {
      // Filling the block to its last byte also shows that trimming the spare ends of the mapping
      // left the table whole.
      std::memset(table, 0xab, bytes);
      EXPECT_EQ(table[bytes - 1], 0xab) << bytes;
    }
    // The size must be the one allocated with, because releaseTable chooses between munmap and
    // free by it alone.
    releaseTable(table, bytes);
  }
  releaseTable(nullptr, LargePage);
}

TEST(OpenFileForReading, GivesTheSystemsReasonAndRefusesADirectory) {
  int error = 0;
  EXPECT_EQ(openFileForReading("/no-such-folder/board.pcb", &error), nullptr);
  EXPECT_STREQ(errorText(error), "No such file or directory");
  EXPECT_EQ(openFileForReading("/tmp", &error), nullptr);
  EXPECT_STREQ(errorText(error), "Is a directory");
  FILE* file = openFileForReading("/proc/self/status", &error);
  ASSERT_NE(file, nullptr);
  // The EISDIR of the call before is gone, since each call sets *error to 0 first.
  EXPECT_EQ(error, 0);
  std::fclose(file);
}

TEST(SameExistingFile, TellsOneFileUnderTwoNamesFromTwoFiles) {
  char pattern[] = "/tmp/orvex-platform-XXXXXX";
  // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array and
  // is read only afterwards.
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
  // Even one and the same text does not count when stat finds no file behind it; that case belongs
  // to sameNewFile.
  EXPECT_FALSE(sameExistingFile((dir + "/absent.pcb").c_str(), (dir + "/absent.pcb").c_str()));
  EXPECT_FALSE(sameExistingFile(nullptr, a.c_str()));

  // Files that do not exist yet: one new file under two spellings.
  const std::string fresh = dir + "/new.dsn";
  EXPECT_TRUE(sameNewFile(fresh.c_str(), (dir + "/./new.dsn").c_str()));
  // substr(5) drops the "/tmp/", so the path leaves the folder and enters it again by its own
  // name. The texts differ, but the last names agree and both folders have the same device and
  // inode.
  EXPECT_TRUE(sameNewFile(fresh.c_str(), (dir + "/../" + dir.substr(5) + "/new.dsn").c_str()));
  EXPECT_FALSE(sameNewFile(fresh.c_str(), (dir + "/other.dsn").c_str()));
  EXPECT_FALSE(sameNewFile(fresh.c_str(), a.c_str()));  // one of them exists
  EXPECT_FALSE(sameNewFile(fresh.c_str(), "/no-such-folder/new.dsn"));
  EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace

namespace {

// googletest builds a new fixture object for each test, so each has a TempFolder of its own. The
// tests rely on it starting empty, as some compare names() with the full list they expect.
class ReplacingFiles : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder.path(name); }
  TempFolder folder;
};
// Links are joined as text and not tidied: chain.dsn leads to sub/up.dsn, whose "../a.dsn" is put
// after "sub/", giving "sub/../a.dsn". A dangling link ends at the name that does not exist, and
// the loop gives an empty name after 40 steps.
TEST_F(ReplacingFiles, FollowLinksLeadsToTheFileALinkPointsTo) {
  ASSERT_TRUE(folder.write("a.dsn", "a"));
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("../a.dsn", path("sub/up.dsn").c_str()), 0);
  ASSERT_EQ(symlink("sub/up.dsn", path("chain.dsn").c_str()), 0);
  ASSERT_EQ(symlink(path("a.dsn").c_str(), path("absolute.dsn").c_str()), 0);
  ASSERT_EQ(symlink("absent.dsn", path("dangling.dsn").c_str()), 0);
  ASSERT_EQ(symlink("loop2.dsn", path("loop1.dsn").c_str()), 0);
  ASSERT_EQ(symlink("loop1.dsn", path("loop2.dsn").c_str()), 0);
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {path("a.dsn"), path("a.dsn")},
      {path("absent.dsn"), path("absent.dsn")},
      // A relative link counts from its own folder.
      {path("sub/up.dsn"), path("sub/../a.dsn")},
      {path("chain.dsn"), path("sub/../a.dsn")},
      {path("absolute.dsn"), path("a.dsn")},
      {path("dangling.dsn"), path("absent.dsn")},
      {path("loop1.dsn"), ""},
      {"plain.dsn", "plain.dsn"},
  };
  for (const Case& c : cases) EXPECT_EQ(followLinks(c.name.c_str()), c.expected) << c.name;
  EXPECT_EQ(followLinks(nullptr), "");
}

// Where the standard streams lead depends on how the test is run (terminal, pipe or file), so
// their kinds are compared with what another name of the same stream gives. out.dsn is a link
// outside /proc; it counts as a descriptor because the chain behind it passes through the
// process's fd folder.
TEST_F(ReplacingFiles, FileKindsAndDescriptorNames) {
  ASSERT_TRUE(folder.write("a.dsn", "a"));
  ASSERT_EQ(symlink("a.dsn", path("link.dsn").c_str()), 0);
  ASSERT_EQ(symlink("/dev/stdout", path("out.dsn").c_str()), 0);
  struct Case {
    std::string name;
    FileKind kind;
    bool descriptor;
  } cases[] = {
      {path("a.dsn"), FileKind::Regular, false},
      {path("link.dsn"), FileKind::Regular, false},
      {path("absent.dsn"), FileKind::Absent, false},
      {folder.dir(), FileKind::Other, false},
      {"/dev/null", FileKind::Other, false},
      {"/dev/full", FileKind::Other, false},
      {"/dev/stdout", fileKind("/proc/self/fd/1"), true},
      {"/dev/fd/1", fileKind("/proc/self/fd/1"), true},
      {"/proc/self/fd/2", fileKind("/dev/stderr"), true},
      {path("out.dsn"), fileKind("/proc/self/fd/1"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileKind(c.name.c_str()), c.kind) << c.name;
    EXPECT_EQ(namesOpenDescriptor(c.name.c_str()), c.descriptor) << c.name;
  }
}

TEST_F(ReplacingFiles, PermissionBitsOfNewAndExistingFiles) {
  ASSERT_TRUE(folder.write("a.dsn", "a"));
  ASSERT_EQ(chmod(path("a.dsn").c_str(), 0604), 0);
  EXPECT_EQ(fileMode(path("a.dsn").c_str()), 0604u);
  EXPECT_EQ(fileMode(path("absent.dsn").c_str()), 0u);
  // For example, mask 027 leaves 0640 of 0666, and 077 leaves 0600. Setting the old mask back
  // returns the one in force, so a single call both checks and restores.
  for (mode_t mask : {022u, 077u, 0u, 027u}) {
    mode_t old = umask(mask);
    EXPECT_EQ(newFileMode(), 0666u & ~mask) << mask;
    // Reading the umask leaves it as it was.
    EXPECT_EQ(umask(old), mask);
  }
  EXPECT_TRUE(mayWriteFile(path("a.dsn").c_str()));
  EXPECT_FALSE(mayWriteFile(path("absent.dsn").c_str()));
}

TEST_F(ReplacingFiles, ANewFileBesideReplacesTheOldOneInOneStep) {
  ASSERT_TRUE(folder.write("board.dsn", "old"));
  std::string created;
  FILE* file = createFileBeside(path("board.dsn"), 0640, &created);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(created.rfind(path(".board.dsn."), 0), 0u) << created;
  EXPECT_EQ(fileMode(created.c_str()), 0640u);
  std::fputs("new", file);
  // Closing flushes the buffered text, so the new file is complete before it is renamed.
  EXPECT_EQ(std::fclose(file), 0);
  EXPECT_EQ(folder.names().size(), 2u);
  EXPECT_TRUE(replaceFile(created, path("board.dsn")));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"board.dsn"});
  EXPECT_EQ(folder.read("board.dsn"), "new");
  EXPECT_EQ(fileMode(path("board.dsn").c_str()), 0640u);

  EXPECT_EQ(createFileBeside(path("no-folder/board.dsn"), 0644, &created), nullptr);
  // The name from the earlier success is cleared on entry, so a failed call leaves no stale name
  // to remove.
  EXPECT_EQ(created, "");
  EXPECT_FALSE(replaceFile(path("absent"), path("board.dsn")));
  removeFile(path("board.dsn"));
  removeFile(path("board.dsn"));
  EXPECT_TRUE(folder.names().empty());
}

TEST_F(ReplacingFiles, IdentitiesTellOneFileFromAnother) {
  ASSERT_TRUE(folder.write("a.dsn", "a"));
  ASSERT_TRUE(folder.write("b.dsn", "b"));
  ASSERT_EQ(link(path("a.dsn").c_str(), path("hard.dsn").c_str()), 0);
  ASSERT_EQ(symlink("a.dsn", path("soft.dsn").c_str()), 0);
  const FileIdentity a = identityOf(path("a.dsn").c_str());
  EXPECT_TRUE(a.known);
  EXPECT_TRUE(sameIdentity(a, identityOf(path("hard.dsn").c_str())));
  EXPECT_TRUE(sameIdentity(a, identityOf(path("soft.dsn").c_str())));
  EXPECT_FALSE(sameIdentity(a, identityOf(path("b.dsn").c_str())));
  EXPECT_FALSE(identityOf(path("absent.dsn").c_str()).known);
  // Two empty identities agree in device and inode, both 0; only the known flag keeps them from
  // matching.
  EXPECT_FALSE(sameIdentity(FileIdentity{}, FileIdentity{}));
  FILE* open = std::fopen(path("soft.dsn").c_str(), "rb");
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(sameIdentity(a, identityOfOpenFile(open)));
  std::fclose(open);
  // The hard link counts as a second name, the symbolic link does not.
  EXPECT_EQ(linkCount(path("a.dsn").c_str()), 2u);
  EXPECT_EQ(linkCount(path("b.dsn").c_str()), 1u);
  EXPECT_EQ(linkCount(path("absent.dsn").c_str()), 0u);
}

// The copy shrinks the file from 29 bytes to 15, so the old tail must be cut off. Reading through
// the hard link shows that the same inode was rewritten; a rename would have left other.dsn with
// the earlier text.
TEST_F(ReplacingFiles, ACopyIntoAFileChangesItForEveryName) {
  ASSERT_TRUE(folder.write("new.dsn", "the new design\n"));
  ASSERT_TRUE(folder.write("old.dsn", "a much longer earlier design\n"));
  ASSERT_EQ(link(path("old.dsn").c_str(), path("other.dsn").c_str()), 0);
  bool started = false;
  EXPECT_EQ(copyIntoFile(path("new.dsn"), path("old.dsn"), &started), 0);
  EXPECT_TRUE(started);
  EXPECT_EQ(folder.read("other.dsn"), "the new design\n");
  EXPECT_EQ(copyIntoFile(path("absent.dsn"), path("old.dsn"), &started), ENOENT);
  EXPECT_FALSE(started);
  // The target is opened without being created, so a missing one is an error.
  EXPECT_EQ(copyIntoFile(path("new.dsn"), path("absent.dsn"), &started), ENOENT);
  EXPECT_FALSE(started);
  EXPECT_EQ(folder.read("old.dsn"), "the new design\n");
}

TEST_F(ReplacingFiles, AFileWrittenOutAsItGrowsHoldsAllItWasGiven) {
  std::string created;
  FILE* file = createFileBeside(path("new.dsn"), 0600, &created);
  ASSERT_NE(file, nullptr);
  const std::string block(3000, 'x');
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
    startWriteOut(file);
  }
  // startWriteOut does not flush the stdio buffer, so part of the 9000 bytes may still be there;
  // syncFile flushes before it syncs.
  EXPECT_EQ(syncFile(file), 0);
  std::fclose(file);
  std::string bytes;
  int error = 0;
  ASSERT_TRUE(readWholeFile(created.c_str(), &bytes, &error));
  EXPECT_EQ(bytes, block + block + block);
  // Nothing to write out: passed by.
  startWriteOut(nullptr);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  FILE* pipeEnd = fdopen(ends[1], "w");
  ASSERT_NE(pipeEnd, nullptr);
  startWriteOut(pipeEnd);
  std::fclose(pipeEnd);
  close(ends[0]);
}

TEST_F(ReplacingFiles, ANewFileTakesTheOwnerAndModeOfTheOneItReplaces) {
  ASSERT_TRUE(folder.write("old.dsn", "old"));
  ASSERT_EQ(chmod(path("old.dsn").c_str(), 0640), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path("old.dsn").c_str(), 65534, 65534), 0);
  }
  std::string created;
  FILE* file = createFileBeside(path("old.dsn"), 0600, &created);
  ASSERT_NE(file, nullptr);
  takeOwnerOf(file, path("old.dsn").c_str(), 0640);
  EXPECT_EQ(syncFile(file), 0);
  std::fclose(file);
  struct stat info;
  ASSERT_EQ(stat(created.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Only the superuser can give a file away; anyone else keeps it.
  if (geteuid() == 0) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  } else {
    EXPECT_EQ(info.st_uid, geteuid());
  }
  removeFile(created);
}

TEST(Signals, AnInterruptionIsNotedForTheRunToStop) {
  catchSignals();
  EXPECT_EQ(interruptionSignal(), 0);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ASSERT_EQ(raise(signal), 0);
    EXPECT_EQ(interruptionSignal(), signal);
    // Without this the next raise would count as a second interruption, and the handler would end
    // the test process.
    clearInterruption();
  }
  // The writer's signals are ignored: the write fails instead.
  ASSERT_EQ(raise(SIGPIPE), 0);
  ASSERT_EQ(raise(SIGXFSZ), 0);
  EXPECT_EQ(interruptionSignal(), 0);
  releaseSignals();
  struct sigaction now;
  ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
  // Holds only if SIGINT had its default action before catchSignals, since releaseSignals restores
  // what was saved.
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  EXPECT_EQ(signalName(SIGINT), "SIGINT");
  EXPECT_EQ(signalName(SIGTERM), "SIGTERM");
  EXPECT_EQ(signalName(SIGHUP), "SIGHUP");
}

TEST(Signals, TheRunEndsByTheSignalItWasInterruptedBy) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // EXPECT_EXIT runs the call in a child process. KilledBySignal wants a death by the signal
    // itself, so the fallback exit with status 128 plus the number (130 for SIGINT) would fail.
    EXPECT_EXIT(endBySignal(signal), testing::KilledBySignal(signal), "") << signal;
  }
}

}  // namespace
