// The zero-filling allocator that every record of the design database comes
// from, and the small text operations the whole program shares.
#ifndef ORVEX_DRIVER_MEMORY_H_
#define ORVEX_DRIVER_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

// Returns a block of `size` bytes, all zero, that lives until releaseAll().
// When the block cannot be had, writes message 1 with the size and returns
// null; the caller then fails with status 1.
void* allocZeroed(int32_t size);

// Allocates one zero-filled record of type T from the same arena (null when
// memory runs out, message 1 written). Records must be trivially destructible:
// they are never destroyed, only released with the whole arena.
template <class T>
T* newRecord() {
  static_assert(std::is_trivially_destructible_v<T>, "arena records are never destroyed");
  static_assert(sizeof(T) < INT32_MAX);
  void* block = allocZeroed(static_cast<int32_t>(sizeof(T)));
  if (block == nullptr) return nullptr;
  return new (block) T();
}

// Releases every block handed out by allocZeroed. Only a fresh design (tests,
// the benchmark) calls this; the program itself keeps everything to the end.
void releaseAll();

// An owned copy of `text` (null for null); null when memory runs out.
char* copyString(const char* text);
char* copyString(std::string_view text);

// Replaces the extension of the path held in `path` by `extension`: cuts at
// the last "." when it stands after the last backslash, then appends "." and
// the extension.
void setExtension(std::string& path, const char* extension);

// Removes the double quotes around a name, in place (see the notes in the .cc).
void stripQuotes(std::string& text);

// Letter case is folded for A-Z only; bytes above 0x7F are never folded.
inline char foldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
// The key under which case-insensitive indexes file a name.
std::string foldedKey(std::string_view text);

#endif  // ORVEX_DRIVER_MEMORY_H_
