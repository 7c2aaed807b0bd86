#include "writer/names.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "design/layers.h"
#include "design/nets.h"
#include "design/styles.h"
#include "writer/output.h"

std::string substituteNameChars(std::string_view name) {
  std::string text(name);
  for (char& c : text) {
    if (c == ' ') {
      c = '\x1f';
    } else if (c == '\'') {
      c = '\x1e';
    }
  }
  return text;
}

std::string quoteName(std::string_view name) {
  std::string text = substituteNameChars(name);
  if (text.find_first_of("()") != std::string::npos) return "'" + text + "'";
  return text;
}

namespace {

// The quoted names one thread has made for the design file being written:
// an open-addressed table keyed by the record's address, with the texts in
// blocks that never move.
class NameCache {
 public:
  template <typename Make>
  std::string_view find(const void* record, Make make) {
    if (record == nullptr) return {};
    if (generation_ != outputGeneration() || slots_.empty()) clear();
    size_t i = slotOf(record);
    for (; slots_[i].record != nullptr; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].record == record) return {slots_[i].text, slots_[i].length};
    }
    return add(i, record, make());
  }

 private:
  struct Slot {
    const void* record;
    const char* text;
    size_t length;
  };
  static constexpr unsigned FirstSlotBits = 10;
  static constexpr size_t BlockSize = 16384;

  size_t slotOf(const void* record) const {
    // Records lie at least 8 bytes apart; the multiplication spreads them.
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record) >> 3);
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - bits_));
  }

  void clear() {
    generation_ = outputGeneration();
    bits_ = FirstSlotBits;
    slots_.assign(size_t{1} << bits_, Slot{nullptr, nullptr, 0});
    used_ = 0;
    blocks_.clear();
    room_ = 0;
  }

  std::string_view add(size_t slot, const void* record, const std::string& text) {
    char* copy = store(text);
    slots_[slot] = Slot{record, copy, text.size()};
    // At most half the slots are used, so that a search ends soon.
    if (++used_ * 2 > slots_.size()) grow();
    return {copy, text.size()};
  }

  char* store(const std::string& text) {
    if (text.size() > BlockSize / 4) {
      // A long name has a block of its own.
      blocks_.emplace_back(new char[text.size()]);
      std::memcpy(blocks_.back().get(), text.data(), text.size());
      return blocks_.back().get();
    }
    if (text.size() > room_) {
      blocks_.emplace_back(new char[BlockSize]);
      next_ = blocks_.back().get();
      room_ = BlockSize;
    }
    char* copy = next_;
    std::memcpy(copy, text.data(), text.size());
    next_ += text.size();
    room_ -= text.size();
    return copy;
  }

  void grow() {
    std::vector<Slot> old(size_t{1} << (bits_ + 1), Slot{nullptr, nullptr, 0});
    old.swap(slots_);
    ++bits_;
    for (const Slot& entry : old) {
      if (entry.record == nullptr) continue;
      size_t i = slotOf(entry.record);
      while (slots_[i].record != nullptr) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = entry;
    }
  }

  unsigned generation_ = 0;
  unsigned bits_ = 0;
  std::vector<Slot> slots_;
  size_t used_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t room_ = 0;
};

thread_local NameCache names;

std::string_view orEmpty(const char* name) { return name != nullptr ? name : ""; }

}  // namespace

std::string_view quotedNetName(const Net* net) {
  return names.find(net, [net] { return quoteName(orEmpty(net->name)); });
}

std::string_view quotedPadstackName(const PadStyle* style) {
  return names.find(style, [style] { return quoteName(padstackName(style)); });
}

std::string_view quotedLayerName(const Layer* layer) {
  return names.find(layer, [layer] { return quoteName(orEmpty(layer->name)); });
}
