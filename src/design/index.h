// A case-insensitive index of named records that finds a name without
// building a folded copy of it: open addressing over the folded bytes.
#ifndef ORVEX_DESIGN_INDEX_H_
#define ORVEX_DESIGN_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

template <class T>
class FoldedIndex {
 public:
  // Files `record` under `name`; a record already filed under the same name
  // (ignoring case) is replaced. The index keeps a folded copy of the name,
  // so a later change of the record's own name text does not disturb it.
  void put(std::string_view name, T* record) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const uint64_t hash = foldedHash(name);
    size_t at = static_cast<size_t>(hash) & (slots_.size() - 1);
    while (slots_[at].record != nullptr) {
      if (slots_[at].hash == hash && equalsFolded(slots_[at].key, name)) {
        slots_[at].record = record;
        return;
      }
      at = (at + 1) & (slots_.size() - 1);
    }
    Slot& slot = slots_[at];
    slot.key.assign(name);
    for (char& c : slot.key) c = foldCase(c);
    slot.hash = hash;
    slot.record = record;
    ++used_;
  }

  // The record filed under `name` ignoring case, or null.
  T* find(std::string_view name) const {
    if (used_ == 0) return nullptr;
    const uint64_t hash = foldedHash(name);
    size_t at = static_cast<size_t>(hash) & (slots_.size() - 1);
    while (slots_[at].record != nullptr) {
      if (slots_[at].hash == hash && equalsFolded(slots_[at].key, name)) return slots_[at].record;
      at = (at + 1) & (slots_.size() - 1);
    }
    return nullptr;
  }

 private:
  struct Slot {
    std::string key;  // folded
    uint64_t hash = 0;
    T* record = nullptr;
  };

  static uint64_t foldedHash(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
      hash ^= static_cast<unsigned char>(foldCase(c));
      hash *= 1099511628211ull;
    }
    return hash ^ (hash >> 29);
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
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(old.empty() ? 64 : old.size() * 2);
    used_ = 0;
    for (Slot& slot : old) {
      if (slot.record == nullptr) continue;
      size_t at = static_cast<size_t>(slot.hash) & (slots_.size() - 1);
      while (slots_[at].record != nullptr) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = std::move(slot);
      ++used_;
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

#endif  // ORVEX_DESIGN_INDEX_H_
