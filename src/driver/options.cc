/*
 * Turns the words of the command line into names, flags and at most one error per pass, and
 * supplies the usage and error texts without printing them. requestOf looks at the first word
 * alone. parseCommandLine takes an input name from that same place, then walks the remaining words
 * twice, first for the log and then for everything else. Its errors become log lines through
 * optionErrorLine.
 */
#include "driver/options.h"

#include <cstring>

#include "base/text.h"

namespace {

// The comparison is exact, so letter case matters and "-LOG" is not an option.
bool isWord(const char* argument, const char* word) { return std::strcmp(argument, word) == 0; }

// A name as the user gave it, without the double quotes a shell may pass on.
std::string unquoted(const char* text) {
  std::string name = text;
  stripQuotes(name);
  return name;
}

}  // namespace

Request requestOf(int argc, const char* const* argv) {
  // Without a first word argv[1] must not be examined as text, and the run goes on to ask for its
  // input name.
  if (argc < 2) return Request::Translate;
  if (isWord(argv[1], "--help") || isWord(argv[1], "-h")) return Request::Help;
  if (isWord(argv[1], "--version")) return Request::Version;
  return Request::Translate;
}

const char* usageText() {
  return "Usage: orvex2korvanth [INPUT] [-o OUTPUT] [-log LOGFILE]\n"
         "       orvex2korvanth --help | -h\n"
         "       orvex2korvanth --version\n"
         "\n"
         "Translates the ORVEX ASCII design INPUT into a KORVANTH design file.\n"
         "Without INPUT, its name is asked for on standard input.\n"
         "\n"
         "Options:\n"
         "  -o OUTPUT     the design file (default: INPUT with the extension dsn)\n"
         "  -log LOGFILE  write the log into LOGFILE instead of standard output\n"
         "  --help, -h    print this text and exit\n"
         "  --version     print the version and exit\n"
         "\n"
         "The log holds the progress, warning and error lines of the run, each\n"
         "beginning with \"#\". When reading fails, the line\n"
         "\"# ERROR: NAME:LINE: REASON.\" says where and why.\n"
         "\n"
         "Exit status: 0 after a complete translation, 1 after any failure.\n"
         "\n"
         "The manual page orvex2korvanth(1) describes every log line: man orvex2korvanth\n";
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  RunNames& names = line.names;
  int first = 1;
  // An input name is recognised only in first place and only without a leading "-". An empty word
  // passes this test too and counts as a given name.
  if (argc > 1 && argv[1][0] != '-') {
    names.inputName = unquoted(argv[1]);
    names.hasInput = true;
    first = 2;
  }

  // Pass one takes only the log file, so that every later line can go there.
  for (int i = first; i < argc; ++i) {
    // Other words are passed over without complaint here; the second pass judges them.
    if (!isWord(argv[i], "-log")) continue;
    ++i;
    // A missing name is tested before a repeat, so "-log a -log" gives LogNameMissing, and the
    // name a stays in the result.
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
      // The name must be skipped, or it would be judged as an option: in "-log -o" the word "-o"
      // is the log's name.
      ++i;  // taken in pass one
    } else {
      // A second input name ends here as well, since only the first word can be one. The word is
      // kept as given, with its quotes.
      line.otherError = OptionError::Unrecognized;
      line.unrecognized = argv[i];
      return line;
    }
  }
  return line;
}

// `word` is used for Unrecognized alone.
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
  // Reached only by a value outside the enumerators.
  return {};
}
