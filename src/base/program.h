// What both programs do around their own work: the start of a run (command
// line, banner, a log file held until the names are settled), the log file
// that must be none of the run's other files, the console output of --help
// and --version, and the end of a run.
#ifndef ORVEX_BASE_PROGRAM_H_
#define ORVEX_BASE_PROGRAM_H_

#include <functional>
#include <string>

#include "base/options.h"

// Two names that stand for one file: the same text, or two texts that lead
// to the same existing file (./cpu.pcb and cpu.pcb, a link), or that would
// create one new file. Standard input and output ("-") are no named file.
bool sameFile(const std::string& a, const std::string& b);

// True when the run names a log file (a non-empty word after -log).
bool logIsOpen(const RunNames& names);

// When the log file would be the file `other` (the run's `what` file:
// "input", "output", "session"), prints "# ERROR: log file NAME is the same
// file as the WHAT file." and gives true.
bool refuseLogOn(const RunNames& names, const std::string& other, const char* what);

// Parses the command line (inputCount input names first, see
// parseCommandLine) and prints `banner`. Errors of the log options are
// printed on the console before anything else; when a log file is named,
// the log is held in memory from here on, since the file is created only
// once every name is settled and checked (openLogFile). A log file that is
// one of the input names given is refused at once: inputWhat[i] says what
// the i-th input is ("input", "session"). When the input is standard input
// ("-") and no -o is given, the output is `outputForStandardInput` (when
// given). When the output is standard output ("-"), the log goes to
// standard error unless it has a file. 0 success, 1 failure (the message
// has been printed).
int startProgramRun(int argc, const char* const* argv, int inputCount, const char* banner,
                    const char* const* inputWhat, RunNames* names,
                    const char* outputForStandardInput = nullptr);

// Creates the log file once every name is settled and checked, and writes
// the lines held so far into it. A log file that cannot be created leaves the
// log on standard output, and standard error says so (with the `program`
// name in front).
void openLogFile(RunNames* names, const char* program);

// The end of a run that only writes to standard output (--help,
// --version): 0, or 1 when standard output could not take it (standard
// error says so).
int finishConsoleOutput(const char* program);

// When the command line asks for --help or -h (`usage` on standard output)
// or --version ("PROGRAM VERSION"), answers it and gives true with the exit
// status in `status` (finishConsoleOutput); false for a run of the
// program's own work.
bool answerConsoleRequest(int argc, const char* const* argv, const char* program, const char* usage,
                          int* status);

// Ends a run with exit status `status`: when it failed, standard error says
// "PROGRAM: FAILURE" (`failure` such as "translation of in.pcb failed"),
// with "; see LOGFILE" when its log is in a file (`logInFile`). Then the log is
// flushed and its file closed; a log that could not be written completely
// is said on standard error and makes the status 1. Gives the exit status.
int finishRun(int status, const RunNames& names, bool logInFile, const char* program,
              const std::string& failure);

// The steps of a program's run around which runProgram() does the rest.
struct RunSteps {
  // The run itself (command line, names, reading, writing): its status.
  std::function<int()> sequence;
  // Reports a memory shortage in the words of the step it interrupted.
  std::function<void()> reportShortage;
  // Leaves no unfinished output file behind.
  std::function<void()> abandonOutput;
  // After the run: whether its log went to a file.
  std::function<bool()> logInFile;
  // After the run: what failed, such as "translation of in.pcb failed".
  std::function<std::string()> failure;
};

// Runs a program's run with the signals caught: a closed pipe or a file size
// limit fails a write instead of ending the run, and an interruption is
// noted for the run to stop where it looks. A memory shortage ends the run
// as a failure. After an interruption the unfinished output is abandoned and
// the log says why the run ends. Then finishRun(), and the run ends as the
// signal asked once its files are in order. Gives the exit status.
// REQUIRES: one run at a time in the process, on the thread that calls this
// (the log, the signals, the arena and the design are the process's).
int runProgram(const char* program, const RunNames& names, const RunSteps& steps);

#endif  // ORVEX_BASE_PROGRAM_H_
