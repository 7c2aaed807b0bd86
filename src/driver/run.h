// The run sequence of the translator: command line, log, names, reading and
// writing, and the one place where a memory shortage is caught.
#ifndef ORVEX_DRIVER_RUN_H_
#define ORVEX_DRIVER_RUN_H_

#include "driver/options.h"

// Parses the command line, opens the log file and prints the banner. Errors
// of the log options are printed on the console before anything else; a log
// file that is the input file is refused before it is opened (and so before
// it is truncated); a log file that cannot be created is dropped, and the log
// stays on standard output. 0 success, 1 failure (the message has been
// printed).
int startRun(int argc, const char* const* argv, RunNames* names);

// The whole run: options, names, reading, writing. Returns the exit status.
// The log is flushed and its file closed before it returns.
int runTranslator(int argc, const char* const* argv);

// Starts every piece of process-wide state afresh: the design database and
// its arena, the token reader and the current token, the log stream, the
// design file stream and the wrapped list. Two runs in one process after
// this call behave as two runs of the program.
void resetAllState();

#endif  // ORVEX_DRIVER_RUN_H_
