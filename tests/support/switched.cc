// The translator, or korvanth2orvex, with fast paths switched off, for the
// tests that run the whole program both ways and for timing one fast path
// against the program without it:
//
//   switched [--program PROGRAM] [--off NAME[,NAME...]] [--wiring-threads N]
//            -- ARGUMENTS...
//
// PROGRAM is orvex2korvanth (the default) or korvanth2orvex; NAME is a field
// of FastPaths (base/fastpaths.h) or "all"; N is a thread count for the
// wiring section. The arguments after "--" are the program's own, and the
// exit status is its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/fastpaths.h"
#include "driver/run.h"
#include "routeback/run.h"

namespace {

int usage() {
  std::fputs(
      "usage: switched [--program PROGRAM] [--off NAME[,NAME...]] [--wiring-threads N] -- "
      "ARGUMENTS...\n",
      stderr);
  return 2;
}

// Switches off each fast path named in the comma-separated `names`.
bool switchOff(const std::string& names) {
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(',', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(start, end - start);
    if (name == "all") {
      const unsigned count = fastPaths().wiringThreadCount;
      disableFastPaths();
      fastPaths().wiringThreadCount = count;
    } else {
      const FastPathSwitch* s = FastPathSwitches;
      while (s->name != nullptr && name != s->name) ++s;
      if (s->name == nullptr) {
        std::fprintf(stderr, "switched: no fast path named \"%s\"\n", name.c_str());
        return false;
      }
      fastPaths().*(s->flag) = false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  resetAllState();
  int (*program)(int, const char* const*) = runTranslator;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
      const char* name = argv[++i];
      if (std::strcmp(name, "korvanth2orvex") == 0) {
        program = runRouteBack;
      } else if (std::strcmp(name, "orvex2korvanth") != 0) {
        return usage();
      }
    } else if (std::strcmp(argv[i], "--off") == 0 && i + 1 < argc) {
      if (!switchOff(argv[++i])) return 2;
    } else if (std::strcmp(argv[i], "--wiring-threads") == 0 && i + 1 < argc) {
      fastPaths().wiringThreadCount = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      return usage();
    }
  }
  if (i == argc) return usage();
  // The program sees its own name and the arguments after "--".
  std::vector<const char*> args = {argv[0]};
  for (++i; i < argc; ++i) args.push_back(argv[i]);
  return program(static_cast<int>(args.size()), args.data());
}
