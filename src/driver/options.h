// The command line and the run sequence of the translator.
#ifndef ORVEX_DRIVER_OPTIONS_H_
#define ORVEX_DRIVER_OPTIONS_H_

#include <string>

struct RunNames {
  bool hasInput = false, hasOutput = false, hasLog = false;
  std::string inputName, outputName, logName;
};

// Parses the command line, opens the log file and prints the banner.
// 0 success, 1 failure (the message has been printed).
int parseOptions(int argc, const char* const* argv, RunNames* names);

// The whole run: options, names, reading, writing. Returns the exit status.
int runTranslator(int argc, const char* const* argv);

#endif  // ORVEX_DRIVER_OPTIONS_H_
