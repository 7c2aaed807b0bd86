#include "reader/patterns.h"

#include "base/memory.h"
#include "base/text.h"
#include "base/messages.h"
#include "reader/contents.h"
#include "reader/design.h"
#include "reader/placed.h"
#include "reader/shapes.h"
#include "reader/styles.h"
#include "reader/units.h"
#include "tokens/cursor.h"

namespace {

// True when the group loop was ended by a ")" token (and not by the end of
// the input, which leaves the buffer holding an older token).
bool endedByClose(int matched, const char* text) {
  return matched == 1 && equalsIgnoreCase(text, ")");
}

bool expectClose(char* text) { return matchNext(")", text) == 0; }

// The multiLayer group of a pattern: its pads, keepouts on every signal layer
// and vias.
int readPatternMultiLayer(PatternDef* pattern) {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "pad")) {
      if (readPatternPad(pattern) != 0) return 1;
    } else if (equalsIgnoreCase(text, "polyKeepOut")) {
      if (matchNext("(", text) != 0) return 1;
      if (nextToken(&code, text, 0) != 0) return 1;
      if (!equalsIgnoreCase(text, "poly") && !equalsIgnoreCase(text, "pcbPoly")) return 1;
      Shape* keepout = readPolygon(SignalLayerRef);
      if (keepout == nullptr) return 1;
      pushShape(&pattern->keepouts, keepout);
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "via")) {
      // Only the check of the via's references and the marking of its style
      // matter; the via itself is not part of the footprint.
      if (readFreePad(1, nullptr) != 0) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }
  return endedByClose(matched, text) ? 0 : 1;
}

int readRefPoint(PatternDef* pattern) {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (isPointKeyword(text)) {
      pattern->refPoint = readPoint();
      if (pattern->refPoint == nullptr) return 1;
      if (!expectClose(text)) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }
  return endedByClose(matched, text) ? 0 : 1;
}

// The attachedPattern group of a component definition; only its pin map is kept.
int readAttachedPattern(CompDef* compDef) {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    int status = equalsIgnoreCase(text, "padPinMap") ? readPadPinMap(compDef) : skipGroup();
    if (status != 0) return 1;
  }
  return endedByClose(matched, text) ? 0 : 1;
}

// The pad index of a pattern: the newest pad of each number.
const std::unordered_map<int16_t, PatternPad*>& padIndexOf(const PatternDef* pattern) {
  auto& indexes = design().padIndexes;
  auto found = indexes.find(pattern);
  if (found != indexes.end()) return found->second;
  auto& index = indexes[pattern];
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
  for (const PadPin* pin = compDef->pins; pin != nullptr; pin = pin->next) {
    index.byPadNum.try_emplace(pin->padNum, pin);
    if (pin->pinName != nullptr)
      index.padNumByPin.try_emplace(foldedKey(pin->pinName), pin->padNum);
  }
  return index;
}

}  // namespace

int readPatternDef() {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  if (nextToken(&code, text, 0) != 0) return 1;
  PatternDef* pattern = newPatternDef(text);
  if (pattern == nullptr) return 1;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    int status;
    if (equalsIgnoreCase(text, "multiLayer")) {
      status = readPatternMultiLayer(pattern);
    } else if (equalsIgnoreCase(text, "layerContents")) {
      status = readLayerContents(pattern);
    } else if (equalsIgnoreCase(text, "refPoint")) {
      status = readRefPoint(pattern);
    } else {
      status = skipGroup();
    }
    if (status != 0) return 1;
  }
  if (pattern->refPoint == nullptr) {
    pattern->refPoint = newRecord<Point>();
    if (pattern->refPoint == nullptr) return 1;
  }
  return endedByClose(matched, text) ? 0 : 1;
}

int readPatternPad(PatternDef* pattern) {
  PatternPad* pad = newPatternPad(pattern);
  if (pad == nullptr) return 1;
  char text[TokenTextSize] = {};
  int32_t code = 0;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "padNum")) {
      int16_t padNum = 0;
      if (readShort(&padNum) != 0) return 1;
      setPatternPadNumber(pattern, pad, padNum);
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "padStyleRef")) {
      if (nextToken(&code, text, 0) != 0) return 1;
      pad->style = findPadStyle(text, padDef);
      if (pad->style == nullptr) return 1;
      addPadStyleFlags(pad->style, used);
      if (!expectClose(text)) return 1;
    } else if (isPointKeyword(text)) {
      pad->location = readPoint();
      if (pad->location == nullptr) return 1;
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "rotation")) {
      if (readReal(&pad->rotation, 0) != 0) return 1;
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "isFlipped")) {
      if (nextToken(&code, text, 0) != 0) return 1;
      if (equalsIgnoreCase(text, "True")) pad->flipped = 1;
      if (!expectClose(text)) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }
  // A flipped pad needs the mirrored padstack of its style.
  if (pad->flipped == 1 && pad->style != nullptr) addPadStyleFlags(pad->style, usedFlipped);
  if (!endedByClose(matched, text)) return 1;
  // Every pad becomes a pin of the footprint, which needs a padstack and a place.
  if (pad->style == nullptr) {
    logPrintf("# ERROR: pad %hd of pattern %s has no pad style.\n", pad->padNum, pattern->name);
    return 1;
  }
  if (pad->location == nullptr) {
    logPrintf("# ERROR: pad %hd of pattern %s has no location.\n", pad->padNum, pattern->name);
    return 1;
  }
  return 0;
}

int readCompDef() {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  if (nextToken(&code, text, 0) != 0) return 1;
  CompDef* compDef = newCompDef(text);
  if (compDef == nullptr) return 1;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    int status =
        equalsIgnoreCase(text, "attachedPattern") ? readAttachedPattern(compDef) : skipGroup();
    if (status != 0) return 1;
  }
  return endedByClose(matched, text) ? 0 : 1;
}

int readPadPinMap(CompDef* compDef) {
  char text[TokenTextSize] = {};
  int32_t code = 0;
  PadPin* current = nullptr;
  int matched;
  while ((matched = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "padNum")) {
      current = newPadPin(compDef);
      if (current == nullptr) return 1;
      int16_t padNum = 0;
      if (readShort(&padNum) != 0) return 1;
      setPadPinNumber(compDef, current, padNum);
      if (!expectClose(text)) return 1;
    } else if (equalsIgnoreCase(text, "compPinRef") && current != nullptr) {
      if (nextToken(&code, text, 0) != 0) return 1;
      if (setPadPinName(compDef, current, text) != 0) return 1;
      if (!expectClose(text)) return 1;
    } else if (skipGroup() != 0) {
      // also a compPinRef that comes before any padNum: it names no pin
      return 1;
    }
  }
  return endedByClose(matched, text) ? 0 : 1;
}

PatternDef* newPatternDef(const char* name) {
  PatternDef* pattern = newRecord<PatternDef>();
  if (pattern == nullptr) return nullptr;
  pattern->name = copyString(name);
  if (pattern->name == nullptr) return nullptr;
  Design& d = design();
  pattern->next = d.patternDefs;
  d.patternDefs = pattern;
  d.patternDefByName[foldedKey(pattern->name)] = pattern;
  return pattern;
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
  return found == index.byPadNum.end() ? nullptr : found->second->pinName;
}

bool findPadNumberOfPin(const CompDef* compDef, const char* pinName, int16_t* padNum) {
  if (compDef == nullptr || pinName == nullptr) return false;
  const PinIndex& index = pinIndexOf(compDef);
  auto found = index.padNumByPin.find(foldedKey(pinName));
  if (found == index.padNumByPin.end()) return false;
  if (padNum != nullptr) *padNum = found->second;
  return true;
}

PatternPad* findPatternPad(const PatternDef* pattern, int16_t padNum) {
  if (pattern == nullptr) return nullptr;
  const auto& index = padIndexOf(pattern);
  auto found = index.find(padNum);
  return found == index.end() ? nullptr : found->second;
}
