/*
 * Wraps a program's own work in a common start and end. runProgram() catches the signals, runs the
 * caller's sequence, undoes the output after a memory shortage or an interrupted failure, and
 * passes the status through finishRun(). startProgramRun() fills the RunNames that the other
 * functions read, and has the log held when it names a file. openLogFile() must therefore come
 * after it, once the remaining names have been checked with refuseLogOn().
 */
#include "base/program.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "base/messages.h"
#include "base/platform.h"
#include "base/text.h"

bool sameFile(const std::string& a, const std::string& b) {
  // Standard input and output are no named file.
  if (isStandardStream(a) || isStandardStream(b)) return false;
  // Ordered so that equal texts are settled without asking the platform. The last test covers two
  // spellings of a file that does not exist yet.
  return a == b || sameExistingFile(a.c_str(), b.c_str()) || sameNewFile(a.c_str(), b.c_str());
}

bool logIsOpen(const RunNames& names) { return names.hasLog && !names.logName.empty(); }

bool refuseLogOn(const RunNames& names, const std::string& other, const char* what) {
  if (!logIsOpen(names) || !sameFile(names.logName, other)) return false;
  logPrintf("# ERROR: log file %s is the same file as the %s file.\n",
            shownText(names.logName).c_str(), what);
  return true;
}

int startProgramRun(int argc, const char* const* argv, int inputCount, const char* banner,
                    const char* const* inputWhat, RunNames* names,
                    const char* outputForStandardInput) {
  CommandLine line = parseCommandLine(argc, argv, inputCount);
  *names = line.names;
  // Returns before holdLog(), so no line is left waiting for a log file whose option was wrong.
  if (line.logError != OptionError::None) {
    consolePrintf("%s", optionErrorLine(line.logError, line.unrecognized).c_str());
    return 1;
  }
  // Settled before the test below, so that a default output of "-" also moves the log to standard
  // error.
  if (outputForStandardInput != nullptr && names->hasInput && !names->hasOutput &&
      isStandardStream(names->inputName)) {
    names->outputName = outputForStandardInput;
    names->hasOutput = true;
  }
  // Standard output holds the output file alone: the log goes to standard
  // error unless it has a file.
  if (names->hasOutput && isStandardStream(names->outputName) && !logIsOpen(*names)) {
    sendLogToStandardError();
  }
  // The log file is created only once every name is settled; until then its
  // lines wait in memory.
  if (logIsOpen(*names)) holdLog();
  if (names->hasInput && refuseLogOn(*names, names->inputName, inputWhat[0])) return 1;
  // Entry 0 of inputWhat belongs to inputName, so moreInputs[0] is described by inputWhat[1]. The
  // caller's array needs one entry more than moreInputs has.
  for (size_t i = 0; i < names->moreInputs.size(); ++i) {
    if (refuseLogOn(*names, names->moreInputs[i], inputWhat[i + 1])) return 1;
  }

  logWrite(banner);
  // Waits until the banner is written, so that in the log the error stands below it.
  if (line.otherError != OptionError::None) {
    logWrite(optionErrorLine(line.otherError, line.unrecognized));
    return 1;
  }
  return 0;
}

void openLogFile(RunNames* names, const char* program) {
  if (!logIsOpen(*names)) {
    setLogFile(nullptr);
    return;
  }
  FILE* file = std::fopen(names->logName.c_str(), "w");
  if (file == nullptr) {
    // Saved at once, since the calls that build the message may change errno.
    int error = errno;
    std::fprintf(stderr,
                 "%s: cannot create the log file %s (%s); the log goes to standard output\n",
                 program, shownText(names->logName).c_str(), errorText(error));
    // From here on logIsOpen() gives false, so a later refuseLogOn() does not compare names with a
    // log file that was never created.
    names->logName.clear();
    names->hasLog = false;
  }
  // After a failed open `file` is null here, the same call as for a run without a log name.
  setLogFile(file);
}

int finishConsoleOutput(const char* program) {
  // The flush brings out what is still buffered; ferror() also catches an earlier write that
  // failed, which a last flush that succeeds would not show.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, errorText(errno));
    return 1;
  }
  return 0;
}

bool answerConsoleRequest(int argc, const char* const* argv, const char* program, const char* usage,
                          int* status) {
  switch (requestOf(argc, argv)) {
    case Request::Help:
      std::fputs(usage, stdout);
      break;
    case Request::Version:
      std::printf("%s %s\n", program, ORVEX_VERSION);
      break;
    case Request::Translate:
      // `status` stays untouched here, so the caller may read it only after true.
      return false;
  }
  *status = finishConsoleOutput(program);
  return true;
}

int finishRun(int status, const RunNames& names, bool logInFile, const char* program,
              const std::string& failure) {
  // Whatever the log shows and wherever it goes, a failed run says so here.
  if (status != 0 && logInFile) {
    std::fprintf(stderr, "%s: %s; see %s\n", program, failure.c_str(),
                 shownText(names.logName).c_str());
  } else if (status != 0) {
    std::fprintf(stderr, "%s: %s\n", program, failure.c_str());
  }
  // Closing is where a log that could not be written shows up. Even a run that succeeded then
  // gives 1.
  if (int error = closeLog(); error != 0) {
    // Follows the choice startProgramRun() made for a log without a file, so that the message
    // names the right stream.
    const bool onError = names.hasOutput && isStandardStream(names.outputName);
    std::fprintf(stderr, "%s: cannot write the log to %s: %s\n", program,
                 logInFile ? shownText(names.logName).c_str()
                 : onError ? "standard error"
                           : "standard output",
                 errorText(error));
    status = 1;
  }
  return status;
}

int runProgram(const char* program, const RunNames& names, const RunSteps& steps) {
  int status = 1;
  catchSignals();
  try {
    status = steps.sequence();
  } catch (const std::bad_alloc&) {
    // Reported before the output is abandoned, while the step that ran short is still the current
    // one.
    steps.reportShortage();
    steps.abandonOutput();
    status = 1;
  }
  const int interruption = interruptionSignal();
  // A run that finished with status 0 keeps its output even if a signal came; the signal still
  // ends the process below. After a memory shortage abandonOutput() can be called a second time
  // here, so it must bear that.
  if (interruption != 0 && status != 0) {
    // Whatever the run had done is undone (no new file is left); the log
    // keeps every line it had, and says why it ends here.
    steps.abandonOutput();
    logPrintf("# ERROR: interrupted by signal %s.\n", signalName(interruption).c_str());
  }
  // logInFile() and failure() are asked only now, as their answers depend on how far the sequence
  // came. The interruption line above has to precede this call, which closes the log.
  status = finishRun(status, names, steps.logInFile(), program, steps.failure());
  releaseSignals();
  if (interruption != 0) endBySignal(interruption);
  return status;
}
