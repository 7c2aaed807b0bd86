#include "driver/run.h"

#include <cerrno>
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
// to the same existing file (./cpu.pcb and cpu.pcb, a link), or that would
// create one new file.
bool sameFile(const std::string& a, const std::string& b) {
  return a == b || sameExistingFile(a.c_str(), b.c_str()) || sameNewFile(a.c_str(), b.c_str());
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
    // The lines before belong above the prompt when the log is on the
    // console; a log held for its file stays held.
    flushLog();
    // The prompt is for the person at the console, wherever the log goes.
    consolePrintf("> Enter full name of the ORVEX ASCII file: ");
    if (!readConsoleLine(reply)) return false;
  }
  return true;
}

// The reason line and the abort line of a failed read. The abort line names
// the input as it was given when no source could be opened.
void reportReadingAborted(const RunNames& names) {
  const char* source = currentSourceName();
  if (source[0] == '\0') source = names.inputName.c_str();
  long line = static_cast<long>(currentLineNumber());
  logReadFailure(source, line);
  logMessage(16, source, nullptr, line);
}

// The end of a run that only writes to standard output (--help, --version).
int finishConsoleOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "orvex2korvanth: cannot write to standard output: %s\n", errorText(errno));
    return 1;
  }
  return 0;
}

bool logIsOpen(const RunNames& names) { return names.hasLog && !names.logName.empty(); }

void refuseLogOnInput(const RunNames& names) {
  logPrintf("# ERROR: log file %s is the same file as the input file.\n", names.logName.c_str());
}

// The design file would overwrite the log.
bool logIsOnOutput(const RunNames& names) {
  if (!logIsOpen(names) || !sameFile(names.logName, names.outputName)) return false;
  logPrintf("# ERROR: log file %s is the same file as the output file.\n", names.logName.c_str());
  return true;
}

// Creates the log file once every name is settled and checked, and writes
// the lines held so far into it. A log file that cannot be created leaves the
// log on standard output, and standard error says so.
void openLogFile(RunNames* names) {
  if (!logIsOpen(*names)) {
    setLogFile(nullptr);
    return;
  }
  FILE* file = std::fopen(names->logName.c_str(), "w");
  if (file == nullptr) {
    int error = errno;
    std::fprintf(stderr,
                 "orvex2korvanth: cannot create the log file %s (%s); the log goes to standard "
                 "output\n",
                 names->logName.c_str(), errorText(error));
    names->logName.clear();
    names->hasLog = false;
  }
  setLogFile(file);
}

// Where the run stands, so that a memory shortage is reported in the words
// of the step it interrupted.
enum class Phase { Starting, Reading, Writing };

int runSequence(int argc, const char* const* argv, Phase* phase, RunNames* names) {
  uint64_t startMemory = availableMemory();
  setLogFile(nullptr);

  if (startRun(argc, argv, names) != 0) return 1;
  if (!names->hasInput) {
    // An output name from the command line is known already: a log on it is
    // refused before the console is asked for anything.
    if (names->hasOutput && logIsOnOutput(*names)) return 1;
    std::string reply;
    if (!askInputName(&reply)) {
      logWrite("# ERROR: no input file name given.\n");
      return 1;
    }
    names->inputName = unquoted(reply.c_str());
    names->hasInput = true;
    if (logIsOpen(*names) && sameFile(names->logName, names->inputName)) {
      refuseLogOnInput(*names);
      return 1;
    }
  }

  if (!names->hasOutput) {
    std::string derived = names->inputName;
    setExtension(derived, "dsn");
    names->outputName = derived;
    names->hasOutput = true;
  }

  // Writing the design file over its own input would destroy the design.
  if (sameFile(names->inputName, names->outputName)) {
    logWrite("#\n# ERROR: Input and output files have same names.\n");
    return 1;
  }
  if (logIsOnOutput(*names)) return 1;
  openLogFile(names);

  logPrintf("#\n# ORVEX ASCII file %s \n", names->inputName.c_str());
  logWrite("# will be translated to KORVANTH Design File format.\n");
  logPrintf("# The KORVANTH design file will be named %s\n", names->outputName.c_str());
  logPrintf("#\n# %llu bytes free.\n", static_cast<unsigned long long>(startMemory));

  *phase = Phase::Reading;
  clearReadFailure();
  if (readInput(names->inputName.c_str()) != 0) {
    reportReadingAborted(*names);
    return 1;
  }
  *phase = Phase::Writing;
  if (writeDesignFile(names->inputName.c_str(), names->outputName.c_str()) != 0) return 1;

  logPrintf("# %llu bytes used.\n", static_cast<unsigned long long>(peakResidentMemory()));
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
  // The log file is created only once every name is settled; until then its
  // lines wait in memory.
  if (logIsOpen(*names)) holdLog();
  if (logIsOpen(*names) && names->hasInput && sameFile(names->logName, names->inputName)) {
    refuseLogOnInput(*names);
    return 1;
  }

  logWrite("#\n# ORVEX to Korvanth interface translator v2.1.\n");
  if (line.otherError != OptionError::None) {
    logWrite(optionErrorLine(line.otherError, line.unrecognized));
    return 1;
  }
  return 0;
}

int runTranslator(int argc, const char* const* argv) {
  switch (requestOf(argc, argv)) {
    case Request::Help:
      std::fputs(usageText(), stdout);
      return finishConsoleOutput();
    case Request::Version:
      std::printf("orvex2korvanth %s\n", ORVEX_VERSION);
      return finishConsoleOutput();
    case Request::Translate:
      break;
  }

  Phase phase = Phase::Starting;
  RunNames names;
  int status = 1;
  try {
    status = runSequence(argc, argv, &phase, &names);
  } catch (const std::bad_alloc&) {
    // The size of the failed request is not known here.
    logMessage(1, nullptr, nullptr, -1);
    if (phase == Phase::Reading) reportReadingAborted(names);
    abandonOutputFile();
    status = 1;
  }
  // A refused run never created its log file: the lines held for it go to
  // standard output.
  const bool logInFile = phase != Phase::Starting && logIsOpen(names);
  if (status != 0 && logInFile) {
    std::fprintf(stderr, "orvex2korvanth: translation of %s failed; see %s\n",
                 names.inputName.c_str(), names.logName.c_str());
  }
  if (int error = closeLog(); error != 0) {
    std::fprintf(stderr, "orvex2korvanth: cannot write the log to %s: %s\n",
                 logInFile ? names.logName.c_str() : "standard output", errorText(error));
    status = 1;
  }
  return status;
}

void resetAllState() {
  resetTokenReader();
  resetCurrentToken();
  resetDesign();
  resetLogStream();
  clearReadFailure();
  resetOutputStream();
  resetListState();
}
