// The run sequence of korvanth2orvex: the routed copper of a router's
// session file written back into the ORVEX ASCII board it was routed from.
#ifndef ORVEX_ROUTEBACK_RUN_H_
#define ORVEX_ROUTEBACK_RUN_H_

// The usage text for --help, with its line ends.
const char* routeBackUsageText();

// The whole run: --help or --version; or the command line BOARD SESSION
// [-o OUTPUT] [-log LOGFILE], the names, reading the board and then the
// session, comparing their copper, and writing the routed board. Returns
// the exit status: 0 once the routed board is written completely, 1 after
// any failure, which leaves no routed board of its own (an earlier file of
// the output name stays as it was). The log is flushed and its file closed
// before it returns, as the translator's.
int runRouteBack(int argc, const char* const* argv);

#endif  // ORVEX_ROUTEBACK_RUN_H_
