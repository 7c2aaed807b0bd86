#include "writer/names.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/patterns.h"
#include "design/styles.h"
#include "writer/output.h"

namespace {

// What a byte of a name asks of the design file's text.
enum : uint8_t {
  Replaced = 1,  // a control byte or a double quote: another byte is written
  Quoted = 2,    // the name needs the double quotes around it
  Dash = 4,      // "-": quoted in a component name
};

constexpr std::array<uint8_t, 256> makeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 0x20; ++c) classes[c] = Replaced;
  classes[0x7F] = Replaced;
  for (int c = 0x80; c < 0x100; ++c) classes[c] = Quoted;
  classes['('] = Quoted;
  classes[')'] = Quoted;
  classes[' '] = Quoted;
  classes['\''] = Quoted;
  classes['"'] = Replaced | Quoted;  // written as an apostrophe
  classes['-'] = Dash;
  return classes;
}
constexpr std::array<uint8_t, 256> ByteClasses = makeByteClasses();

uint8_t classesOf(std::string_view name) {
  uint8_t seen = 0;
  for (char c : name) seen |= ByteClasses[static_cast<unsigned char>(c)];
  return seen;
}

bool needsQuotes(std::string_view name, uint8_t seen, NameKind kind) {
  return kind == NameKind::Listed || name.empty() || (seen & Quoted) != 0 ||
         (kind == NameKind::Component && (seen & Dash) != 0);
}

void appendName(std::string* text, std::string_view name, uint8_t seen, NameKind kind) {
  const bool quotes = needsQuotes(name, seen, kind);
  if (quotes) *text += '"';
  if ((seen & Replaced) == 0) {
    *text += name;
  } else {
    for (char c : name) {
      const uint8_t byte = ByteClasses[static_cast<unsigned char>(c)];
      if ((byte & Replaced) == 0) {
        *text += c;
      } else {
        *text += c == '"' ? '\'' : '_';
      }
    }
  }
  if (quotes) *text += '"';
}

// The names already told in the log as changed, for the design file being
// written. Only names that are changed come here, so a lock costs nothing
// on the common way.
struct ToldNames {
  std::mutex mutex;
  unsigned generation = 0;
  bool used = false;
  std::unordered_set<std::string> names;
};

ToldNames& toldNames() {
  static ToldNames told;
  return told;
}

void tellChanged(std::string_view name, const std::string& text) {
  ToldNames& told = toldNames();
  std::lock_guard<std::mutex> lock(told.mutex);
  if (!told.used || told.generation != outputGeneration()) {
    told.names.clear();
    told.generation = outputGeneration();
    told.used = true;
  }
  if (!told.names.emplace(name).second) return;
  logPrintf(
      "# WARNING: the name \"%s\" is written as %s in the design file (control characters "
      "become _, double quotes ').\n",
      visibleText(name).c_str(), text.c_str());
}

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Calls `word` for every word of `text`, split at white space.
template <typename Word>
void forEachWord(std::string_view text, Word&& word) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !isWhiteSpace(text[end])) ++end;
    if (end > i) word(text.substr(i, end - i));
    i = end;
  }
}

// Where a pin word COMPONENT-PIN of an attribute text is cut: at the first
// "-" after which the first part names a component instance with that pin,
// else one naming a component instance, else the first "-"; npos without.
size_t pinWordCut(std::string_view word) {
  const size_t first = word.find('-');
  if (first == std::string_view::npos) return first;
  size_t withInstance = std::string_view::npos;
  for (size_t cut = first; cut != std::string_view::npos; cut = word.find('-', cut + 1)) {
    const std::string component(word.substr(0, cut));
    const CompInst* inst = findCompInst(component.c_str());
    if (inst == nullptr) continue;
    const std::string pin(word.substr(cut + 1));
    int16_t padNum = 0;
    if (inst->compDef != nullptr && findPadNumberOfPin(inst->compDef, pin.c_str(), &padNum)) {
      return cut;
    }
    if (withInstance == std::string_view::npos) withInstance = cut;
  }
  return withInstance != std::string_view::npos ? withInstance : first;
}

}  // namespace

std::string designName(std::string_view name, NameKind kind) {
  std::string text;
  text.reserve(name.size() + 2);
  appendName(&text, name, classesOf(name), kind);
  return text;
}

std::string designPinReference(std::string_view component, std::string_view pin) {
  std::string text = designName(component, NameKind::Component);
  text += '-';
  appendName(&text, pin, classesOf(pin), NameKind::Plain);
  return text;
}

bool nameIsChanged(std::string_view name) { return (classesOf(name) & Replaced) != 0; }

std::string quoteName(std::string_view name, NameKind kind) {
  const uint8_t seen = classesOf(name);
  std::string text;
  text.reserve(name.size() + 2);
  appendName(&text, name, seen, kind);
  if ((seen & Replaced) != 0) tellChanged(name, text);
  return text;
}

std::string quotePinReference(std::string_view component, std::string_view pin) {
  std::string text = quoteName(component, NameKind::Component);
  text += '-';
  text += quoteName(pin, NameKind::Plain);
  return text;
}

std::string quoteWords(std::string_view text) {
  std::string words;
  forEachWord(text, [&](std::string_view word) {
    if (!words.empty()) words += ' ';
    words += quoteName(word);
  });
  return words;
}

std::string quotePinWords(std::string_view text) {
  std::string words;
  forEachWord(text, [&](std::string_view word) {
    if (!words.empty()) words += ' ';
    const size_t cut = pinWordCut(word);
    if (cut == std::string_view::npos) {
      words += quoteName(word, NameKind::Component);
    } else {
      words += quotePinReference(word.substr(0, cut), word.substr(cut + 1));
    }
  });
  return words;
}

void outQuotedName(const char* name) {
  if (name == nullptr) return;
  const std::string_view text(name);
  // The common name needs neither quotes nor replacements: written as it is.
  if (!text.empty() && classesOf(text) == 0) {
    outWrite(text);
    return;
  }
  outWrite(quoteName(text));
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

}  // namespace

namespace {

// The written padstack names of the used styles, for the design file being
// written (outputGeneration).
struct PadstackNames {
  std::mutex mutex;
  unsigned generation = 0;
  bool given = false;
  std::unordered_map<const PadStyle*, std::string> names;
  std::unordered_set<const PadStyle*> told;  // renamed styles the log has told

  // Gives every used style its padstack name, in the input's order: the
  // first of a name keeps it, a later one takes the next suffix that no
  // padstack of the design file has. Names are told apart as the design
  // file writes them (after the name rule).
  void give() {
    if (!given || generation != outputGeneration()) told.clear();
    generation = outputGeneration();
    given = true;
    names.clear();
    std::vector<const PadStyle*> styles;
    for (const PadStyle* style = design().padStyles; style != nullptr; style = style->next) {
      if ((style->flags & used) != 0) styles.push_back(style);
    }
    std::vector<std::string> bases;
    bases.reserve(styles.size());
    std::unordered_map<std::string, int> defined;  // by written text: how many styles
    for (auto style = styles.rbegin(); style != styles.rend(); ++style) {
      bases.push_back(padstackName(*style));
      ++defined[designName(bases.back())];
    }
    std::unordered_set<std::string> taken;
    for (const auto& entry : defined) taken.insert(entry.first);
    std::unordered_map<std::string, int> seen;
    for (size_t i = 0; i < bases.size(); ++i) {
      const PadStyle* style = styles[styles.size() - 1 - i];
      const std::string key = designName(bases[i]);
      const int definition = ++seen[key];
      if (definition == 1) {
        names.emplace(style, bases[i]);
        continue;
      }
      std::string name;
      for (long suffix = 2;; ++suffix) {
        name = bases[i] + "_" + std::to_string(suffix);
        if (taken.insert(designName(name)).second) break;
      }
      if (told.insert(style).second) tell(style, defined[key], definition, name);
      names.emplace(style, std::move(name));
    }
  }

  static void tell(const PadStyle* style, int count, int definition, const std::string& name) {
    const std::string shown = visibleText(style->name != nullptr ? style->name : "");
    if (count == 2) {
      logPrintf("# WARNING: style %s is defined twice; the second is written as %s.\n",
                shown.c_str(), visibleText(name).c_str());
    } else {
      logPrintf("# WARNING: style %s is defined %d times; definition %d is written as %s.\n",
                shown.c_str(), count, definition, visibleText(name).c_str());
    }
  }

  std::string find(const PadStyle* style) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!given || generation != outputGeneration()) give();
    auto found = names.find(style);
    // A style marked used since the names were given (a test builds its
    // design as it goes) gets its name with the others'.
    if (found == names.end() && (style->flags & used) != 0) {
      give();
      found = names.find(style);
    }
    return found != names.end() ? found->second : padstackName(style);
  }
};

PadstackNames& padstackNames() {
  static PadstackNames table;
  return table;
}

}  // namespace

std::string writtenPadstackName(const PadStyle* style) {
  if (style == nullptr || style->name == nullptr) return {};
  return padstackNames().find(style);
}

void namePadstacks() {
  PadstackNames& table = padstackNames();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.give();
}

std::string_view quotedPadstackName(const PadStyle* style) {
  return names.find(style, [style] { return quoteName(writtenPadstackName(style)); });
}

std::string_view quotedLayerName(const Layer* layer) {
  return names.find(layer, [layer] { return quoteName(orEmpty(layer->name)); });
}
