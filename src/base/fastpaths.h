// The switches of the fast paths. Each fast path of the reader and the writer
// is the general code's own first step, or a table of common forms that the
// general code applies, and asks its flag here at its one entry point: with a
// flag off the general code does all the work and gives the same design file,
// log and status. Tests and the fuzzer run the whole program both ways.
#ifndef ORVEX_BASE_FASTPATHS_H_
#define ORVEX_BASE_FASTPATHS_H_

struct FastPaths {
  // The numbers of the commonest form (a sign, up to nine digits, a point
  // and up to nine more) are read in one pass before the general
  // classification would look at them.
  bool numberTiers = true;
  // A board line, via or free pad written alone on its line in one of the
  // common forms (tokens/ahead.h) is matched on the bytes of its line before
  // the line is split, and the reader applies what it holds.
  bool commonForms = true;
  // The wiring section formats its items on worker threads, and the
  // writer files the vias for the pin contacts and takes the extents of
  // the wiring on threads too. With `wiringThreadCount` 0 a large section
  // gets one thread per core, at most eight; any other count is used as it
  // is for every section of more than one chunk of items.
  bool wiringThreads = true;
  unsigned wiringThreadCount = 0;
  // The design file is written out to storage as it grows (startWriteOut
  // every few megabytes), not all at the sync before it takes its name.
  bool earlyWriteOut = true;
};

// The switches of this process; read through fastPaths().
extern FastPaths processFastPaths;

// The switches of this process. REQUIRES: changed only between runs (a test
// or a tool sets them after resetAllState and before the run); any thread may
// read them during a run. Inline: the readers ask a switch for every number
// and line they read.
inline FastPaths& fastPaths() { return processFastPaths; }

// Every fast path on, the thread count left to the wiring section.
void resetFastPaths();

// Every fast path off: the general code alone.
void disableFastPaths();

// Each flag of FastPaths by the name of its field, for the tools and tests
// that switch fast paths one at a time; the list ends with a null name.
struct FastPathSwitch {
  const char* name;
  bool FastPaths::*flag;
};
extern const FastPathSwitch FastPathSwitches[];

#endif  // ORVEX_BASE_FASTPATHS_H_
