/*
 * Keeps the process's one set of switches and turns them off by walking the name table.
 */
#include "base/fastpaths.h"

// A flag without a row here stays on after disableFastPaths().
const FastPathSwitch FastPathSwitches[] = {
    {"numberTiers", &FastPaths::numberTiers},
    {"commonForms", &FastPaths::commonForms},
    {"wiringThreads", &FastPaths::wiringThreads},
    {"earlyWriteOut", &FastPaths::earlyWriteOut},
    {nullptr, nullptr},
};

FastPaths processFastPaths;

void resetFastPaths() { processFastPaths = FastPaths{}; }

void disableFastPaths() {
  // Puts wiringThreadCount back to 0, which the loop over bool flags cannot reach.
  processFastPaths = FastPaths{};
  for (const FastPathSwitch* s = FastPathSwitches; s->name != nullptr; ++s)
    processFastPaths.*(s->flag) = false;
}
