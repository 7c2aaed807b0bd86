#include "base/platform.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

uint32_t availableMemoryIn(const char* meminfo) {
  if (meminfo == nullptr) return 0;
  static const char Key[] = "MemAvailable:";
  for (const char* line = meminfo; *line != '\0';) {
    if (std::strncmp(line, Key, sizeof Key - 1) == 0) {
      // strtoull saturates a figure too large for it instead of overflowing.
      unsigned long long kilobytes = std::strtoull(line + sizeof Key - 1, nullptr, 10);
      // The figure is a 32-bit count of bytes: anything from 4 GiB up reads
      // as the largest such count.
      if (kilobytes >= 4194304ULL) return 4294967295U;
      return static_cast<uint32_t>(kilobytes * 1024ULL);
    }
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) break;
    line = end + 1;
  }
  return 0;
}

uint32_t availableMemory() {
  FILE* meminfo = std::fopen("/proc/meminfo", "r");
  if (meminfo == nullptr) return 0;
  std::string text;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, meminfo)) > 0) text.append(chunk, got);
  std::fclose(meminfo);
  return availableMemoryIn(text.c_str());
}

bool sameExistingFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (a == nullptr || b == nullptr) return false;
  if (::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
