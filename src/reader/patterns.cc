#include "reader/patterns.h"

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "reader/contents.h"
#include "reader/items.h"
#include "reader/placed.h"
#include "reader/shapes.h"
#include "reader/values.h"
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
