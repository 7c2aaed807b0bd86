/*
 * Serves zero-filled memory from an arena of large blocks and builds the shared text helpers. A
 * request moves a cursor through the current block, and a new block is taken when too little is
 * left. Nothing is freed singly: releaseAll ends the life of every record and copied string at
 * once.
 */
#include "driver/memory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/messages.h"

namespace {

// Records are small and never freed one by one, so they come from large
// blocks; a request larger than a block gets a block of its own.
constexpr size_t BlockSize = 1 << 20;
constexpr size_t Alignment = alignof(std::max_align_t);

struct Arena {
  std::vector<char*> blocks;
  char* cursor = nullptr;
  size_t left = 0;
  ~Arena() { release(); }
  // Resetting the cursor and the count makes the next request take a new block, so the arena can
  // be used again after a release.
  void release() {
    for (char* block : blocks) std::free(block);
    blocks.clear();
    cursor = nullptr;
    left = 0;
  }
};

Arena& arena() {
  static Arena instance;
  return instance;
}

// The arena must own the block before it is handed out. If the list cannot grow, the block is
// freed here and the caller sees null, not an exception.
char* newBlock(size_t size) {
  char* block = static_cast<char*>(std::calloc(1, size));
  if (block == nullptr) return nullptr;
  try {
    arena().blocks.push_back(block);
  } catch (const std::bad_alloc&) {
    std::free(block);
    return nullptr;
  }
  return block;
}

}  // namespace

void* allocZeroed(int32_t size) {
  if (size < 0) {
    logMessage(1, nullptr, nullptr, size);
    return nullptr;
  }
  Arena& a = arena();
  // Rounds up to a multiple of the alignment, which keeps the cursor aligned for any ordinary
  // type: with an alignment of 16, 20 bytes take 32.
  size_t wanted = (static_cast<size_t>(size) + Alignment - 1) & ~(Alignment - 1);
  // A request for 0 bytes still gets a place of its own.
  if (wanted == 0) wanted = Alignment;
  // Requests above a quarter of a block, 262144 bytes, bypass the cursor, so the rest of the
  // current block stays in use.
  if (wanted > BlockSize / 4) {
    char* block = newBlock(wanted);
    if (block == nullptr) logMessage(1, nullptr, nullptr, size);
    return block;
  }
  // The rest of the old block is given up here; it is smaller than the request, so less than a
  // quarter block is lost.
  if (wanted > a.left) {
    char* block = newBlock(BlockSize);
    if (block == nullptr) {
      logMessage(1, nullptr, nullptr, size);
      return nullptr;
    }
    a.cursor = block;
    a.left = BlockSize;
  }
  char* result = a.cursor;
  a.cursor += wanted;
  a.left -= wanted;
  return result;
}

void releaseAll() { arena().release(); }

char* copyString(std::string_view text) {
  // The size plus its terminator must fit in an int32_t.
  if (text.size() >= static_cast<size_t>(INT32_MAX)) {
    logMessage(1, nullptr, nullptr, -1);
    return nullptr;
  }
  char* copy = static_cast<char*>(allocZeroed(static_cast<int32_t>(text.size() + 1)));
  // The terminator is not copied: the zero-filled last byte serves as it.
  if (copy != nullptr && !text.empty()) std::memcpy(copy, text.data(), text.size());
  return copy;
}

char* copyString(const char* text) {
  if (text == nullptr) return nullptr;
  return copyString(std::string_view(text));
}

void setExtension(std::string& path, const char* extension) {
  size_t dot = path.rfind('.');
  size_t backslash = path.rfind('\\');
  if (dot != std::string::npos && (backslash == std::string::npos || dot > backslash)) {
    path.resize(dot);
  }
  path += '.';
  path += extension;
}

// Skips leading quotes and keeps the text up to the next one, dropping whatever follows: "my
// board".pcb becomes my board.
void stripQuotes(std::string& text) {
  if (text.empty()) return;
  size_t start = text.find_first_not_of('"');
  // A text made only of double quotes is left unchanged.
  if (start == std::string::npos) return;
  size_t end = text.find('"', start);
  text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Names that equalsIgnoreCase holds equal get the same key.
std::string foldedKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) c = foldCase(c);
  return key;
}
