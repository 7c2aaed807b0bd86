// The command line both programs share: the input names first, then "-o"
// with the output name and "-log" with the log name, each at most once.
#ifndef ORVEX_BASE_OPTIONS_H_
#define ORVEX_BASE_OPTIONS_H_

#include <string>
#include <vector>

#include "base/text.h"

// The names of a run. A name counts as given only with its flag set. The
// input name "-" is standard input, the output name "-" standard output.
struct RunNames {
  bool hasInput = false, hasOutput = false, hasLog = false;
  std::string inputName, outputName, logName;
  // The input names after the first, for a program that reads more than
  // one file, in the order given.
  std::vector<std::string> moreInputs;
  // --list-skipped: the log lists the kinds of items the reader skipped.
  bool listSkipped = false;
  // --board-extent: a board without outline takes the extent of its
  // contents as its outline.
  bool boardExtent = false;
};

// What is wrong with a command line. The log options are taken in a pass of
// their own before everything else, so that their errors are known before
// the log is opened; the other errors are found in the second pass.
enum class OptionError {
  None,
  LogNameMissing,  // "-log" is the last word
  LogGivenTwice,
  LogNameEmpty,
  OutputNameMissing,  // "-o" is the last word
  OutputGivenTwice,
  OutputNameEmpty,
  Unrecognized,  // any other word after the input name
};

struct CommandLine {
  RunNames names;
  OptionError logError = OptionError::None;    // from the first pass
  OptionError otherError = OptionError::None;  // from the second pass
  std::string unrecognized;                    // the word of an Unrecognized error
};

// What the first word asks for: "--help" or "-h" the usage text, "--version"
// the version; recognised as the first word only, whatever follows.
enum class Request { Translate, Help, Version };
Request requestOf(int argc, const char* const* argv);

// Parses argv (argv[0] is the program's own name) without printing anything.
// Up to `inputCount` leading words that do not begin with "-" (or are "-"
// alone) are the input names (the first in inputName, the others in
// moreInputs); the options follow them. The first error of the first pass
// stops the parsing (the second pass is not made); the first error of the
// second pass stops that pass. Names are filled as far as the parsing got,
// without their double quotes. "--" ends the options: the words after it
// are input names (as many as there is room for), even when they begin
// with "-".
CommandLine parseCommandLine(int argc, const char* const* argv, int inputCount = 1);

// The log line for an option error, with its line end; empty for None.
std::string optionErrorLine(OptionError error, const std::string& word);

#endif  // ORVEX_BASE_OPTIONS_H_
