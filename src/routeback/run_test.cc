// Whole runs of korvanth2orvex in this process: every prefix of the demo's
// session ends with status 0 and a routed board, or status 1 with its
// reason in the log and no routed board; and the names of a run.
#include "routeback/run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/messages.h"
#include "driver/run.h"
#include "support/testing.h"

namespace {

class RouteBack : public testing::Test {
 protected:
  // Runs the program with `args`; with `log` given, the log (and the lines
  // for the console) are captured there instead of going where they go.
  int run(std::vector<std::string> args, std::string* log = nullptr) {
    resetAllState();
    if (log != nullptr) startLogCapture();
    std::vector<const char*> argv = {"korvanth2orvex"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const int status = runRouteBack(static_cast<int>(argv.size()), argv.data());
    if (log != nullptr) *log = takeLogCapture();
    resetAllState();
    return status;
  }

  TempFolder folder_;
};

TEST_F(RouteBack, EveryPrefixOfASessionEndsWithAReasonOrARoutedBoard) {
  const std::string board = readWholeText(std::string(ORVEX_SOURCE_DIR) + "/examples/demo.pcb");
  const std::string session =
      readWholeText(std::string(ORVEX_SOURCE_DIR) + "/examples/demo.session");
  ASSERT_TRUE(folder_.write("demo.pcb", board));
  const std::string routed = folder_.path("demo_routed.pcb");
  for (size_t size = 0; size <= session.size(); ++size) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(folder_.write("demo.session", session.substr(0, size)));
    std::remove(routed.c_str());
    const int status = run(
        {folder_.path("demo.pcb"), folder_.path("demo.session"), "-log", folder_.path("run.log")});
    const std::string log = folder_.read("run.log");
    if (status == 0) {
      EXPECT_NE(folder_.read("demo_routed.pcb"), "<absent>");
      EXPECT_NE(log.find("# The Korvanth to ORVEX translation is complete."), std::string::npos);
    } else {
      ASSERT_EQ(status, 1);
      EXPECT_EQ(folder_.read("demo_routed.pcb"), "<absent>");
      EXPECT_NE(log.find("# ERROR: "), std::string::npos) << log;
    }
    EXPECT_EQ(folder_.read("demo.pcb"), board);
  }
  // The whole session is written back; a session cut before its routes part
  // is complete has none.
  EXPECT_EQ(folder_.read("demo.session"), session);
  EXPECT_NE(folder_.read("demo_routed.pcb"), "<absent>");
}

TEST_F(RouteBack, TheNamesOfARun) {
  ASSERT_TRUE(folder_.write("b.pcb", "ORVEX_ASCII (asciiHeader (fileUnits mil))\n"));
  ASSERT_TRUE(folder_.write("s.ses", "(session s (routes (resolution mil 100)))\n"));
  const std::string board = folder_.path("b.pcb"), session = folder_.path("s.ses");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* line;  // a line the log holds
  } cases[] = {
      {{board, session}, 0, "# 0 wires and 0 vias added on 0 layers."},
      {{board}, 1, "# ERROR: the board and the session file must be named first"},
      {{board, board}, 1, "Input and session files have same names"},
      {{board, session, "-o", session}, 1, "Session and output files have same names"},
      {{board, session, "-o", board}, 1, "Input and output files have same names"},
      {{board, session, "-log", session}, 1, "is the same file as the session file"},
      {{"-", session}, 1, "standard input (-) is read once only"},
      {{"/dev/null", session}, 1, "the board /dev/null is no regular file: it is read twice."},
      {{board, "-", "-o", folder_.path("x.pcb")}, 1, "standard input (-) is read once only"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " [" + arg + "]";
    SCOPED_TRACE(line);
    std::string log;
    EXPECT_EQ(run(c.args, &log), c.status);
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
  }
  EXPECT_EQ(folder_.read("s.ses"), "(session s (routes (resolution mil 100)))\n");
}

}  // namespace
