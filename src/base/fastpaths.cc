#include "base/fastpaths.h"

const FastPathSwitch FastPathSwitches[] = {
    {"numberTiers", &FastPaths::numberTiers},
    {"commonForms", &FastPaths::commonForms},
    {"wiringThreads", &FastPaths::wiringThreads},
    {nullptr, nullptr},
};

namespace {

FastPaths switches;

}  // namespace

FastPaths& fastPaths() { return switches; }

void resetFastPaths() { switches = FastPaths{}; }

void disableFastPaths() {
  switches = FastPaths{};
  for (const FastPathSwitch* s = FastPathSwitches; s->name != nullptr; ++s)
    switches.*(s->flag) = false;
}
