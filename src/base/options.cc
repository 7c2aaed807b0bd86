#include "base/options.h"

#include <cstring>

#include "base/text.h"

namespace {

bool isWord(const char* argument, const char* word) { return std::strcmp(argument, word) == 0; }

}  // namespace

Request requestOf(int argc, const char* const* argv) {
  if (argc < 2) return Request::Translate;
  if (isWord(argv[1], "--help") || isWord(argv[1], "-h")) return Request::Help;
  if (isWord(argv[1], "--version")) return Request::Version;
  return Request::Translate;
}

CommandLine parseCommandLine(int argc, const char* const* argv, int inputCount) {
  CommandLine line;
  RunNames& names = line.names;
  int first = 1;
  for (; first < argc && first <= inputCount && argv[first][0] != '-'; ++first) {
    if (!names.hasInput) {
      names.inputName = unquoted(argv[first]);
      names.hasInput = true;
    } else {
      names.moreInputs.push_back(unquoted(argv[first]));
    }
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
