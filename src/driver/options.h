// The command line and the run sequence of the translator.
#ifndef ORVEX_DRIVER_OPTIONS_H_
#define ORVEX_DRIVER_OPTIONS_H_

#include <string>

// The three names of a run. A name counts as given only with its flag set;
// "-log" with an empty word gives an empty log name that opens no file.
struct RunNames {
  bool hasInput = false, hasOutput = false, hasLog = false;
  std::string inputName, outputName, logName;
};

// Parses the command line (argv[0] is the program's own name), opens the log
// file and prints the banner. 0 success, 1 failure (the message has been
// printed). Refuses a log file that is the input file before opening it.
int parseOptions(int argc, const char* const* argv, RunNames* names);

// Closes the log file of the run, if one was opened. Registered with atexit.
void closeLogAtExit();

// The whole run: options, names, reading, writing. Returns the exit status.
int runTranslator(int argc, const char* const* argv);

#endif  // ORVEX_DRIVER_OPTIONS_H_
