#include "base/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TwoInputCase {
  std::vector<const char*> args;  // after the program's name
  OptionError logError;
  OptionError otherError;
  std::vector<std::string> inputs;  // the input names taken, in order
  const char* output;               // null: none given
  const char* unrecognized;
};

// A program that reads two files takes both names first, then the options.
TEST(CommandLineOfTwoInputs, TakesBothNamesBeforeTheOptions) {
  const TwoInputCase cases[] = {
      {{}, OptionError::None, OptionError::None, {}, nullptr, ""},
      {{"board.pcb"}, OptionError::None, OptionError::None, {"board.pcb"}, nullptr, ""},
      {{"board.pcb", "\"my run.ses\""},
       OptionError::None,
       OptionError::None,
       {"board.pcb", "my run.ses"},
       nullptr,
       ""},
      {{"board.pcb", "run.ses", "-o", "out.pcb"},
       OptionError::None,
       OptionError::None,
       {"board.pcb", "run.ses"},
       "out.pcb",
       ""},
      // A third plain word is no input name.
      {{"a.pcb", "b.ses", "c.pcb"},
       OptionError::None,
       OptionError::Unrecognized,
       {"a.pcb", "b.ses"},
       nullptr,
       "c.pcb"},
      // An option ends the input names: a name after it is refused.
      {{"a.pcb", "-o", "out.pcb", "b.ses"},
       OptionError::None,
       OptionError::Unrecognized,
       {"a.pcb"},
       "out.pcb",
       "b.ses"},
      {{"a.pcb", "b.ses", "-log"},
       OptionError::LogNameMissing,
       OptionError::None,
       {"a.pcb", "b.ses"},
       nullptr,
       ""},
  };
  for (const TwoInputCase& c : cases) {
    std::vector<const char*> argv = {"program"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string line;
    for (const char* arg : c.args) line += std::string(" [") + arg + "]";
    SCOPED_TRACE(line);
    CommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data(), 2);
    EXPECT_EQ(parsed.logError, c.logError);
    EXPECT_EQ(parsed.otherError, c.otherError);
    std::vector<std::string> inputs;
    if (parsed.names.hasInput) inputs.push_back(parsed.names.inputName);
    inputs.insert(inputs.end(), parsed.names.moreInputs.begin(), parsed.names.moreInputs.end());
    EXPECT_EQ(inputs, c.inputs);
    EXPECT_EQ(parsed.names.hasOutput, c.output != nullptr);
    EXPECT_EQ(parsed.names.outputName, c.output != nullptr ? c.output : "");
    EXPECT_EQ(parsed.unrecognized, c.unrecognized);
  }
}

// With one input name, a second plain word is refused as before.
TEST(CommandLineOfOneInput, RefusesASecondName) {
  const char* argv[] = {"program", "a.pcb", "b.pcb"};
  CommandLine parsed = parseCommandLine(3, argv);
  EXPECT_EQ(parsed.otherError, OptionError::Unrecognized);
  EXPECT_EQ(parsed.unrecognized, "b.pcb");
  EXPECT_TRUE(parsed.names.moreInputs.empty());
}

// --board-extent is a flag anywhere among the options, given once or more;
// as the value of -o it is a name.
TEST(CommandLineOfOneInput, BoardExtentIsAFlag) {
  const struct {
    std::vector<const char*> args;
    bool boardExtent;
    OptionError otherError;
  } cases[] = {
      {{"a.pcb"}, false, OptionError::None},
      {{"a.pcb", "--board-extent"}, true, OptionError::None},
      {{"a.pcb", "-o", "a.dsn", "--board-extent", "-log", "a.log"}, true, OptionError::None},
      {{"a.pcb", "--board-extent", "--board-extent"}, true, OptionError::None},
      {{"a.pcb", "-o", "--board-extent"}, false, OptionError::None},
      {{"a.pcb", "--board-extents"}, false, OptionError::Unrecognized},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"program"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    CommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.names.boardExtent, c.boardExtent) << c.args.size();
    EXPECT_EQ(parsed.otherError, c.otherError) << c.args.size();
  }
}

}  // namespace
