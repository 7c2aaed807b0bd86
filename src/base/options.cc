/*
 * Turns the words of the command line into names, flags and at most one error, and words that
 * error as a log line, without printing anything itself. Leading input names are taken first; then
 * one pass over the remaining words looks for the log name alone and a second handles everything
 * else. The second pass runs only when the first found no error, so a caller can settle where the
 * log goes before it reports other mistakes.
 */
#include "base/options.h"

#include <cstring>

#include "base/messages.h"
#include "base/text.h"

namespace {

bool isWord(const char* argument, const char* word) { return std::strcmp(argument, word) == 0; }

}  // namespace

Request requestOf(int argc, const char* const* argv) {
  // A call without any word is no error here; it shows later as `hasInput` left false.
  if (argc < 2) return Request::Translate;
  if (isWord(argv[1], "--help") || isWord(argv[1], "-h")) return Request::Help;
  if (isWord(argv[1], "--version")) return Request::Version;
  return Request::Translate;
}

CommandLine parseCommandLine(int argc, const char* const* argv, int inputCount) {
  CommandLine line;
  RunNames& names = line.names;
  // Takes `word` as the next input name.
  auto takeInput = [&names](const char* word) {
    if (!names.hasInput) {
      names.inputName = unquoted(word);
      names.hasInput = true;
    } else {
      names.moreInputs.push_back(unquoted(word));
    }
  };
  // Since argv[0] is skipped, `first` is also the number of the name being looked at. With
  // `inputCount` 2, "a.pcb b.ses c.pcb" stops at 3 and leaves "c.pcb" to the second pass, which
  // refuses it.
  int first = 1;
  // "-" alone is a name: standard input.
  for (; first < argc && first <= inputCount && (argv[first][0] != '-' || isWord(argv[first], "-"));
       ++first) {
    takeInput(argv[first]);
  }

  // Pass one takes only the log file, so that every later line can go there.
  // It ends where the options end, at a "--" that is no value of "-o".
  for (int i = first; i < argc; ++i) {
    if (isWord(argv[i], "--") && (i == first || !isWord(argv[i - 1], "-o"))) break;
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
    // Tested after the quotes are gone, so a word of just two double quotes counts as empty.
    // `hasLog` is already set then, and a caller must look at `logError` before using the name.
    if (names.logName.empty()) {
      line.logError = OptionError::LogNameEmpty;
      return line;
    }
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
      if (names.outputName.empty()) {
        line.otherError = OptionError::OutputNameEmpty;
        return line;
      }
    } else if (isWord(argv[i], "-log")) {
      ++i;  // taken in pass one
    } else if (isWord(argv[i], "--list-skipped")) {
      names.listSkipped = true;
    } else if (isWord(argv[i], "--")) {
      // Every word after it is a name, as long as there is room for one.
      for (++i; i < argc; ++i) {
        // Counts the names from before the options too: with `inputCount` 2, "a.pcb -- -b.ses" has
        // one name and room for one more, and a further word is refused.
        const int given = (names.hasInput ? 1 : 0) + static_cast<int>(names.moreInputs.size());
        if (given >= inputCount) {
          line.otherError = OptionError::Unrecognized;
          line.unrecognized = argv[i];
          return line;
        }
        takeInput(argv[i]);
      }
      return line;
    } else if (isWord(argv[i], "--board-extent")) {
      names.boardExtent = true;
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
    case OptionError::LogNameEmpty:
      return "# ERROR: log file name must not be empty.\n";
    case OptionError::OutputNameMissing:
      return "# ERROR: output file name must follow -o option.\n";
    case OptionError::OutputGivenTwice:
      return "# ERROR: -o option specified more than once.\n";
    case OptionError::OutputNameEmpty:
      return "# ERROR: output file name must not be empty.\n";
    case OptionError::Unrecognized:
      // The word comes straight from the user, and a line feed in it would split the log line.
      return "# ERROR: unrecognized option " + shownText(word) + ".\n";
  }
  // Reached only by a value outside the enumeration.
  return {};
}
