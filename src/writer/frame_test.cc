/*
 * Runs the design file writer against real paths and compares what lands in the file and on the
 * log. Two tests go through writeDesignFile; the other two open the output themselves and write
 * through a DesignText bound to the output file, so that finishDesignFile is checked without the
 * sections before it. In those two the output is opened before the text is written and finished
 * last.
 */
#include "writer/frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/shapes.h"
#include "design/units.h"
#include "support/testing.h"
#include "writer/lists.h"
#include "writer/names.h"
#include "writer/output.h"
#include "writer/parser.h"

namespace {

class Frame : public testing::Test {
 protected:
  void SetUp() override { startFresh(); }
  void TearDown() override { stopLogCapture(); }
};

TEST_F(Frame, DesignFileThatCannotBeOpenedIsReported) {
  EXPECT_EQ(writeDesignFile("cpu.pcb", "/no-such-folder/cpu.dsn"), 1);
  EXPECT_EQ(takeLogCapture(),
            "\nUnable to write to file /no-such-folder/cpu.dsn (cannot create a file in "
            "/no-such-folder/: No such file or directory)\n");
}

TEST_F(Frame, DesignFileOnAFullDiskIsNotReportedComplete) {
  // Opening /dev/full succeeds and the parser section still returns 0, because the device fails on
  // writing, not on opening. The error has to surface in finishDesignFile, which hands the text
  // over and checks it.
  ASSERT_TRUE(openOutputFile("/dev/full"));
  DesignText out(testText().context(), DesignText::OutputFile);
  out.write("(PCB cpu.pcb\n");
  EXPECT_EQ(writeParserSection(out), 0);
  EXPECT_EQ(finishDesignFile(out, "/dev/full"), 1);
  EXPECT_EQ(takeLogCapture(),
            "# Writing parser section.\n\nUnable to write to file /dev/full (No space left on "
            "device)\n");
}

TEST_F(Frame, FinishedDesignFileEndsWithTheClosingLine) {
  char path[] = "/tmp/orvex-frame-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // mkstemp serves to reserve a unique name; openOutputFile then opens the file by that name.
  close(fd);
  ASSERT_TRUE(openOutputFile(path));
  DesignText out(testText().context(), DesignText::OutputFile);
  out.write("(PCB cpu.pcb\n");
  EXPECT_EQ(finishDesignFile(out, path), 0);
  EXPECT_EQ(takeLogCapture(), "");
  FILE* file = std::fopen(path, "rb");
  ASSERT_NE(file, nullptr);
  char text[64] = {};
  size_t got = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  EXPECT_EQ(std::string(text, got), "(PCB cpu.pcb\n)\n");
  std::remove(path);
}

TEST_F(Frame, TheInputNameFollowsTheNameRule) {
  design().designUnits = copyString("mil");
  pushShape(&design().outlinePieces,
            makeShape({.type = Path, .layer = 3, .points = {{0, 0}, {10, 0}}}));
  TempFolder folder;
  const std::string path = folder.path("out.dsn");
  EXPECT_EQ(writeDesignFile("my \"board\"\t(1).pcb", path.c_str()), 0);
  const std::string text = folder.read("out.dsn");
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "(PCB \"my 'board'_(1).pcb\"\n");
  const std::string log = takeLogCapture();
  // The log shows the tab of the given name as the two characters \t, while the design file gets _
  // in its place.
  EXPECT_NE(log.find("# Writing design file " + path +
                     ".\n# WARNING: the name \"my \"board\"\\t(1).pcb\" is written as \"my "
                     "'board'_(1).pcb\" in the design file (control characters become _, double "
                     "quotes ').\n# Writing parser section.\n"),
            std::string::npos)
      << log;
}

}  // namespace
