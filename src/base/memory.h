// The zero-filling arena that every record of the design database comes from.
//
// The arena is one record of the process, without a lock. REQUIRES:
// allocZeroed(), newRecord() and releaseAll() on one thread at a time; a
// worker thread takes nothing from the arena. A TableAllocator takes its
// tables from the system (allocateTable) and may be used on any thread.
#ifndef ORVEX_BASE_MEMORY_H_
#define ORVEX_BASE_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "base/platform.h"

// Every block is aligned to this many bytes: records hold pointers, 32-bit
// numbers and floats at most (a Shape takes 56 bytes, not 64).
constexpr size_t ArenaAlignment = 8;

// Returns a block of `size` bytes, all zero, that lives until releaseAll().
// When the block cannot be had, writes MemoryShortage with the size and returns
// null; the caller then fails with status 1.
void* allocZeroed(int32_t size);

// Allocates one zero-filled record of type T from the same arena (null when
// memory runs out, MemoryShortage written). Records must be trivially destructible:
// they are never destroyed, only released with the whole arena.
template <class T>
T* newRecord() {
  static_assert(std::is_trivially_destructible_v<T>, "arena records are never destroyed");
  static_assert(sizeof(T) < INT32_MAX);
  static_assert(alignof(T) <= ArenaAlignment, "arena blocks are aligned to ArenaAlignment");
  void* block = allocZeroed(static_cast<int32_t>(sizeof(T)));
  if (block == nullptr) return nullptr;
  return new (block) T();
}

// The allocator of a standard container that holds a large table read in
// no order (an index): its memory comes from allocateTable.
template <class T>
struct TableAllocator {
  using value_type = T;
  TableAllocator() = default;
  template <class U>
  TableAllocator(const TableAllocator<U>&) {}
  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* table = allocateTable(count * sizeof(T));
    if (table == nullptr) throw std::bad_alloc();
    return static_cast<T*>(table);
  }
  void deallocate(T* table, size_t count) { releaseTable(table, count * sizeof(T)); }
  friend bool operator==(const TableAllocator&, const TableAllocator&) { return true; }
};

// Releases every block handed out by allocZeroed. Only a fresh design (tests,
// the benchmark) calls this; the program itself keeps everything to the end.
void releaseAll();

#endif  // ORVEX_BASE_MEMORY_H_
