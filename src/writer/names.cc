#include "writer/names.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "design/layers.h"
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
  if (text.find_first_of("()") != std::string::npos) return '"' + text + '"';
  return text;
}

void outQuotedName(const char* name) {
  if (name == nullptr) return;
  size_t length = 0;
  bool parenthesis = false;
  bool substituted = false;
  for (; name[length] != '\0'; ++length) {
    const char c = name[length];
    if (c == '(' || c == ')') {
      parenthesis = true;
    } else if (c == ' ' || c == '\'') {
      substituted = true;
    }
  }
  if (!parenthesis && !substituted) {
    outWrite(std::string_view(name, length));
    return;
  }
  char text[256];
  if (length + 2 > sizeof text) {
    outWrite(quoteName(std::string_view(name, length)));
    return;
  }
  size_t size = 0;
  if (parenthesis) text[size++] = '"';
  for (size_t i = 0; i < length; ++i) {
    const char c = name[i];
    text[size++] = c == ' ' ? '\x1f' : c == '\'' ? '\x1e' : c;
  }
  if (parenthesis) text[size++] = '"';
  outWrite(std::string_view(text, size));
}

namespace {

// The quoted names one thread has made for the design file being written:
// an open-addressed table keyed by the record's address. The texts lie in
// blocks that never move, each behind its length.
class NameCache {
 public:
  template <typename Make>
  std::string_view find(const void* record, Make make) {
    if (record == nullptr) return {};
    if (generation_ != outputGeneration() || slots_.empty()) clear();
    const size_t mask = slots_.size() - 1;
    for (size_t i = slotOf(record);; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.record == record) return textAt(slot.text);
      if (slot.record == nullptr) return add(i, record, make());
    }
  }

 private:
  struct Slot {
    const void* record;
    const char* text;  // behind its length (LengthSize bytes)
  };
  static constexpr unsigned FirstSlotBits = 10;
  static constexpr size_t BlockSize = 16384;
  static constexpr size_t LengthSize = sizeof(uint32_t);

  size_t slotOf(const void* record) const {
    // Records lie at least 8 bytes apart; the multiplication spreads them.
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record) >> 3);
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - bits_));
  }

  static std::string_view textAt(const char* text) {
    uint32_t length = 0;
    std::memcpy(&length, text - LengthSize, LengthSize);
    return {text, length};
  }

  void clear() {
    generation_ = outputGeneration();
    bits_ = FirstSlotBits;
    slots_.assign(size_t{1} << bits_, Slot{nullptr, nullptr});
    used_ = 0;
    blocks_.clear();
    room_ = 0;
  }

  std::string_view add(size_t slot, const void* record, const std::string& text) {
    const char* copy = store(text);
    slots_[slot] = Slot{record, copy};
    if (++used_ * 2 > slots_.size()) grow();
    return {copy, text.size()};
  }

  // A copy of the text behind its length; a long name has a block of its
  // own.
  const char* store(const std::string& text) {
    const size_t size = LengthSize + text.size();
    char* place = nullptr;
    if (size > BlockSize / 4) {
      blocks_.emplace_back(new char[size]);
      place = blocks_.back().get();
    } else {
      if (size > room_) {
        blocks_.emplace_back(new char[BlockSize]);
        next_ = blocks_.back().get();
        room_ = BlockSize;
      }
      place = next_;
      next_ += size;
      room_ -= size;
    }
    const uint32_t length = static_cast<uint32_t>(text.size());
    std::memcpy(place, &length, LengthSize);
    std::memcpy(place + LengthSize, text.data(), text.size());
    return place + LengthSize;
  }

  void grow() {
    std::vector<Slot> old(size_t{1} << (bits_ + 1), Slot{nullptr, nullptr});
    old.swap(slots_);
    ++bits_;
    const size_t mask = slots_.size() - 1;
    for (const Slot& entry : old) {
      if (entry.record == nullptr) continue;
      size_t i = slotOf(entry.record);
      while (slots_[i].record != nullptr) i = (i + 1) & mask;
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

std::string_view quotedPadstackName(const PadStyle* style) {
  return names.find(style, [style] { return quoteName(padstackName(style)); });
}

std::string_view quotedLayerName(const Layer* layer) {
  return names.find(layer, [layer] { return quoteName(orEmpty(layer->name)); });
}
