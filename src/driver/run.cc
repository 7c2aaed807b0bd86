#include "driver/run.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "base/fastpaths.h"
#include "base/messages.h"
#include "base/platform.h"
#include "base/program.h"
#include "base/text.h"
#include "design/design.h"
#include "design/session.h"
#include "reader/input.h"
#include "reader/items.h"
#include "tokens/sources.h"
#include "writer/frame.h"
#include "writer/output.h"

namespace {

const char* const Program = "orvex2korvanth";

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

// The names as the log shows them.
std::string shownInput(const RunNames& names) {
  return isStandardStream(names.inputName) ? "standard input" : shownText(names.inputName);
}
std::string shownOutput(const RunNames& names) {
  return isStandardStream(names.outputName) ? "standard output" : shownText(names.outputName);
}

// The design file would overwrite the log.
bool logIsOnOutput(const RunNames& names) { return refuseLogOn(names, names.outputName, "output"); }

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
    if (refuseLogOn(*names, names->inputName, "input")) return 1;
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
  openLogFile(names, Program);

  logPrintf("#\n# ORVEX ASCII file %s \n", shownInput(*names).c_str());
  logWrite("# will be translated to KORVANTH Design File format.\n");
  logPrintf("# The KORVANTH design file will be named %s\n", shownOutput(*names).c_str());
  logPrintf("#\n# %llu bytes free.\n", static_cast<unsigned long long>(startMemory));

  *phase = Phase::Reading;
  clearReadFailure();
  FILE* standardInput = nullptr;
  if (isStandardStream(names->inputName)) {
    int error = 0;
    standardInput = openStandardInput(&error);
    if (standardInput == nullptr) {
      logMessage(MessageCode::CannotOpenFile, "standard input", errorText(error));
      return 1;
    }
  }
  const std::string readName =
      standardInput != nullptr ? std::string("standard input") : names->inputName;
  // The input as it was opened: the design file must not replace it, even
  // when its name was pointed at the input while the input was read.
  FileIdentity input;
  listSkippedItems(names->listSkipped);
  if (readInput(readName.c_str(), standardInput, &input) != 0) {
    // An interruption is the reason of the end, not a fault of the input.
    if (interruptionSignal() == 0) logReadingAborted(readName.c_str());
    return 1;
  }
  logSkippedItems();
  *phase = Phase::Writing;
  design().boardExtentOutline = names->boardExtent;
  if (writeDesignFile(names->inputName.c_str(), names->outputName.c_str(), input) != 0) return 1;

  logPrintf("# %llu bytes used.\n", static_cast<unsigned long long>(peakResidentMemory()));
  return 0;
}

}  // namespace

const char* usageText() {
  return "Usage: orvex2korvanth [INPUT] [-o OUTPUT] [-log LOGFILE] [--list-skipped] [-- INPUT]\n"
         "       orvex2korvanth --help | -h\n"
         "       orvex2korvanth --version\n"
         "\n"
         "Translates the ORVEX ASCII design INPUT into a KORVANTH design file.\n"
         "Without INPUT, its name is asked for on standard input; INPUT - reads\n"
         "the design from standard input.\n"
         "\n"
         "Options:\n"
         "  -o OUTPUT       the design file (default: INPUT with the extension dsn);\n"
         "                  - writes it to standard output, and the log to standard\n"
         "                  error unless -log names a file\n"
         "  -log LOGFILE    write the log into LOGFILE instead of standard output\n"
         "  --list-skipped  list in the log the kinds of items the reader skipped\n"
         "  --board-extent  when nothing is drawn on the board layer, take the\n"
         "                  rectangle around the board's contents as its outline\n"
         "  --              end of the options: the next word is INPUT, even when it\n"
         "                  begins with -\n"
         "  --help, -h      print this text and exit\n"
         "  --version       print the version and exit\n"
         "\n"
         "The log holds the progress, warning and error lines of the run, each\n"
         "beginning with \"#\". When reading fails, the line\n"
         "\"# ERROR: NAME:LINE: REASON.\" says where and why.\n"
         "\n"
         "Exit status: 0 after a complete translation, 1 after any failure.\n"
         "\n"
         "The manual page orvex2korvanth(1) describes every log line: man orvex2korvanth\n";
}

int startRun(int argc, const char* const* argv, RunNames* names) {
  static const char* const inputWhat[] = {"input"};
  // A design read from standard input goes to standard output, as a
  // filter's does; the default output is settled before the banner, which
  // must not go where the design file goes.
  return startProgramRun(argc, argv, 1, "#\n# ORVEX to Korvanth interface translator v2.1.\n",
                         inputWhat, names, "-");
}

int runTranslator(int argc, const char* const* argv) {
  if (int status = 0; answerConsoleRequest(argc, argv, Program, usageText(), &status)) {
    return status;
  }

  Phase phase = Phase::Starting;
  RunNames names;
  RunSteps steps;
  steps.sequence = [&] { return runSequence(argc, argv, &phase, &names); };
  steps.reportShortage = [&] {
    if (phase == Phase::Writing) {
      // No size to tell: the writer's containers ran out.
      logWrite("# ERROR: memory shortage while writing the design file.\n");
    } else {
      // The size of the failed request is not known here.
      logMessage(MessageCode::MemoryShortage, nullptr, nullptr, -1);
      if (phase == Phase::Reading) logReadingAborted(names.inputName.c_str());
    }
  };
  steps.abandonOutput = abandonOutputFile;
  // A refused run never created its log file: the lines held for it go to
  // standard output.
  steps.logInFile = [&] { return phase != Phase::Starting && logIsOpen(names); };
  steps.failure = [&] {
    std::string failure = "translation";
    if (names.hasInput) failure += " of " + shownInput(names);
    return failure + " failed";
  };
  return runProgram(Program, names, steps);
}

void resetAllState() {
  resetFastPaths();
  resetTokenReader();
  resetCurrentToken();
  resetDesign();
  resetSession();
  resetLogStream();
  clearReadFailure();
  resetOutputStream();
}
