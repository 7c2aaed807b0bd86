#include "driver/run.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "base/messages.h"
#include "base/platform.h"
#include "base/text.h"
#include "design/design.h"
#include "reader/input.h"
#include "reader/items.h"
#include "tokens/sources.h"
#include "writer/frame.h"
#include "writer/lists.h"
#include "writer/output.h"

namespace {

// A name as the user gave it, without the double quotes a shell may pass on.
std::string unquoted(const char* text) {
  std::string name = text;
  stripQuotes(name);
  return name;
}

// Two names that stand for one file: the same text, or two texts that lead
// to the same existing file (./cpu.pcb and cpu.pcb, a link).
bool sameFile(const std::string& a, const std::string& b) {
  return a == b || sameExistingFile(a.c_str(), b.c_str());
}

// Reads one line of standard input into `line`, without its line end. False
// when standard input has ended before anything was read.
bool readConsoleLine(std::string* line) {
  line->clear();
  int c = std::getchar();
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line->push_back(static_cast<char>(c));
    c = std::getchar();
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

// Asks on the console until a non-empty reply comes. False when standard
// input ends first.
bool askInputName(std::string* reply) {
  reply->clear();
  while (reply->empty()) {
    logWrite("> Enter full name of the ORVEX ASCII file: ");
    // The prompt must be seen before the program waits for the reply.
    flushLog();
    if (!readConsoleLine(reply)) return false;
  }
  return true;
}

bool logIsOpen(const RunNames& names) { return names.hasLog && !names.logName.empty(); }

void refuseLogOnInput(const RunNames& names) {
  consolePrintf("# ERROR: log file %s is the same file as the input file.\n",
                names.logName.c_str());
}

// The design file would overwrite the log; the banner is already in it.
bool logIsOnOutput(const RunNames& names) {
  if (!logIsOpen(names) || !sameFile(names.logName, names.outputName)) return false;
  consolePrintf("# ERROR: log file %s is the same file as the output file.\n",
                names.logName.c_str());
  return true;
}

// Where the run stands, so that a memory shortage is reported in the words
// of the step it interrupted.
enum class Phase { Starting, Reading, Writing };

int runSequence(int argc, const char* const* argv, Phase* phase) {
  uint32_t startMemory = availableMemory();
  setLogFile(nullptr);

  RunNames names;
  if (startRun(argc, argv, &names) != 0) return 1;
  if (!names.hasInput) {
    // An output name from the command line is known already: a log on it is
    // refused before the console is asked for anything.
    if (names.hasOutput && logIsOnOutput(names)) return 1;
    std::string reply;
    if (!askInputName(&reply)) {
      logWrite("# ERROR: no input file name given.\n");
      return 1;
    }
    names.inputName = unquoted(reply.c_str());
    names.hasInput = true;
    // The log file was opened before the name was asked for: reading it as
    // the design would read the translator's own lines.
    if (logIsOpen(names) && sameFile(names.logName, names.inputName)) {
      refuseLogOnInput(names);
      return 1;
    }
  }

  if (!names.hasOutput) {
    std::string derived = names.inputName;
    setExtension(derived, "dsn");
    names.outputName = derived;
    names.hasOutput = true;
  }

  // Writing the design file over its own input would destroy the design.
  if (sameFile(names.inputName, names.outputName)) {
    logWrite("#\n# ERROR: Input and output files have same names.\n");
    return 1;
  }
  if (logIsOnOutput(names)) return 1;

  logPrintf("#\n# ORVEX ASCII file %s \n", names.inputName.c_str());
  logWrite("# will be translated to KORVANTH Design File format.\n");
  logPrintf("# The KORVANTH design file will be named %s\n", names.outputName.c_str());
  logPrintf("#\n# %lu bytes free.\n", static_cast<unsigned long>(startMemory));

  *phase = Phase::Reading;
  if (readInput(names.inputName.c_str()) != 0) {
    logMessage(16, currentSourceName(), nullptr, static_cast<long>(currentLineNumber()));
    return 1;
  }
  *phase = Phase::Writing;
  if (writeDesignFile(names.inputName.c_str(), names.outputName.c_str()) != 0) return 1;

  uint32_t used = startMemory - availableMemory();
  logPrintf("# %lu bytes used.\n", static_cast<unsigned long>(used));
  return 0;
}

}  // namespace

int startRun(int argc, const char* const* argv, RunNames* names) {
  CommandLine line = parseCommandLine(argc, argv);
  *names = line.names;
  if (line.logError != OptionError::None) {
    consolePrintf("%s", optionErrorLine(line.logError, line.unrecognized).c_str());
    return 1;
  }

  // Opening the log truncates it: it must not be the design to be read.
  if (logIsOpen(*names) && names->hasInput && sameFile(names->logName, names->inputName)) {
    refuseLogOnInput(*names);
    return 1;
  }
  if (logIsOpen(*names)) {
    FILE* file = std::fopen(names->logName.c_str(), "wt");
    if (file != nullptr) {
      setLogFile(file);
    } else {
      names->logName.clear();
      names->hasLog = false;
    }
  }

  logWrite("#\n# ORVEX to Korvanth interface translator v2.1.\n");
  if (line.otherError != OptionError::None) {
    logWrite(optionErrorLine(line.otherError, line.unrecognized));
    return 1;
  }
  return 0;
}

int runTranslator(int argc, const char* const* argv) {
  Phase phase = Phase::Starting;
  int status = 1;
  try {
    status = runSequence(argc, argv, &phase);
  } catch (const std::bad_alloc&) {
    // The size of the failed request is not known here.
    logMessage(1, nullptr, nullptr, -1);
    if (phase == Phase::Reading) {
      logMessage(16, currentSourceName(), nullptr, static_cast<long>(currentLineNumber()));
    }
    abandonOutputFile();
    status = 1;
  }
  closeLog();
  return status;
}

void resetAllState() {
  resetTokenReader();
  resetCurrentToken();
  resetDesign();
  resetLogStream();
  resetOutputStream();
  resetListState();
}
