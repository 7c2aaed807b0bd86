#include "driver/options.h"

#include <cstring>

#include "base/text.h"

namespace {

bool isWord(const char* argument, const char* word) { return std::strcmp(argument, word) == 0; }

// A name as the user gave it, without the double quotes a shell may pass on.
std::string unquoted(const char* text) {
  std::string name = text;
  stripQuotes(name);
  return name;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  RunNames& names = line.names;
  int first = 1;
  if (argc > 1 && argv[1][0] != '-') {
    names.inputName = unquoted(argv[1]);
    names.hasInput = true;
    first = 2;
  }

  // Pass one takes only the log file, so that every later line can go there.
  for (int i = first; i < argc; ++i) {
    if (!isWord(argv[i], "-log")) continue;
    ++i;
    if (i >= argc) {
      line.logError = OptionError::LogNameMissing;
      return line;
    }
    if (names.hasLog) {
      line.logError = OptionError::LogGivenTwice;
      return line;
    }
    names.logName = unquoted(argv[i]);
    names.hasLog = true;
  }

  for (int i = first; i < argc; ++i) {
    if (isWord(argv[i], "-o")) {
      ++i;
      if (i >= argc) {
        line.otherError = OptionError::OutputNameMissing;
        return line;
      }
      if (names.hasOutput) {
        line.otherError = OptionError::OutputGivenTwice;
        return line;
      }
      names.outputName = unquoted(argv[i]);
      names.hasOutput = true;
    } else if (isWord(argv[i], "-log")) {
      ++i;  // taken in pass one
    } else {
      line.otherError = OptionError::Unrecognized;
      line.unrecognized = argv[i];
      return line;
    }
  }
  return line;
}

std::string optionErrorLine(OptionError error, const std::string& word) {
  switch (error) {
    case OptionError::None:
      return {};
    case OptionError::LogNameMissing:
      return "# ERROR: log file name must follow -log option.\n";
    case OptionError::LogGivenTwice:
      return "# ERROR: -log option specified more than once.\n";
    case OptionError::OutputNameMissing:
      return "# ERROR: output file name must follow -o option.\n";
    case OptionError::OutputGivenTwice:
      return "# ERROR: -o option specified more than once.\n";
    case OptionError::Unrecognized:
      return "# ERROR: unrecognized option " + word + ".\n";
  }
  return {};
}
