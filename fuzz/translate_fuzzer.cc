// A libFuzzer target: the whole translation, reading and writing, in this
// process, on arbitrary bytes. The bytes are written into a file of a private
// temporary folder, translated into a design file there with the log in a
// file beside it, and every piece of state is started afresh for the next
// input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/run.h"

namespace {

std::string folder;

// The folder and its three files go when the fuzzer ends.
void removeWorkFolder() {
  for (const char* file : {"/in.pcb", "/out.dsn", "/out.log"}) {
    std::remove((folder + file).c_str());
  }
  rmdir(folder.c_str());
}

const std::string& workFolder() {
  if (folder.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/orvex-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::atexit(removeWorkFolder);
  }
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = workFolder();
  std::string input = dir + "/in.pcb", output = dir + "/out.dsn", log = dir + "/out.log";
  FILE* file = std::fopen(input.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
  std::remove(output.c_str());

  resetAllState();
  const char* argv[] = {"orvex2korvanth", input.c_str(), "-o", output.c_str(), "-log", log.c_str()};
  int status = runTranslator(6, argv);
  if (status != 0 && status != 1) std::abort();
  resetAllState();
  return 0;
}
