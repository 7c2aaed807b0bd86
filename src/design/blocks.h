// A list of arena records kept in blocks, without a link in every record:
// for the records a large board holds a million of (board wires, free pads).
#ifndef ORVEX_DESIGN_BLOCKS_H_
#define ORVEX_DESIGN_BLOCKS_H_

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "base/memory.h"

// Records are added at the end and walked newest first, the order of the
// linked lists the rest of the design keeps (each new record at the head).
// The blocks come from the arena and go with it; the list itself is only a
// pointer and a count. REQUIRES: add() on one thread at a time, while no
// other thread walks the list; the walks (begin, end, size, empty, newest
// and the iterators) only read, and are safe on any number of threads at
// once while nothing is added.
template <class T, uint32_t PerBlock = 1024>
class BlockList {
  struct Block {
    Block* older;
    uint32_t count;
    T records[PerBlock];
  };

 public:
  // Newest first: from the last record added back to the first.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    Iterator() = default;
    T& operator*() const { return block_->records[left_ - 1]; }
    T* operator->() const { return &block_->records[left_ - 1]; }
    Iterator& operator++() {
      if (--left_ == 0) {
        block_ = block_->older;
        left_ = block_ != nullptr ? block_->count : 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const {
      return block_ == other.block_ && left_ == other.left_;
    }

   private:
    friend class BlockList;
    Iterator(Block* block, uint32_t left) : block_(block), left_(left) {}
    Block* block_ = nullptr;
    uint32_t left_ = 0;  // records of the block still to come, this one included
  };

  // A new zero-filled record, the newest of the list; null when memory runs
  // out (MemoryShortage written).
  T* add() {
    if (newest_ == nullptr || newest_->count == PerBlock) {
      Block* block = newRecord<Block>();
      if (block == nullptr) return nullptr;
      block->older = newest_;
      newest_ = block;
    }
    ++size_;
    return &newest_->records[newest_->count++];
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The newest record, or null.
  T* newest() const { return newest_ != nullptr ? &newest_->records[newest_->count - 1] : nullptr; }

  Iterator begin() const {
    return newest_ != nullptr ? Iterator(newest_, newest_->count) : Iterator();
  }
  Iterator end() const { return Iterator(); }

 private:
  Block* newest_ = nullptr;
  size_t size_ = 0;
};

#endif  // ORVEX_DESIGN_BLOCKS_H_
