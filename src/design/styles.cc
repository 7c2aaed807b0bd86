#include "design/styles.h"

#include <string_view>
#include <unordered_map>

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"

namespace {

// True when style `a` was defined after style `b` (it stands nearer the head).
bool definedLater(const PadStyle* a, const PadStyle* b) {
  const Design& d = design();
  auto ia = d.padStyleSerial.find(a);
  auto ib = d.padStyleSerial.find(b);
  if (ia != d.padStyleSerial.end() && ib != d.padStyleSerial.end()) return ia->second > ib->second;
  // A style that did not come from newPadStyle: fall back to the list order.
  for (const PadStyle* s = d.padStyles; s != nullptr; s = s->next) {
    if (s == a) return true;
    if (s == b) return false;
  }
  return false;
}

// Files `style` under its name when it is the newest style of that kind.
void indexStyle(std::unordered_map<std::string, PadStyle*>& index, PadStyle* style) {
  if (style->name == nullptr) return;
  auto [entry, inserted] = index.try_emplace(style->name, style);
  if (!inserted && entry->second != style && definedLater(style, entry->second)) {
    entry->second = style;
  }
}

PadStyle* indexed(const std::unordered_map<std::string, PadStyle*>& index, std::string_view name) {
  auto entry = index.find(std::string(name));
  return entry == index.end() ? nullptr : entry->second;
}

}  // namespace

PadStyle* newPadStyle(const char* name) {
  PadStyle* style = newRecord<PadStyle>();
  if (style == nullptr) return nullptr;
  style->name = copyString(name);
  if (style->name == nullptr) return nullptr;
  Design& d = design();
  style->next = d.padStyles;
  d.padStyles = style;
  d.padStyleSerial[style] = static_cast<uint32_t>(d.padStyleSerial.size() + 1);
  return style;
}

void addPadStyleFlags(PadStyle* style, uint16_t flags) {
  uint16_t gained = static_cast<uint16_t>(flags & ~style->flags);
  style->flags |= flags;
  if (gained & viaDef) indexStyle(design().viaStyleByName, style);
  if (gained & padDef) indexStyle(design().padStyleByName, style);
}

namespace {

// The first style from the head whose name equals `name` exactly and whose
// flags share a bit with `mask`.
PadStyle* findExactPadStyle(std::string_view name, uint16_t mask) {
  const Design& d = design();
  if (mask == viaDef) return indexed(d.viaStyleByName, name);
  if (mask == padDef) return indexed(d.padStyleByName, name);
  if (mask == (viaDef | padDef)) {
    PadStyle* via = indexed(d.viaStyleByName, name);
    PadStyle* pad = indexed(d.padStyleByName, name);
    if (via == nullptr) return pad;
    if (pad == nullptr || via == pad) return via;
    return definedLater(via, pad) ? via : pad;
  }
  for (PadStyle* style = d.padStyles; style != nullptr; style = style->next) {
    if ((style->flags & mask) != 0 && style->name != nullptr &&
        std::string_view(style->name) == name) {
      return style;
    }
  }
  return nullptr;
}

}  // namespace

PadStyle* findPadStyle(const char* name, uint16_t mask) {
  return name != nullptr ? findPadStyle(std::string_view(name), mask) : nullptr;
}

PadStyle* findPadStyle(std::string_view name, uint16_t mask) {
  PadStyle* exact = findExactPadStyle(name, mask);
  if (exact != nullptr || !design().newerDialect) return exact;
  // Files of the newer form may spell a style reference in another case.
  for (PadStyle* style = design().padStyles; style != nullptr; style = style->next) {
    if ((style->flags & mask) != 0 && style->name != nullptr &&
        equalsIgnoreCase(style->name, name)) {
      return style;
    }
  }
  return nullptr;
}

std::string padstackName(const PadStyle* style) {
  if (style == nullptr || style->name == nullptr) return {};
  // A via style sharing its exact name with a pad style needs a padstack name
  // of its own.
  if ((style->flags & viaDef) != 0 && findExactPadStyle(style->name, padDef) != nullptr) {
    return std::string("QRZVIA_") + style->name;
  }
  return style->name;
}
