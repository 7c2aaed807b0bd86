// The only place that asks the operating system about memory and files.
#ifndef ORVEX_BASE_PLATFORM_H_
#define ORVEX_BASE_PLATFORM_H_

#include <cstdint>

// Available memory in bytes, saturated to a 32-bit figure (MemAvailable of
// /proc/meminfo on Linux; 0 when it cannot be read).
uint32_t availableMemory();
// The same figure taken from the text of a meminfo listing.
uint32_t availableMemoryIn(const char* meminfo);

// True when both paths name one existing file (same device and inode), so
// that two different texts for one file are told apart from two files.
bool sameExistingFile(const char* a, const char* b);

#endif  // ORVEX_BASE_PLATFORM_H_
