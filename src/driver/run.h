// The run sequence of the translator: command line, log, names, reading and
// writing, and the one place where a memory shortage is caught.
#ifndef ORVEX_DRIVER_RUN_H_
#define ORVEX_DRIVER_RUN_H_

#include "base/options.h"

// The usage text for --help, with its line ends.
const char* usageText();

// Parses the command line and prints the banner. Errors of the log options
// are printed on the console before anything else; when a log file is named,
// the log is held in memory from here on, since the file is created only once
// the input and output names are settled and checked (a log file that is the
// input file is refused at once when the input is known). 0 success, 1
// failure (the message has been printed).
int startRun(int argc, const char* const* argv, RunNames* names);

// The whole run: --help or --version, or options, names, reading, writing.
// Returns the exit status. The log is flushed and its file closed before it
// returns; a refused run leaves every file as it was. Standard error tells of
// a failed run whose log is in a file, of a log file that cannot be created
// and of a log that could not be written completely (exit status 1).
int runTranslator(int argc, const char* const* argv);

// Starts every piece of process-wide state afresh: the fast-path switches
// (all on), the design database and its arena, the token reader and the
// current token, the session, the log stream and the output file. (What
// the writer knows of one design file lives in that writing's own
// WriterContext and texts.) Two runs in one process after this call behave
// as two runs of the program.
void resetAllState();

#endif  // ORVEX_DRIVER_RUN_H_
