#include "driver/run.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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
      // An empty name is refused (the log's errors before the banner).
      {{"in.pcb", "-log", ""},
       1,
       "# ERROR: log file name must not be empty.\n",
       true,
       "in.pcb",
       false,
       "",
       true,
       ""},
      {{"in.pcb", "-log", "\"\""},
       1,
       "# ERROR: log file name must not be empty.\n",
       true,
       "in.pcb",
       false,
       "",
       true,
       ""},
      {{"in.pcb", "-o", ""},
       1,
       banner + "# ERROR: output file name must not be empty.\n",
       true,
       "in.pcb",
       true,
       "",
       false,
       ""},
      // A quote inside a name is part of it.
      {{"in.pcb", "-o", "notes\"2024.dsn", "-log", "run\"1.log"},
       0,
       banner,
       true,
       "in.pcb",
       true,
       "notes\"2024.dsn",
       true,
       "run\"1.log"},
      // "-" is standard input as the input, standard output as the output.
      {{"-", "-o", "-"}, 0, banner, true, "-", true, "-", false, ""},
      // "--" ends the options: the word after it is the input, "-" or not.
      {{"--", "-in.pcb"}, 0, banner, true, "-in.pcb", false, "", false, ""},
      {{"-o", "out.dsn", "-log", "run.log", "--", "-"},
       0,
       banner,
       true,
       "-",
       true,
       "out.dsn",
       true,
       "run.log"},
      // After "--" the log option is a name, here one too many.
      {{"in.pcb", "--", "-log", "x.log"},
       1,
       banner + "# ERROR: unrecognized option -log.\n",
       true,
       "in.pcb",
       false,
       "",
       false,
       ""},
      // "--" as the value of -o is a name; the options go on after it.
      {{"in.pcb", "-o", "--", "-log", "x.log"},
       0,
       banner,
       true,
       "in.pcb",
       true,
       "--",
       true,
       "x.log"},
      {{"in.pcb", "--list-skipped", "-o", "out.dsn"},
       0,
       banner,
       true,
       "in.pcb",
       true,
       "out.dsn",
       false,
       ""},
      // A control byte of a word is spelled out in the refusal.
      {{"in.pcb", "-x\ny"},
       1,
       banner + "# ERROR: unrecognized option -x\\ny.\n",
       true,
       "in.pcb",
       false,
       "",
       false,
       ""},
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

namespace {

// The lines of a log, without their line ends.
std::vector<std::string> logLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Checks the end of a failed read: exactly one reason line, in the form
// "# ERROR: NAME:LINE: REASON.", just before the abort line, naming the same
// source and line. Returns the reason line, or "" when the check failed.
std::string reasonLineOf(const std::string& log) {
  std::vector<std::string> lines = logLines(log);
  const std::string abort = "# ERROR: reading of file ";
  size_t at = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(abort, 0) == 0) at = i;
  }
  if (at == lines.size() || at == 0) {
    ADD_FAILURE() << "no abort line, or nothing before it:\n" << log;
    return "";
  }
  const std::string& abortLine = lines[at];
  size_t nameEnd = abortLine.find(" aborted on line ");
  size_t numberEnd = abortLine.find('.', nameEnd + 17);
  const std::string name = abortLine.substr(abort.size(), nameEnd - abort.size());
  const std::string number = abortLine.substr(nameEnd + 17, numberEnd - nameEnd - 17);
  const std::string head = "# ERROR: " + name + ":" + number + ": ";
  const std::string& reason = lines[at - 1];
  int reasonLines = 0;
  for (const std::string& line : lines) {
    if (line.rfind("# ERROR: " + name + ":", 0) == 0) ++reasonLines;
  }
  EXPECT_EQ(reasonLines, 1) << log;
  bool wellFormed = reason.rfind(head, 0) == 0 && reason.size() > head.size() + 1 &&
                    reason.back() == '.' && reason[reason.size() - 2] != '.';
  EXPECT_TRUE(wellFormed) << "the line before the abort line is not its reason:\n" << log;
  return wellFormed ? reason : "";
}

class ReadFailures : public CommandLine {
 protected:
  // Translates `text` as case.pcb and returns the log.
  std::string translate(const std::string& text, int* status) {
    { std::ofstream("case.pcb", std::ios::binary) << text; }
    startFresh();
    *status = run({"case.pcb", "-o", "case.dsn"});
    return takeLogCapture();
  }
};

struct ReasonCase {
  const char* input;
  const char* reason;  // the expected reason line
};

const char* const Units = "ORVEX_ASCII\n(asciiHeader (fileUnits mil))\n";

// A library with pad style P, via style V and pattern PAT, and one instance
// R1 of it, so that the placements below can fail on one thing at a time.
std::string withLibrary(const std::string& rest) {
  return std::string(Units) +
         "(library L (padStyleDef \"P\") (viaStyleDef \"V\") (patternDef \"PAT\")\n"
         "  (compDef \"C\"))\n"
         "(netlist N (compInst \"R1\" (compRef \"C\") (originalName \"PAT\"))\n"
         "  (compInst \"R2\" (originalName \"PAT\")) (compInst \"R3\" (compRef \"C\")))\n" +
         rest;
}

TEST_F(ReadFailures, EachKindOfFailureGivesItsReason) {
  const std::string u = Units;
  const std::vector<std::pair<std::string, std::string>> cases = {
      // What was expected and what was found.
      {u + "(library L (patternDef \"P\"\n(layerContents (layerNumRef 10)\n"
           "(line (pt 0 0) (width nt))))))\n",
       "# ERROR: case.pcb:5: expected a number, found \"nt\"."},
      {u + "(library L (patternDef \"P\" (layerContents (line (width\n10)))))\n",
       "# ERROR: case.pcb:3: expected a number, found the end of the line."},
      {u + "(pcbDesign B\n(layerDef \"Top\" (layerNum x)))\n",
       "# ERROR: case.pcb:4: expected an integer, found \"x\"."},
      {u + "(pcbDesign B (layerDef \"Top\"\n(layerNum 1 2)))\n",
       "# ERROR: case.pcb:4: expected \")\", found \"2\"."},
      {u + "(library L\n(padStyleDef \"P\" (holeDiam 30) junk))\n",
       "# ERROR: case.pcb:4: expected \"(\" or \")\", found \"junk\"."},
      {u + "(library L\n(padStyleDef \"P\"\n",
       "# ERROR: case.pcb:5: expected \"(\" or \")\", found the end of the input."},
      {u + "(library L (textStyleDef \"T\" (font\n",
       "# ERROR: case.pcb:4: expected \")\", found the end of the input."},
      // Without a line end after the last line, the attempt to read past it
      // counts one more line.
      {u + "(library L (patternDef \"P\" (layerContents (line (width 10",
       "# ERROR: case.pcb:4: expected a unit or \")\", found the end of the input."},
      {u + "(library L (patternDef",
       "# ERROR: case.pcb:4: expected a word, found the end of the input."},
      {"ORVEX_ASCII junk\nmore junk\n",
       "# ERROR: case.pcb:3: expected \"(\", found the end of the input."},
      {"PCB\n(asciiHeader (fileUnits mil))\n",
       "# ERROR: case.pcb:1: expected \"ORVEX_ASCII\" or \"Marlindo_ASCII\", found \"PCB\"."},
      {"", "# ERROR: case.pcb:1: expected a word, found the end of the input."},
      {"ORVEX_ASCII\n(asciiHeader (fileUnits mil) x)\n",
       "# ERROR: case.pcb:2: expected \")\", found \"x\"."},
      {u + "(pcbDesign B (multiLayer\n(polyKeepOut x)))\n",
       "# ERROR: case.pcb:4: expected \"(\", found \"x\"."},
      {u + "(pcbDesign B (multiLayer (polyKeepOut\n(rect (pt 0 0)))))\n",
       "# ERROR: case.pcb:4: expected \"poly\" or \"pcbPoly\", found \"rect\"."},
      // A long token is cut.
      {u + "(pcbDesign B (layerDef \"Top\" (layerNum "
           "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij)))\n",
       "# ERROR: case.pcb:3: expected an integer, found "
       "\"abcdefghijabcdefghijabcdefghijabcdefghij...\"."},
      // Units.
      {"ORVEX_ASCII\n(asciiHeader\n(fileUnits furlong))\n",
       "# ERROR: case.pcb:3: unknown units \"furlong\"."},
      {"ORVEX_ASCII\n(library L (padStyleDef \"P\"\n(padShape (shapeWidth 10 mm))))\n",
       "# ERROR: case.pcb:3: the design units are not known (no fileUnits entry)."},
      {"ORVEX_ASCII\n(library L)\n",
       "# ERROR: case.pcb:3: the design units are not known (no fileUnits entry)."},
      // Lookups name what was looked up.
      {u + "(netlist N (net \"A\"))\n(pcbDesign B (layerDef \"GND\"\n(netNameRef \"VCC3\")))\n",
       "# ERROR: case.pcb:5: no net named \"VCC3\"."},
      {u + "(library L (patternDef \"PAT\" (multiLayer\n(pad (padNum 1) (padStyleRef "
           "\"P60\")))))\n",
       "# ERROR: case.pcb:4: no pad style named \"P60\"."},
      {withLibrary("(pcbDesign B (multiLayer\n(pattern (patternRef \"SO14_1\"))))\n"),
       "# ERROR: case.pcb:8: no pattern named \"SO14_1\"."},
      {u + "(netlist N\n(compInst \"U1\" (compRef \"DIP14\")))\n",
       "# ERROR: case.pcb:4: no component definition named \"DIP14\"."},
      {u + "(netlist N (net \"A\"\n(attr \"VIASTYLE\" \"V9\")))\n",
       "# ERROR: case.pcb:4: no via style named \"V9\"."},
      {withLibrary("(pcbDesign B (multiLayer\n(via (viaStyleRef \"V1\") (pt 0 0))))\n"),
       "# ERROR: case.pcb:8: no via style named \"V1\"."},
      {withLibrary("(pcbDesign B (multiLayer\n(pad (padStyleRef \"V\") (pt 0 0))))\n"),
       "# ERROR: case.pcb:8: no pad style named \"V\"."},
      {withLibrary("(pcbDesign B (multiLayer\n(pattern (patternRef \"PAT\") (refDesRef \"R9\")\n"
                   "(pt 0 0))))\n"),
       "# ERROR: case.pcb:9: no component instance named \"R9\"."},
      // Items that lack what they need.
      {withLibrary("(pcbDesign B (multiLayer\n(pattern (refDesRef \"R1\") (pt 0 0))))\n"),
       "# ERROR: case.pcb:8: placed pattern \"R1\" has no patternRef."},
      {withLibrary(
           "(pcbDesign B (multiLayer\n(pattern (refDesRef \"R1\") (patternRef \"PAT\"))))\n"),
       "# ERROR: case.pcb:8: placed pattern \"R1\" has no pt or point."},
      {withLibrary("(pcbDesign B (multiLayer\n(pattern (patternRef \"PAT\") (pt 0 0))))\n"),
       "# ERROR: case.pcb:8: a placed pattern without refDesRef."},
      {withLibrary("(pcbDesign B (multiLayer\n(pattern (refDesRef \"R2\") (patternRef \"PAT\")\n"
                   "(pt 0 0))))\n"),
       "# ERROR: case.pcb:9: component instance \"R2\" has no compRef."},
      {withLibrary("(pcbDesign B (multiLayer\n(pattern (refDesRef \"R3\") (patternRef \"PAT\")\n"
                   "(pt 0 0))))\n"),
       "# ERROR: case.pcb:9: component instance \"R3\" has no originalName."},
      {withLibrary("(pcbDesign B (multiLayer\n(via (pt 0 0))))\n"),
       "# ERROR: case.pcb:8: board via item has no viaStyleRef or padStyleRef."},
      {withLibrary("(pcbDesign B (multiLayer\n(pad (padStyleRef \"P\"))))\n"),
       "# ERROR: case.pcb:8: board pad item has no pt or point."},
      {u + "(library L (padStyleDef \"P\") (patternDef \"PAT\" (multiLayer\n"
           "(pad (padNum 3) (pt 0 0)))))\n",
       "# ERROR: case.pcb:4: pad 3 of pattern \"PAT\" has no padStyleRef."},
      {u + "(library L (padStyleDef \"P\") (patternDef \"PAT\" (multiLayer\n"
           "(pad (padNum 3) (padStyleRef \"P\")))))\n",
       "# ERROR: case.pcb:4: pad 3 of pattern \"PAT\" has no pt."},
      {u + "(library L (patternDef \"PAT\" (layerContents (layerNumRef 1)\n"
           "(planeObj (width 1)))))\n",
       "# ERROR: case.pcb:4: a pattern cannot hold a planeObj."},
      {u + "(library L (padStyleDef \"P\"\n(padShape (layerNumRef 1) (padShapeType Polygon))))\n",
       "# ERROR: case.pcb:4: a polygon pad shape without shapeOutline."},
      // A text that cannot be read is dropped and gives no reason; the
      // failure after it does.
      {u + "(library L (patternDef \"P\" (layerContents (layerNumRef 10)\n"
           "(text (pt 0 0) \"x\" (rotation bad))\n(line (width nt)))))\n",
       "# ERROR: case.pcb:5: expected a number, found \"nt\"."},
  };
  for (const auto& [input, reason] : cases) {
    SCOPED_TRACE(input);
    int status = 0;
    std::string log = translate(input, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(reasonLineOf(log), reason) << log;
  }
}

TEST_F(ReadFailures, OpenFailuresSayWhyAndNeedNoReasonLine) {
  ASSERT_EQ(mkdir("folder.pcb", 0755), 0);
  const std::string tail = "# ERROR: reading of file ";
  struct Case {
    const char* input;
    const char* reason;
  } cases[] = {
      {"absent.pcb", "No such file or directory"},
      {"folder.pcb", "Is a directory"},
      {"no-such-folder/x.pcb", "No such file or directory"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The superuser reads every file, so the case needs an ordinary user.
  { std::ofstream("locked.pcb") << "ORVEX_ASCII\n"; }
  ASSERT_EQ(chmod("locked.pcb", 0), 0);
  if (geteuid() != 0) all.push_back({"locked.pcb", "Permission denied"});
  for (const Case& c : all) {
    SCOPED_TRACE(c.input);
    startFresh();
    EXPECT_EQ(run({c.input, "-o", "x.dsn"}), 1);
    std::vector<std::string> lines = logLines(withoutMemoryFigures(takeLogCapture()));
    ASSERT_GE(lines.size(), 4u);
    const std::string name = c.input;
    const std::string reason = c.reason;
    EXPECT_EQ(lines[lines.size() - 4],
              "# ERROR: cannot open file " + name + " for read access (" + reason + ").");
    EXPECT_EQ(lines[lines.size() - 3], "#");
    EXPECT_EQ(lines[lines.size() - 2],
              "# ERROR: cannot open file " + name + " for input (" + reason + ").");
    // The abort line names the input as it was given.
    EXPECT_EQ(lines.back(), "# <memory>");
  }
  struct stat info;
  EXPECT_NE(stat("x.dsn", &info), 0);
}

// Every failed read the end-to-end designs know, and every prefix of the
// example cut at each byte, ends with one reason line just before the abort
// line.
TEST_F(ReadFailures, EveryFailedReadHasExactlyOneReasonLine) {
  std::vector<std::string> inputs;
  const std::string demo = readWhole(std::string(ORVEX_SOURCE_DIR) + "/examples/demo.pcb");
  ASSERT_FALSE(demo.empty());
  for (size_t cut = 0; cut < demo.size(); ++cut) inputs.push_back(demo.substr(0, cut));
  const std::string designs = std::string(ORVEX_SOURCE_DIR) + "/tests/designs/";
  for (const char* name : {"bad_units", "cut_in_group", "not_orvex", "unknown_comp_def",
                           "output_name_case", "prompt", "log_unopenable"}) {
    inputs.push_back(readWhole(designs + name + ".pcb"));
  }
  int failed = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    int status = 0;
    std::string log = translate(inputs[i], &status);
    // Prefixes that end between sections are read completely and fail in
    // the writer for want of an outline.
    if (status == 0 || log.find("# Writing design file") != std::string::npos) continue;
    ++failed;
    SCOPED_TRACE("input " + std::to_string(i) + ":\n" + inputs[i]);
    if (log.find("aborted on line") == std::string::npos) {
      ADD_FAILURE() << "a failed run without an abort line:\n" << log;
      continue;
    }
    EXPECT_NE(reasonLineOf(log), "");
    if (HasFailure()) break;
  }
  EXPECT_GT(failed, 3000);
}

}  // namespace

namespace {

// Every entry of the current folder with its bytes (a link with its target).
std::map<std::string, std::string> folderSnapshot() {
  std::map<std::string, std::string> files;
  DIR* dir = opendir(".");
  if (dir == nullptr) return files;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (lstat(name.c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      char target[256] = {};
      ssize_t length = readlink(name.c_str(), target, sizeof target - 1);
      files[name] = "link to " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
    } else {
      files[name] = readWhole(name);
    }
  }
  closedir(dir);
  return files;
}

struct RefusedCase {
  const char* what;
  std::vector<const char*> args;
  const char* reply;  // standard input for the prompt, or null for none
  std::string log;    // what the refused run printed (on standard output)
};

TEST_F(CommandLine, ARefusedRunLeavesEveryFileAsItWas) {
  const std::string banner = Banner;
  const RefusedCase cases[] = {
      {"the prompt names the log file as the input",
       {"-log", "cpu.pcb"},
       "cpu.pcb\n",
       banner + "> Enter full name of the ORVEX ASCII file: "
                "# ERROR: log file cpu.pcb is the same file as the input file.\n"},
      {"the prompt names the log file through a link",
       {"-log", "link.pcb"},
       "cpu.pcb\n",
       banner + "> Enter full name of the ORVEX ASCII file: "
                "# ERROR: log file link.pcb is the same file as the input file.\n"},
      {"standard input ends at the prompt",
       {"-log", "old.log"},
       "",
       banner + "> Enter full name of the ORVEX ASCII file: # ERROR: no input file name given.\n"},
      {"the log names the existing output through a link",
       {"cpu.pcb", "-o", "cpu.dsn", "-log", "dsnlink.dsn"},
       nullptr,
       banner + "# ERROR: log file dsnlink.dsn is the same file as the output file.\n"},
      {"the log names the derived output through another spelling",
       {"cpu.pcb", "-log", "./cpu.dsn"},
       nullptr,
       banner + "# ERROR: log file ./cpu.dsn is the same file as the output file.\n"},
      {"the log names the input through a hard link",
       {"cpu.pcb", "-log", "hard.pcb"},
       nullptr,
       "# ERROR: log file hard.pcb is the same file as the input file.\n"},
      {"an unknown option",
       {"cpu.pcb", "-log", "old.log", "-q"},
       nullptr,
       banner + "# ERROR: unrecognized option -q.\n"},
      {"input and output are one file",
       {"cpu.pcb", "-o", "link.pcb", "-log", "old.log"},
       nullptr,
       banner + "#\n# ERROR: Input and output files have same names.\n"},
      {"a second -o",
       {"cpu.pcb", "-log", "old.log", "-o", "a.dsn", "-o", "b.dsn"},
       nullptr,
       banner + "# ERROR: -o option specified more than once.\n"},
  };
  { std::ofstream("cpu.pcb") << "ORVEX_ASCII\n(asciiHeader (fileUnits mil))\n"; }
  { std::ofstream("cpu.dsn") << "(PCB an earlier design\n)\n"; }
  { std::ofstream("old.log") << "# an earlier log\n"; }
  ASSERT_EQ(symlink("cpu.pcb", "link.pcb"), 0);
  ASSERT_EQ(symlink("cpu.dsn", "dsnlink.dsn"), 0);
  ASSERT_EQ(link("cpu.pcb", "hard.pcb"), 0);
  const std::map<std::string, std::string> before = folderSnapshot();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reply = dir_ + ".reply";
    { std::ofstream(reply) << (c.reply != nullptr ? c.reply : ""); }
    ASSERT_NE(std::freopen(reply.c_str(), "r", stdin), nullptr);
    startFresh();
    EXPECT_EQ(run(c.args), 1);
    EXPECT_EQ(takeLogCapture(), c.log);
    EXPECT_TRUE(folderSnapshot() == before);
  }
  std::remove((dir_ + ".reply").c_str());
}

}  // namespace
