/*
 * Answers two questions about the system: how much memory is available, and whether two paths lead
 * to one file.
 */
#include "driver/platform.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

// Returns 0 when the figure cannot be read.
uint32_t availableMemory() {
  FILE* meminfo = std::fopen("/proc/meminfo", "r");
  if (meminfo == nullptr) return 0;
  char line[256];
  unsigned long long kilobytes = 0;
  bool found = false;
  while (std::fgets(line, sizeof line, meminfo) != nullptr) {
    if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
      found = true;
      break;
    }
  }
  std::fclose(meminfo);
  if (!found) return 0;
  unsigned long long bytes = kilobytes * 1024ULL;
  // Larger amounts are capped to fit 32 bits: 8388608 kB gives 4294967295.
  return bytes > 4294967295ULL ? 4294967295U : static_cast<uint32_t>(bytes);
}

bool sameExistingFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (a == nullptr || b == nullptr) return false;
  if (::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) return false;
  // An inode number is unique only within its device, so both must match; stat follows links.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
