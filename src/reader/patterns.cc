#include "reader/patterns.h"

#include <string>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/patterns.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "reader/contents.h"
#include "reader/items.h"
#include "reader/keepouts.h"
#include "reader/placed.h"
#include "reader/values.h"
#include "tokens/cursor.h"

namespace {

// The multiLayer group of a pattern: its pads, keepouts on every signal layer
// and vias.
int readPatternMultiLayer(PatternDef* pattern) {
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "pad")) {
      if (readPatternPad(pattern) != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "polyKeepOut")) {
      if (readKeepoutBody(SignalLayerRef, &pattern->keepouts) != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "via")) {
      // Only the check of the via's references and the marking of its style
      // matter; the via itself is not part of the footprint.
      if (readFreePad(1, nullptr) != 0) return 1;
    } else if (skipItem("multiLayer") != 0) {
      return 1;
    }
    return 0;
  });
}

int readRefPoint(PatternDef* pattern) {
  return readItems([&] {
    if (isPointKeyword(tokenText)) {
      pattern->refPoint = readPoint();
      if (pattern->refPoint == nullptr) return 1;
      if (expectClose() != 0) return 1;
    } else if (skipItem("refPoint") != 0) {
      return 1;
    }
    return 0;
  });
}

// The attachedPattern group of a component definition; only its pin map is kept.
int readAttachedPattern(CompDef* compDef) {
  return readItems([&] {
    return (equalsIgnoreCase(tokenText, "padPinMap") ? readPadPinMap(compDef)
                                                     : skipItem("attachedPattern")) == 0
               ? 0
               : 1;
  });
}

// One item of a pattern's body, its keyword in tokenText: the same for a
// patternDef and for each graphics of a patternDefExtended.
int readPatternItem(PatternDef* pattern) {
  if (equalsIgnoreCase(tokenText, "multiLayer")) {
    return readPatternMultiLayer(pattern);
  } else if (equalsIgnoreCase(tokenText, "layerContents")) {
    return readLayerContents(pattern);
  } else if (equalsIgnoreCase(tokenText, "refPoint")) {
    return readRefPoint(pattern);
  } else {
    return skipItem("patternDef");
  }
}

// The name a group such as (patternGraphicsNameDef "Primary") gives: its
// first token; a group without one leaves `name` as it was.
int readGraphicsName(std::string* name, bool* named) {
  GroupHead head;
  if (readGroupHead(&head) != 0) return 1;
  if (head.present) {
    *name = head.text;
    *named = true;
  }
  return 0;
}

// patternGraphicsDef of a patternDefExtended: one graphics of the pattern,
// read into `pattern` as the body of a patternDef.
int readPatternGraphicsDef(PatternDef* pattern) {
  std::string graphics;
  bool named = false;
  int ended = 0;
  int status = walkItems(
      [&] {
        if (equalsIgnoreCase(tokenText, "patternGraphicsNameDef")) {
          return readGraphicsName(&graphics, &named);
        }
        return readPatternItem(pattern);
      },
      &ended);
  if (status != 0) return 1;
  if (named) {
    pattern->graphicsName = copyString(graphics);
    if (pattern->graphicsName == nullptr) return 1;
  }
  if (pattern->refPoint == nullptr) {
    pattern->refPoint = newRecord<Point>();
    if (pattern->refPoint == nullptr) return 1;
  }
  return closedBy(ended);
}

}  // namespace

int readPatternDefExtended() {
  if (readToken() != 0) return 1;
  const std::string name = tokenText;
  markNewerDialect();
  PatternFamily* family = newRecord<PatternFamily>();
  if (family == nullptr) return 1;
  std::string defaultGraphics;
  bool haveDefault = false;
  int ended = 0;
  int status = walkItems(
      [&] {
        if (equalsIgnoreCase(tokenText, "patternGraphicsNameRef")) {
          return readGraphicsName(&defaultGraphics, &haveDefault);
        } else if (equalsIgnoreCase(tokenText, "patternGraphicsDef")) {
          PatternDef* pattern = newPatternDef(name.c_str());
          if (pattern == nullptr) return 1;
          joinPatternFamily(family, pattern);
          return readPatternGraphicsDef(pattern);
        } else {
          // originalName and the rest
          return skipItem("patternDefExtended");
        }
      },
      &ended);
  if (status != 0) return 1;
  if (haveDefault) {
    family->defaultGraphics = copyString(defaultGraphics);
    if (family->defaultGraphics == nullptr) return 1;
  }
  return closedBy(ended);
}

int readPatternDef() {
  if (readToken() != 0) return 1;
  PatternDef* pattern = newPatternDef(tokenText);
  if (pattern == nullptr) return 1;
  int ended = 0;
  int status = walkItems([&] { return readPatternItem(pattern); }, &ended);
  if (status != 0) return 1;
  if (pattern->refPoint == nullptr) {
    pattern->refPoint = newRecord<Point>();
    if (pattern->refPoint == nullptr) return 1;
  }
  return closedBy(ended);
}

int readPatternPad(PatternDef* pattern) {
  PatternPad* pad = newPatternPad(pattern);
  if (pad == nullptr) return 1;
  int ended = 0;
  int status = walkItems(
      [&] {
        if (equalsIgnoreCase(tokenText, "padNum")) {
          int16_t padNum = 0;
          if (readShort(&padNum) != 0) return 1;
          setPatternPadNumber(pattern, pad, padNum);
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "padStyleRef")) {
          if (readToken() != 0) return 1;
          pad->style = findPadStyle(tokenText, padDef);
          if (pad->style == nullptr) {
            noteReadFailure("no pad style named \"%s\"", tokenText);
            return 1;
          }
          addPadStyleFlags(pad->style, used);
          if (expectClose() != 0) return 1;
        } else if (isPointKeyword(tokenText)) {
          pad->location = readPoint();
          if (pad->location == nullptr) return 1;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "rotation")) {
          if (readNumber(&pad->rotation) != 0) return 1;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "isFlipped")) {
          if (readToken() != 0) return 1;
          if (equalsIgnoreCase(tokenText, "True")) pad->flipped = 1;
          if (expectClose() != 0) return 1;
        } else if (skipItem("pad") != 0) {
          return 1;
        }
        return 0;
      },
      &ended);
  if (status != 0) return 1;
  // A flipped pad needs the mirrored padstack of its style.
  if (pad->flipped == 1 && pad->style != nullptr) addPadStyleFlags(pad->style, usedFlipped);
  if (closedBy(ended) != 0) return 1;
  // Every pad becomes a pin of the footprint, which needs a padstack and a place.
  if (pad->style == nullptr) {
    logPrintf("# ERROR: pad %hd of pattern %s has no pad style.\n", pad->padNum, pattern->name);
    noteReadFailure("pad %hd of pattern \"%s\" has no padStyleRef", pad->padNum, pattern->name);
    return 1;
  }
  if (pad->location == nullptr) {
    logPrintf("# ERROR: pad %hd of pattern %s has no location.\n", pad->padNum, pattern->name);
    noteReadFailure("pad %hd of pattern \"%s\" has no pt", pad->padNum, pattern->name);
    return 1;
  }
  return 0;
}

int readCompDef() {
  if (readToken() != 0) return 1;
  CompDef* compDef = newCompDef(tokenText);
  if (compDef == nullptr) return 1;
  return readItems([&] {
    return (equalsIgnoreCase(tokenText, "attachedPattern") ? readAttachedPattern(compDef)
                                                           : skipItem("compDef")) == 0
               ? 0
               : 1;
  });
}

int readPadPinMap(CompDef* compDef) {
  PadPin* current = nullptr;
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "padNum")) {
      current = newPadPin(compDef);
      if (current == nullptr) return 1;
      int16_t padNum = 0;
      if (readShort(&padNum) != 0) return 1;
      setPadPinNumber(compDef, current, padNum);
      if (expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(tokenText, "compPinRef") && current != nullptr) {
      if (readToken() != 0) return 1;
      if (setPadPinName(compDef, current, tokenText) != 0) return 1;
      if (expectClose() != 0) return 1;
    } else if (skipItem("padPinMap") != 0) {
      // also a compPinRef that comes before any padNum: it names no pin
      return 1;
    }
    return 0;
  });
}
