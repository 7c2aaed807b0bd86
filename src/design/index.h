// A case-insensitive index of named records that finds a name without
// building a folded copy of it: open addressing over the folded bytes.
#ifndef ORVEX_DESIGN_INDEX_H_
#define ORVEX_DESIGN_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory.h"
#include "base/text.h"

// REQUIRES: put() on one thread at a time, while no other thread looks a
// name up; find() only reads, and is safe on any number of threads at once
// while nothing is put.
template <class T>
class FoldedIndex {
 public:
  // Files `record` under `name`; a record already filed under the same name
  // (ignoring case) is replaced. The index keeps a folded copy of the name,
  // so a later change of the record's own name text does not disturb it.
  void put(std::string_view name, T* record) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const uint64_t hash = foldedHash(name);
    size_t at = static_cast<size_t>(hash) & (slots_.size() - 1);
    for (; slots_[at] != 0; at = (at + 1) & (slots_.size() - 1)) {
      const size_t found = match(slots_[at], hash, name);
      if (found != NoEntry) {
        entries_[found].record = record;
        return;
      }
    }
    Entry& entry = entries_.emplace_back();
    entry.key.assign(name);
    for (char& c : entry.key) c = foldCase(c);
    entry.record = record;
    slots_[at] = slotFor(hash, entries_.size() - 1);
  }

  // The record filed under `name` ignoring case, or null.
  T* find(std::string_view name) const {
    if (entries_.empty()) return nullptr;
    const uint64_t hash = foldedHash(name);
    for (size_t at = static_cast<size_t>(hash) & (slots_.size() - 1); slots_[at] != 0;
         at = (at + 1) & (slots_.size() - 1)) {
      const size_t found = match(slots_[at], hash, name);
      if (found != NoEntry) return entries_[found].record;
    }
    return nullptr;
  }

 private:
  struct Entry {
    std::string key;  // folded
    T* record = nullptr;
  };

  // A slot holds the upper half of its name's hash and its entry's number
  // plus one; 0 is an empty slot. Slots are small, so that the table a
  // lookup probes stays in the cache while the input streams past.
  static uint64_t slotFor(uint64_t hash, size_t entry) {
    return (hash & ~uint64_t{0xffffffff}) | (static_cast<uint64_t>(entry) + 1);
  }

  static constexpr size_t NoEntry = SIZE_MAX;

  // The entry of `slot` when it is filed under `name` (of that hash), else NoEntry.
  size_t match(uint64_t slot, uint64_t hash, std::string_view name) const {
    if ((slot ^ hash) >> 32 != 0) return NoEntry;
    const size_t entry = static_cast<size_t>(slot & 0xffffffff) - 1;
    return equalsFolded(entries_[entry].key, name) ? entry : NoEntry;
  }

  // Eight bytes at a time: a lookup hashes every name it is asked for.
  static uint64_t foldedHash(std::string_view name) {
    uint64_t hash = name.size() * 0x9e3779b97f4a7c15ull;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    for (size_t left = name.size(); left > 0;) {
      const size_t take = left < 8 ? left : 8;
      uint64_t word = 0;
      for (size_t i = 0; i < take; ++i) word |= static_cast<uint64_t>(p[i]) << (8 * i);
      hash = (hash ^ foldWord(word)) * 0xff51afd7ed558ccdull;
      hash ^= hash >> 32;
      p += take;
      left -= take;
    }
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 29);
  }

  // The eight bytes of `word` with the capitals A to Z made small, as
  // foldCase does one byte (bytes from 0x80 stay as they are).
  static uint64_t foldWord(uint64_t word) {
    constexpr uint64_t Ones = 0x0101010101010101ull;
    constexpr uint64_t Highs = Ones * 0x80;
    const uint64_t low = word & ~Highs;
    // The high bit of each byte: at least 'A', beyond 'Z'.
    const uint64_t fromA = low + Ones * (0x80 - 'A');
    const uint64_t pastZ = low + Ones * (0x80 - 'Z' - 1);
    const uint64_t capitals = fromA & ~pastZ & ~word & Highs;
    return word | (capitals >> 2);
  }

  // `key` is folded already.
  static bool equalsFolded(const std::string& key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
      if (key[i] != foldCase(name[i])) return false;
    }
    return true;
  }

  void grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    for (size_t e = 0; e < entries_.size(); ++e) {
      const uint64_t hash = foldedHash(entries_[e].key);
      size_t at = static_cast<size_t>(hash) & (slots_.size() - 1);
      while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slotFor(hash, e);
    }
  }

  std::vector<uint64_t, TableAllocator<uint64_t>> slots_;
  std::vector<Entry, TableAllocator<Entry>> entries_;  // in the order the names were first filed
};

#endif  // ORVEX_DESIGN_INDEX_H_
