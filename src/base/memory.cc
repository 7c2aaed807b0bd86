#include "base/memory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/messages.h"

namespace {

// Records are small and never freed one by one, so they come from large
// blocks; a request larger than a block gets a block of its own.
constexpr size_t BlockSize = 1 << 20;
constexpr size_t Alignment = ArenaAlignment;

struct Arena {
  std::vector<char*> blocks;
  char* cursor = nullptr;
  size_t left = 0;
  ~Arena() { release(); }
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

char* newBlock(size_t size) {
  // Room for the block's entry first, so that a block once had is never lost.
  std::vector<char*>& blocks = arena().blocks;
  blocks.reserve(blocks.size() + 1);
  char* block = static_cast<char*>(std::calloc(1, size));
  if (block == nullptr) return nullptr;
  blocks.push_back(block);
  return block;
}

}  // namespace

void* allocZeroed(int32_t size) {
  if (size < 0) {
    logMessage(MessageCode::MemoryShortage, nullptr, nullptr, size);
    return nullptr;
  }
  Arena& a = arena();
  size_t wanted = (static_cast<size_t>(size) + Alignment - 1) & ~(Alignment - 1);
  if (wanted == 0) wanted = Alignment;
  if (wanted > BlockSize / 4) {
    char* block = newBlock(wanted);
    if (block == nullptr) logMessage(MessageCode::MemoryShortage, nullptr, nullptr, size);
    return block;
  }
  if (wanted > a.left) {
    char* block = newBlock(BlockSize);
    if (block == nullptr) {
      logMessage(MessageCode::MemoryShortage, nullptr, nullptr, size);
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
