// A libFuzzer target: the whole translation, reading and writing, in this
// process, on arbitrary bytes. The bytes are written into a file of a private
// temporary folder and translated twice into a design file there with the
// log in a file beside it: with every fast path on, and with every fast path
// off (base/fastpaths.h). The two translations must end with the same status
// and write the same design file and log; every piece of state is started
// afresh for each of them. A design file written must be one a router can
// read (the well-formedness check of the tests), and no run may leave a
// file beside it (a temporary that did not take its name). Any failure
// aborts. Inputs of an odd length are translated with --board-extent.
#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fastpaths.h"
#include "design_check.h"
#include "driver/run.h"
#include "support/log_figures.h"
#include "work_files.h"

namespace {

using fuzz_files::contents;

// What one translation gave.
struct Outcome {
  int status;
  std::string design, log;
};

// The folder holds the input, the log and, after a complete run, the design
// file: nothing else.
void leftNothingBeside(const std::string& input, const std::string& output, const std::string& log,
                       int status) {
  const std::string& folder = fuzz_files::workFolder({});
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) std::abort();
  while (dirent* entry = readdir(dir)) {
    const std::string name = folder + "/" + entry->d_name;
    if (std::string(entry->d_name) == "." || std::string(entry->d_name) == ".." || name == input ||
        name == log || (status == 0 && name == output)) {
      continue;
    }
    std::fprintf(stderr, "the run (status %d) left %s behind\n", status, entry->d_name);
    std::abort();
  }
  closedir(dir);
}

// A design file written completely is well formed for a router.
void checkWellFormed(const Outcome& outcome) {
  DesignCheckOptions options;
  // A net of a mutated board may name a pin whose pad its pattern lacks;
  // the pins are left to the end-to-end designs (see the README).
  options.checkPinReferences = false;
  options.pinsMayBeLeftOut =
      outcome.log.find("use padstacks without copper and were left out.") != std::string::npos;
  const std::vector<std::string> faults = checkDesignFile(outcome.design, options);
  if (faults.empty()) return;
  for (const std::string& fault : faults) std::fprintf(stderr, "design file %s\n", fault.c_str());
  std::abort();
}

Outcome translate(const std::string& input, const std::string& output, const std::string& log,
                  bool withFastPaths, bool boardExtent) {
  std::remove(output.c_str());
  resetAllState();
  if (!withFastPaths) disableFastPaths();
  const char* argv[] = {"orvex2korvanth", input.c_str(),   "-o", output.c_str(), "-log",
                        log.c_str(),      "--board-extent"};
  const int status = runTranslator(boardExtent ? 7 : 6, argv);
  if (status != 0 && status != 1) std::abort();
  resetAllState();
  Outcome outcome{status, contents(output), maskMemoryFigures(contents(log))};
  leftNothingBeside(input, output, log, status);
  if (status == 0) checkWellFormed(outcome);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = fuzz_files::workFolder({"/in.pcb", "/out.dsn", "/out.log"});
  std::string input = dir + "/in.pcb", output = dir + "/out.dsn", log = dir + "/out.log";
  fuzz_files::writeFile(input, reinterpret_cast<const char*>(data), size);

  // Every other input is translated with --board-extent, so that a board
  // without outline is written on as well.
  const bool boardExtent = size % 2 == 1;
  const Outcome fast = translate(input, output, log, true, boardExtent);
  const Outcome general = translate(input, output, log, false, boardExtent);
  if (fast.status != general.status || fast.design != general.design || fast.log != general.log) {
    std::fprintf(stderr, "the translation without fast paths differs: status %d and %d%s%s\n",
                 fast.status, general.status, fast.design != general.design ? ", design file" : "",
                 fast.log != general.log ? ", log" : "");
    std::abort();
  }
  return 0;
}
