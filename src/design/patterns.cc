/*
 * Creates pattern and component definitions, links them newest first into the design and files
 * them under folded names, so a later definition takes over a repeated name. Pad and pin lookups
 * go through indexes that are built from the record lists on first use. Adding a pad or pin, or
 * changing its number or name through the setters, erases the owner's index, and the next lookup
 * builds it again. A direct write to those fields after a lookup would leave a stale index.
 */
#include "design/patterns.h"

#include <string>
#include <unordered_map>

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"

namespace {

// The pad index of a pattern: the newest pad of each number.
const std::unordered_map<int16_t, PatternPad*>& padIndexOf(const PatternDef* pattern) {
  auto& indexes = design().padIndexes;
  auto found = indexes.find(pattern);
  if (found != indexes.end()) return found->second;
  auto& index = indexes[pattern];
  // The list runs newest first and try_emplace keeps an entry already there: with pads 2 (new), 1
  // and 2 (old), number 2 stays with the new pad.
  for (PatternPad* pad = pattern->pads; pad != nullptr; pad = pad->next) {
    index.try_emplace(pad->padNum, pad);
  }
  return index;
}

// The pin index of a component definition: the newest PadPin of each pad
// number and the newest pad number of each named pin.
const PinIndex& pinIndexOf(const CompDef* compDef) {
  auto& indexes = design().pinIndexes;
  auto found = indexes.find(compDef);
  if (found != indexes.end()) return found->second;
  PinIndex& index = indexes[compDef];
  // Both maps are filled in one walk but independently: a newer pin that repeats a number under
  // another name wins the number, while the older pin's name still leads to it.
  for (const PadPin* pin = compDef->pins; pin != nullptr; pin = pin->next) {
    index.byPadNum.try_emplace(pin->padNum, pin);
    if (pin->pinName != nullptr)
      index.padNumByPin.try_emplace(foldedKey(pin->pinName), pin->padNum);
  }
  return index;
}

}  // namespace

void buildPatternIndexes() {
  const Design& d = design();
  for (const PatternDef* pattern = d.patternDefs; pattern != nullptr; pattern = pattern->next) {
    padIndexOf(pattern);
  }
  for (const CompDef* compDef = d.compDefs; compDef != nullptr; compDef = compDef->next) {
    pinIndexOf(compDef);
  }
}

PatternDef* newPatternDef(const char* name) {
  PatternDef* pattern = newRecord<PatternDef>();
  if (pattern == nullptr) return nullptr;
  pattern->name = copyString(name);
  // The record is linked only once its name is copied, so a failure here leaves the list and the
  // name index as they were.
  if (pattern->name == nullptr) return nullptr;
  Design& d = design();
  pattern->next = d.patternDefs;
  d.patternDefs = pattern;
  d.patternDefByName[foldedKey(pattern->name)] = pattern;
  return pattern;
}

void joinPatternFamily(PatternFamily* family, PatternDef* pattern) {
  pattern->family = family;
  // Members join at the tail, so this link must be null to end the walk in findPatternGraphics.
  pattern->nextInFamily = nullptr;
  if (family->last != nullptr) {
    family->last->nextInFamily = pattern;
  } else {
    family->first = pattern;
  }
  family->last = pattern;
}

PatternDef* findPatternGraphics(const PatternFamily* family, const char* graphics) {
  if (family == nullptr || graphics == nullptr) return nullptr;
  for (PatternDef* member = family->first; member != nullptr; member = member->nextInFamily) {
    if (member->graphicsName != nullptr && equalsIgnoreCase(member->graphicsName, graphics)) {
      return member;
    }
  }
  return nullptr;
}

PatternDef* findPatternDef(const char* name) {
  if (name == nullptr) return nullptr;
  const auto& index = design().patternDefByName;
  auto found = index.find(foldedKey(name));
  return found == index.end() ? nullptr : found->second;
}

CompDef* newCompDef(const char* name) {
  CompDef* compDef = newRecord<CompDef>();
  if (compDef == nullptr) return nullptr;
  compDef->name = copyString(name);
  if (compDef->name == nullptr) return nullptr;
  Design& d = design();
  compDef->next = d.compDefs;
  d.compDefs = compDef;
  d.compDefByName[foldedKey(compDef->name)] = compDef;
  return compDef;
}

CompDef* findCompDef(const char* name) {
  if (name == nullptr) return nullptr;
  const auto& index = design().compDefByName;
  auto found = index.find(foldedKey(name));
  return found == index.end() ? nullptr : found->second;
}

PatternPad* newPatternPad(PatternDef* pattern) {
  PatternPad* pad = newRecord<PatternPad>();
  if (pad == nullptr) return nullptr;
  pad->next = pattern->pads;
  pattern->pads = pad;
  // The pad is in the list before its caller numbers it, so an index built in between files it
  // under the fresh record's number; setPatternPadNumber therefore erases the index again.
  design().padIndexes.erase(pattern);
  return pad;
}

PadPin* newPadPin(CompDef* compDef) {
  PadPin* pin = newRecord<PadPin>();
  if (pin == nullptr) return nullptr;
  pin->next = compDef->pins;
  compDef->pins = pin;
  design().pinIndexes.erase(compDef);
  return pin;
}

void setPatternPadNumber(PatternDef* pattern, PatternPad* pad, int16_t padNum) {
  pad->padNum = padNum;
  design().padIndexes.erase(pattern);
}

void setPadPinNumber(CompDef* compDef, PadPin* pin, int16_t padNum) {
  pin->padNum = padNum;
  design().pinIndexes.erase(compDef);
}

int setPadPinName(CompDef* compDef, PadPin* pin, const char* pinName) {
  char* copy = nullptr;
  if (pinName != nullptr) {
    copy = copyString(pinName);
    // The copy comes before any change, so on failure the pin keeps its old name and the index
    // still matches it.
    if (copy == nullptr) return 1;
  }
  pin->pinName = copy;
  design().pinIndexes.erase(compDef);
  return 0;
}

const char* findPinName(const CompDef* compDef, int16_t padNum) {
  if (compDef == nullptr) return nullptr;
  const PinIndex& index = pinIndexOf(compDef);
  auto found = index.byPadNum.find(padNum);
  // Null has two meanings here: no pin has that number, or the newest one that has it carries no
  // name.
  return found == index.byPadNum.end() ? nullptr : found->second->pinName;
}

bool findPadNumberOfPin(const CompDef* compDef, const char* pinName, int16_t* padNum) {
  if (compDef == nullptr || pinName == nullptr) return false;
  const PinIndex& index = pinIndexOf(compDef);
  auto found = index.padNumByPin.find(foldedKey(pinName));
  if (found == index.padNumByPin.end()) return false;
  // A null padNum asks only whether the pin exists; on a false return the caller's number is
  // untouched.
  if (padNum != nullptr) *padNum = found->second;
  return true;
}

PatternPad* findPatternPad(const PatternDef* pattern, int16_t padNum) {
  if (pattern == nullptr) return nullptr;
  const auto& index = padIndexOf(pattern);
  auto found = index.find(padNum);
  return found == index.end() ? nullptr : found->second;
}
