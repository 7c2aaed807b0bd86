// A libFuzzer target: korvanth2orvex, reading the board and the session and
// writing the routed board, in this process, on arbitrary bytes. The bytes
// are a session file for the bundled example (examples/demo.pcb), or, when
// they hold a line "=session=", a board (the bytes before that line) and its
// session (the bytes after it). Both are written into files of a private
// temporary folder and written back twice, with every fast path on and with
// every fast path off: the two runs must end alike, and a routed board that
// is written must be its board with items added only (tests/routed_check.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/fastpaths.h"
#include "driver/run.h"
#include "routeback/run.h"
#include "routed_check.h"
#include "support/log_figures.h"
#include "work_files.h"

namespace {

using fuzz_files::contents;
using fuzz_files::writeFile;

// The board the sessions without one of their own are written back into.
const std::string& example() {
  static const std::string board = contents("examples/demo.pcb");
  return board;
}

struct Outcome {
  int status;
  std::string routed, log;
};

Outcome writeBack(const std::string& dir, bool withFastPaths) {
  const std::string board = dir + "/in.pcb", session = dir + "/in.session";
  const std::string output = dir + "/out.pcb", log = dir + "/out.log";
  std::remove(output.c_str());
  resetAllState();
  if (!withFastPaths) disableFastPaths();
  const char* argv[] = {"korvanth2orvex", board.c_str(), session.c_str(), "-o",
                        output.c_str(),   "-log",        log.c_str()};
  const int status = runRouteBack(7, argv);
  if (status != 0 && status != 1) std::abort();
  resetAllState();
  return {status, contents(output), maskMemoryFigures(contents(log))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir =
      fuzz_files::workFolder({"/in.pcb", "/in.session", "/out.pcb", "/out.log"});
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string marker = "\n=session=\n";
  const size_t split = bytes.find(marker);
  const std::string board = split == std::string::npos ? example() : bytes.substr(0, split + 1);
  writeFile(dir + "/in.pcb", board);
  writeFile(dir + "/in.session",
            split == std::string::npos ? bytes : bytes.substr(split + marker.size()));

  const Outcome fast = writeBack(dir, true);
  const Outcome general = writeBack(dir, false);
  if (fast.status != general.status || fast.routed != general.routed || fast.log != general.log) {
    std::fprintf(stderr, "the run without fast paths differs: status %d and %d%s%s\n", fast.status,
                 general.status, fast.routed != general.routed ? ", routed board" : "",
                 fast.log != general.log ? ", log" : "");
    std::abort();
  }
  if (fast.status == 0) {
    const std::vector<std::string> faults = checkRoutedBoard(board, fast.routed);
    if (!faults.empty()) {
      std::fprintf(stderr, "the routed board is not its board with items added: %s\n",
                   faults[0].c_str());
      std::abort();
    }
  }
  return 0;
}
