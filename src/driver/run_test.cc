#include "driver/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "support/testing.h"

namespace {

const char* const Banner = "#\n# ORVEX to Korvanth interface translator v2.1.\n";

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The log without its memory figures, which differ from run to run.
std::string withoutMemoryFigures(const std::string& log) {
  std::istringstream lines(log);
  std::string line, kept;
  while (std::getline(lines, line)) {
    if (line.find("bytes free.") != std::string::npos ||
        line.find("bytes used.") != std::string::npos) {
      line = "# <memory>";
    }
    kept += line + "\n";
  }
  return kept;
}

// Every test runs in a fresh temporary directory, so that log files named on
// the command line land there; the log is captured.
class CommandLine : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvex-options-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    previous_ = here;
    std::free(here);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    startFresh();
  }
  void TearDown() override {
    closeLog();
    stopLogCapture();
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  int parse(std::vector<const char*> args, RunNames* names) {
    args.insert(args.begin(), "orvex2korvanth");
    return startRun(static_cast<int>(args.size()), args.data(), names);
  }
  int run(std::vector<const char*> args) {
    args.insert(args.begin(), "orvex2korvanth");
    return runTranslator(static_cast<int>(args.size()), args.data());
  }
  std::string dir_, previous_;
};

struct OptionCase {
  std::vector<const char*> args;
  int status;
  std::string log;  // what the log and the console showed, in order
  bool hasInput;
  const char* input;
  bool hasOutput;
  const char* output;
  bool hasLog;
  const char* logName;
};

TEST_F(CommandLine, GrammarAndMessages) {
  const std::string banner = Banner;
  const OptionCase cases[] = {
      {{}, 0, banner, false, "", false, "", false, ""},
      {{"in.pcb"}, 0, banner, true, "in.pcb", false, "", false, ""},
      {{"in.pcb", "-o", "out.dsn"}, 0, banner, true, "in.pcb", true, "out.dsn", false, ""},
      {{"\"my board.pcb\"", "-o", "\"out file.dsn\""},
       0,
       banner,
       true,
       "my board.pcb",
       true,
       "out file.dsn",
       false,
       ""},
      {{"-o", "out.dsn", "-log", "run.log"},
       0,
       banner,
       false,
       "",
       true,
       "out.dsn",
       true,
       "run.log"},
      {{"in.pcb", "-log", "\"quoted.log\""},
       0,
       banner,
       true,
       "in.pcb",
       false,
       "",
       true,
       "quoted.log"},
      // An empty log name opens no file; the log stays on standard output.
      {{"in.pcb", "-log", ""}, 0, banner, true, "in.pcb", false, "", true, ""},
      // The parsing creates no log file, so one that cannot be created is
      // still named here; the run finds out once the names are settled.
      {{"in.pcb", "-log", "no-such-folder/x.log"},
       0,
       banner,
       true,
       "in.pcb",
       false,
       "",
       true,
       "no-such-folder/x.log"},
      // The word after an option is its value, even when it looks like an option.
      {{"in.pcb", "-o", "-x"}, 0, banner, true, "in.pcb", true, "-x", false, ""},
      {{"a.pcb", "b.pcb"},
       1,
       banner + "# ERROR: unrecognized option b.pcb.\n",
       true,
       "a.pcb",
       false,
       "",
       false,
       ""},
      {{"-o", "out.dsn", "in.pcb"},
       1,
       banner + "# ERROR: unrecognized option in.pcb.\n",
       false,
       "",
       true,
       "out.dsn",
       false,
       ""},
      {{"in.pcb", "-O", "out.dsn"},
       1,
       banner + "# ERROR: unrecognized option -O.\n",
       true,
       "in.pcb",
       false,
       "",
       false,
       ""},
      {{"in.pcb", "-o"},
       1,
       banner + "# ERROR: output file name must follow -o option.\n",
       true,
       "in.pcb",
       false,
       "",
       false,
       ""},
      {{"in.pcb", "-o", "a.dsn", "-o", "b.dsn"},
       1,
       banner + "# ERROR: -o option specified more than once.\n",
       true,
       "in.pcb",
       true,
       "a.dsn",
       false,
       ""},
      // Pass one takes x.log as the log; pass two takes -log as the output
      // name and then stumbles over x.log.
      {{"in.pcb", "-o", "-log", "x.log"},
       1,
       banner + "# ERROR: unrecognized option x.log.\n",
       true,
       "in.pcb",
       true,
       "-log",
       true,
       "x.log"},
      // Log errors come before the banner: the log is not open yet.
      {{"in.pcb", "-log"},
       1,
       "# ERROR: log file name must follow -log option.\n",
       true,
       "in.pcb",
       false,
       "",
       false,
       ""},
      {{"in.pcb", "-log", "a.log", "-log", "b.log"},
       1,
       "# ERROR: -log option specified more than once.\n",
       true,
       "in.pcb",
       false,
       "",
       true,
       "a.log"},
      {{"in.pcb", "-x", "-log"},
       1,
       "# ERROR: log file name must follow -log option.\n",
       true,
       "in.pcb",
       false,
       "",
       false,
       ""},
      {{"in.pcb", "-log", "in.pcb"},
       1,
       "# ERROR: log file in.pcb is the same file as the input file.\n",
       true,
       "in.pcb",
       false,
       "",
       true,
       "in.pcb"},
  };
  for (const OptionCase& c : cases) {
    std::string line;
    for (const char* arg : c.args) line += std::string(" [") + arg + "]";
    SCOPED_TRACE(line);
    RunNames names;
    EXPECT_EQ(parse(c.args, &names), c.status);
    closeLog();
    EXPECT_EQ(takeLogCapture(), c.log);
    EXPECT_EQ(names.hasInput, c.hasInput);
    EXPECT_EQ(names.inputName, c.input);
    EXPECT_EQ(names.hasOutput, c.hasOutput);
    EXPECT_EQ(names.outputName, c.output);
    EXPECT_EQ(names.hasLog, c.hasLog);
    EXPECT_EQ(names.logName, c.logName);
  }
}

TEST_F(CommandLine, ARunRefusedForItsOptionsCreatesNoLogFile) {
  // The banner and the refusal were held for the log file; the file is never
  // created, so they go to standard output.
  EXPECT_EQ(run({"in.pcb", "-log", "run.log", "-q"}), 1);
  EXPECT_EQ(takeLogCapture(), std::string(Banner) + "# ERROR: unrecognized option -q.\n");
  struct stat info;
  EXPECT_NE(stat("run.log", &info), 0);
}

TEST_F(CommandLine, TheBannerHeldForTheLogFileIsWrittenIntoItFirst) {
  stopLogCapture();
  { std::ofstream("in.pcb") << "ORVEX_ASCII\n(asciiHeader (fileUnits furlong))\n"; }
  EXPECT_EQ(run({"in.pcb", "-log", "run.log"}), 1);
  std::string log = withoutMemoryFigures(readWhole("run.log"));
  EXPECT_EQ(log, std::string(Banner) +
                     "#\n# ORVEX ASCII file in.pcb \n"
                     "# will be translated to KORVANTH Design File format.\n"
                     "# The KORVANTH design file will be named in.dsn\n"
                     "#\n# <memory>\n"
                     "#\n# Reading input file in.pcb.\n"
                     "# Reading asciiHeader section.\n"
                     "# ERROR: in.pcb:2: unknown units \"furlong\".\n"
                     "# <memory>\n");
}

TEST_F(CommandLine, LogNamingTheInputThroughAnotherTextLeavesTheInputAlone) {
  { std::ofstream("cpu.pcb") << "ORVEX_ASCII\n"; }
  RunNames names;
  EXPECT_EQ(parse({"cpu.pcb", "-log", "./cpu.pcb"}, &names), 1);
  EXPECT_EQ(takeLogCapture(), "# ERROR: log file ./cpu.pcb is the same file as the input file.\n");
  EXPECT_EQ(readWhole("cpu.pcb"), "ORVEX_ASCII\n");
}

TEST_F(CommandLine, LogNamingTheInputThroughALinkIsRefused) {
  { std::ofstream("cpu.pcb") << "ORVEX_ASCII\n"; }
  ASSERT_EQ(symlink("cpu.pcb", "link.pcb"), 0);
  RunNames names;
  EXPECT_EQ(parse({"cpu.pcb", "-log", "link.pcb"}, &names), 1);
  EXPECT_EQ(takeLogCapture(), "# ERROR: log file link.pcb is the same file as the input file.\n");
  EXPECT_EQ(readWhole("cpu.pcb"), "ORVEX_ASCII\n");
}

struct SameNameCase {
  std::vector<const char*> args;
  std::string log;
};

TEST_F(CommandLine, InputAndOutputNamingOneFileAreRefused) {
  { std::ofstream("cpu.pcb") << "ORVEX_ASCII\n"; }
  ASSERT_EQ(symlink("cpu.pcb", "link.pcb"), 0);
  const std::string refusal =
      std::string(Banner) + "#\n# ERROR: Input and output files have same names.\n";
  const SameNameCase cases[] = {
      {{"cpu.pcb", "-o", "cpu.pcb"}, refusal},
      {{"cpu.pcb", "-o", "./cpu.pcb"}, refusal},
      {{"cpu.pcb", "-o", "link.pcb"}, refusal},
      {{"./cpu.pcb", "-o", "cpu.pcb"}, refusal},
      // Texts are compared exactly, so a file that does not exist yet is
      // refused under the same text only.
      {{"new.pcb", "-o", "new.pcb"}, refusal},
      // The derived name is checked too: cpu.dsn derives cpu.dsn itself.
      {{"cpu.dsn"}, refusal},
  };
  for (const SameNameCase& c : cases) {
    std::string line;
    for (const char* arg : c.args) line += std::string(" [") + arg + "]";
    SCOPED_TRACE(line);
    startFresh();
    EXPECT_EQ(run(c.args), 1);
    EXPECT_EQ(takeLogCapture(), c.log);
    EXPECT_EQ(readWhole("cpu.pcb"), "ORVEX_ASCII\n");
  }
}

TEST_F(CommandLine, LogNamingTheOutputIsRefusedOnceTheOutputIsKnown) {
  struct Case {
    std::vector<const char*> args;
    std::string log;
  } cases[] = {
      {{"in.pcb", "-o", "out.dsn", "-log", "out.dsn"},
       std::string(Banner) + "# ERROR: log file out.dsn is the same file as the output file.\n"},
      // The derived output name of in.pcb is in.dsn.
      {{"in.pcb", "-log", "./in.dsn"},
       std::string(Banner) + "# ERROR: log file ./in.dsn is the same file as the output file.\n"},
  };
  for (const Case& c : cases) {
    startFresh();
    EXPECT_EQ(run(c.args), 1);
    closeLog();
    EXPECT_EQ(takeLogCapture(), c.log);
  }
}

TEST_F(CommandLine, LogNamingTheOutputGivenWithDashOIsRefusedBeforeTheInputIsAskedFor) {
  // The output name is known from the command line, so the console is never
  // asked: nothing may be read, and no prompt may land in the file.
  ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
  EXPECT_EQ(run({"-o", "out.dsn", "-log", "out.dsn"}), 1);
  closeLog();
  EXPECT_EQ(
      takeLogCapture(),
      std::string(Banner) + "# ERROR: log file out.dsn is the same file as the output file.\n");
}

}  // namespace

namespace {

TEST_F(CommandLine, TwoRunsInOneProcessGiveIdenticalFilesAndLogs) {
  stopLogCapture();
  const std::string demo = std::string(ORVEX_SOURCE_DIR) + "/examples/demo.pcb";
  // A design that stops in the middle of a wrapped net list and of a line:
  // the token reader, the current token and the design are left half full.
  {
    std::ofstream("broken.pcb") << "ORVEX_ASCII\n(asciiHeader (fileUnits MIL))\n(netlist x\n"
                                   "(net \"A\" (node R1 1) (node R2";
  }

  ASSERT_EQ(run({demo.c_str(), "-o", "first.dsn", "-log", "first.log"}), 0);
  resetAllState();
  ASSERT_EQ(run({"broken.pcb", "-o", "broken.dsn", "-log", "broken.log"}), 1);
  resetAllState();
  ASSERT_EQ(run({demo.c_str(), "-o", "second.dsn", "-log", "second.log"}), 0);

  EXPECT_FALSE(readWhole("first.dsn").empty());
  EXPECT_EQ(readWhole("first.dsn"), readWhole("second.dsn"));
  std::string firstLog = withoutMemoryFigures(readWhole("first.log"));
  std::string secondLog = withoutMemoryFigures(readWhole("second.log"));
  // The logs name their own design files.
  size_t at = firstLog.find("first.dsn");
  while (at != std::string::npos) {
    firstLog.replace(at, 9, "second.dsn");
    at = firstLog.find("first.dsn", at + 10);
  }
  EXPECT_EQ(firstLog, secondLog);
}

}  // namespace
