#include "reader/placed.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "design/units.h"
#include "reader/items.h"
#include "reader/keepouts.h"
#include "reader/values.h"
#include "tokens/ahead.h"
#include "tokens/cursor.h"

namespace {

bool isTrue(const char* text) { return equalsIgnoreCase(text, "True"); }

// The Image an instance is placed under: the one its originalName already
// names when that is the same pairing, else the pairing's own, else a new one.
Image* resolveImage(const CompInst* instance, PatternDef* pattern) {
  Image* named = findImage(instance->originalName);
  if (named != nullptr && named->compDef == instance->compDef && named->pattern == pattern) {
    return named;
  }
  Image* paired = findImageFor(instance->compDef, pattern);
  if (paired != nullptr) return paired;
  return newImage(instance->originalName, instance->compDef, pattern);
}

// The graphics of a pattern family that a placement uses: the one it names
// (`wanted`, ignoring case), else the family's default, else the first one.
// Null, with a log line, when the graphics named is not in the family.
PatternDef* chooseGraphics(const PatternFamily* family, const char* wanted, const char* refDes) {
  const char* graphics = wanted != nullptr ? wanted : family->defaultGraphics;
  if (graphics == nullptr) return family->first;
  PatternDef* chosen = findPatternGraphics(family, graphics);
  if (chosen == nullptr) {
    const char* pattern = family->first != nullptr ? family->first->name : "";
    logPrintf("# ERROR: pattern %s of %s has no graphics %s.\n", pattern, refDes, graphics);
    noteReadFailure("pattern \"%s\" of \"%s\" has no graphics \"%s\"", pattern, refDes, graphics);
  }
  return chosen;
}

// rotation and isFlipped of a via or pad item: the group is consumed as a
// skipped group would be; a number first turns the item, True first flips it.
int readFreePadSide(bool rotation, float* turn, int32_t* flipped) {
  GroupHead head;
  int status = readGroupHead(&head);
  if (status != 0) return status;
  if (rotation && head.number) {
    // A turn beyond the float range would be written as "inf".
    if (!std::isfinite(head.value)) {
      design().numberTooLarge = true;
      noteLastingFailure("the number \"%s\" is too large", head.text.c_str());
      return 1;
    }
    *turn = head.value;
  }
  if (!rotation && head.present && isTrue(head.text.c_str())) *flipped = 1;
  return 0;
}

// A style a via or pad names is used, and a spare unless it is a listed
// via style.
void markStyleUsed(PadStyle* style) {
  uint16_t flags = used;
  if ((style->flags & viaListed) == 0) flags |= spare;
  addPadStyleFlags(style, flags);
}

// The style a via or pad item names, found among the styles of its kind
// (via styles for viaStyleRef) and marked used. Null when there is none.
PadStyle* namedStyle(std::string_view name, bool viaStyle) {
  PadStyle* style = findPadStyle(name, viaStyle ? viaDef : padDef);
  if (style != nullptr) markStyleUsed(style);
  return style;
}

// What a via or pad item of the board gives its FreePad.
struct FreePadItem {
  PadStyle* style = nullptr;
  bool located = false;
  float x = 0.0f;
  float y = 0.0f;
  Net* net = nullptr;
  float rotation = 0.0f;
  int32_t flipped = 0;
};

// The FreePad of a board via (`kind` 1) or pad (2) at the head of `list`. It
// is written as a via with its padstack at its place, so both must be known:
// 1, with a log line, when one is missing, and 1 when memory is short.
int applyBoardVia(const FreePadItem& item, int16_t kind, BlockList<FreePad>* list) {
  const char* name = kind == 2 ? "pad" : "via";
  if (item.style == nullptr) {
    logPrintf("# ERROR: board %s item has no viaStyleRef or padStyleRef.\n", name);
    noteReadFailure("board %s item has no viaStyleRef or padStyleRef", name);
    return 1;
  }
  if (!item.located) {
    logPrintf("# ERROR: board %s item has no pt or point.\n", name);
    noteReadFailure("board %s item has no pt or point", name);
    return 1;
  }
  FreePad* pad = newFreePad(list, kind, item.style, item.net, item.x, item.y);
  if (pad == nullptr) return 1;
  pad->rotation = item.rotation;
  pad->flipped = static_cast<int8_t>(item.flipped);
  return 0;
}

// The board via or pad a line of a common form holds, with the kind of its
// item; false when it names a style or a net that was not read before (the
// item reader says so).
bool freePadItemOf(const FormFields& fields, FreePadItem* item, int16_t* kind) {
  *item = FreePadItem{};
  item->net = findNet(fields.names[1]);
  if (item->net == nullptr) return false;
  const bool via = fields.form == CommonForm::Via;
  *kind = via ? 1 : 2;
  item->style = namedStyle(fields.names[0], via);
  item->located = true;
  item->x = fields.numbers[0];
  item->y = fields.numbers[1];
  return item->style != nullptr;
}

}  // namespace

int readMultiLayer() {
  GroupPlace place;
  place.keyword = groupTokenOffset();
  int status = readItems(
      [] {
        if (equalsIgnoreCase(tokenText, "pattern")) return readPatternInstance();
        if (equalsIgnoreCase(tokenText, "via")) return readFreePad(1, &design().freePads);
        if (equalsIgnoreCase(tokenText, "pad")) return readFreePad(2, &design().freePads);
        // A keepout of the board's multiLayer is one on every signal layer.
        if (equalsIgnoreCase(tokenText, "polyKeepOut")) {
          return readKeepoutBody(SignalLayerRef, &design().boardKeepouts);
        }
        return skipItem("multiLayer");
      },
      // The board's vias and free pads, as many as its lines, are mostly
      // written one to a line in a common form: such a line is taken whole
      // and applied as the via and pad items read here are.
      [] {
        FormFields fields;
        FreePadItem item;
        int16_t kind = 0;
        if (!matchFormLine({CommonForm::Via, CommonForm::Pad}, &fields) ||
            !freePadItemOf(fields, &item, &kind)) {
          return 0;
        }
        takeFormLine(fields);
        return applyBoardVia(item, kind, &design().freePads) == 0 ? 1 : -1;
      });
  Design& d = design();
  if (status == 0 && d.firstMultiLayer.end < 0) {
    // The ")" just read closes the group.
    place.end = groupTokenOffset();
    d.firstMultiLayer = place;
  }
  return status;
}

int readPatternInstance() {
  std::string refDes;
  bool haveRefDes = false;
  PatternDef* pattern = nullptr;
  Point* location = nullptr;
  float rotation = 0.0f;
  int32_t flipped = 0;
  int32_t fixed = 0;
  AttrEntry* attrs = nullptr;
  std::string wantedGraphics;  // from patternGraphicsNameRef
  bool graphicsWanted = false;
  const char* familyOutlineLayer = nullptr;

  int ended = 0;
  int status = walkItems(
      [&] {
        if (equalsIgnoreCase(tokenText, "refDesRef")) {
          if (readToken() != 0) return 1;
          refDes = tokenText;
          haveRefDes = true;
          if (expectClose() != 0) return 1;
        } else if (isPointKeyword(tokenText)) {
          location = readPoint();
          if (location == nullptr || expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "patternRef")) {
          if (readToken() != 0) return 1;
          pattern = findPatternDef(tokenText);
          if (pattern == nullptr) {
            noteReadFailure("no pattern named \"%s\"", tokenText);
            return 1;
          }
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "rotation")) {
          if (readNumber(&rotation) != 0 || expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "isFlipped")) {
          if (readToken() != 0) return 1;
          if (isTrue(tokenText)) flipped = 1;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "isFixed")) {
          if (readToken() != 0) return 1;
          if (isTrue(tokenText)) fixed = 1;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "attr")) {
          AttrEntry* entry = newRecord<AttrEntry>();
          if (entry == nullptr) return 1;
          entry->next = attrs;
          attrs = entry;
          if (readAttrEntry(entry) != 0) return 1;
          // A number the placement section writes from the value must be
          // finite, also once its unit is converted.
          if (const AttrNumber kind = attrNumberKind(entry->name); kind != AttrNumber::None) {
            std::string_view word;
            const float number = attrNumberValue(entry->value, AttrNumber::Plain, &word);
            if (refuseNotFinite(number, word) != 0 ||
                refuseNotFinite(attrNumberValue(entry->value, kind), word) != 0) {
              return 1;
            }
          }
          // A placement may name the outline layer of a pattern whose own
          // drawing did not; only a pattern named earlier in this item counts.
          // Which graphics of a pattern family is meant is known only at the
          // end of the item, so there the first such name waits for it.
          if (pattern != nullptr && entry->value != nullptr &&
              equalsIgnoreCase(entry->name, "PackageOutlineLayer")) {
            if (pattern->family != nullptr) {
              if (familyOutlineLayer == nullptr) familyOutlineLayer = entry->value;
            } else if (pattern->outlineLayer == nullptr) {
              pattern->outlineLayer = copyString(entry->value);
              if (pattern->outlineLayer == nullptr) return 1;
            }
          }
        } else if (equalsIgnoreCase(tokenText, "patternGraphicsNameRef")) {
          GroupHead head;
          if (readGroupHead(&head) != 0) return 1;
          if (head.present) {
            wantedGraphics = head.text;
            graphicsWanted = true;
          }
        } else if (skipItem("pattern") != 0) {
          return 1;
        }
        return 0;
      },
      &ended);
  if (status != 0) return 1;
  // An item cut short by the end of the input lacks what came after the cut:
  // that, not the missing entries, is the fault.
  if (ended < 0) return closedBy(ended);

  // The item is judged by what it holds first; the ")" that must close it
  // is checked last.
  if (!haveRefDes) {
    noteReadFailure("a placed pattern without refDesRef");
    return 1;
  }
  CompInst* instance = findCompInst(refDes.c_str());
  if (instance == nullptr) {
    noteReadFailure("no component instance named \"%s\"", refDes.c_str());
    return 1;
  }
  // Without a pattern there is no image to write, and without a location no
  // place line: such a placement cannot be translated.
  if (pattern == nullptr) {
    logPrintf("# ERROR: placed pattern %s has no patternRef.\n", refDes.c_str());
    noteReadFailure("placed pattern \"%s\" has no patternRef", refDes.c_str());
    return 1;
  }
  if (location == nullptr) {
    logPrintf("# ERROR: placed pattern %s has no pt or point.\n", refDes.c_str());
    noteReadFailure("placed pattern \"%s\" has no pt or point", refDes.c_str());
    return 1;
  }
  if (pattern->family != nullptr) {
    pattern = chooseGraphics(pattern->family, graphicsWanted ? wantedGraphics.c_str() : nullptr,
                             refDes.c_str());
    if (pattern == nullptr) return 1;
    if (familyOutlineLayer != nullptr && pattern->outlineLayer == nullptr) {
      pattern->outlineLayer = copyString(familyOutlineLayer);
      if (pattern->outlineLayer == nullptr) return 1;
    }
  }
  instance->placed = 1;
  instance->flipped = flipped;
  instance->fixed = fixed;
  instance->rotation = rotation;
  instance->location = location;
  instance->attrs = attrs;
  if (instance->compDef == nullptr) {
    noteReadFailure("component instance \"%s\" has no compRef", instance->name);
    return 1;
  }
  // The Image is named after the instance's original name; an instance
  // without one cannot be given an Image, even of a pairing that has one.
  if (instance->originalName == nullptr) {
    noteReadFailure("component instance \"%s\" has no originalName", instance->name);
    return 1;
  }
  Image* image = resolveImage(instance, pattern);
  if (image == nullptr) return 1;
  instance->image = image;
  return closedBy(ended);
}

int readFreePad(int16_t kind, BlockList<FreePad>* list) {
  FreePadItem item;
  int ended = 0;
  int status = walkItems(
      [&] {
        bool viaStyle = equalsIgnoreCase(tokenText, "viaStyleRef");
        if (viaStyle || equalsIgnoreCase(tokenText, "padStyleRef")) {
          if (readToken() != 0) return 1;
          item.style = namedStyle(tokenText, viaStyle);
          if (item.style == nullptr) {
            noteReadFailure("no %s style named \"%s\"", viaStyle ? "via" : "pad", tokenText);
            return 1;
          }
          if (expectClose() != 0) return 1;
        } else if (isPointKeyword(tokenText)) {
          if (readPointValues(&item.x, &item.y) != 0 || expectClose() != 0) return 1;
          item.located = true;
        } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
          if (list == nullptr && design().newerDialect) {
            // A via of a pattern stands before the netlist; in the newer
            // form it may name a net that is read later: the name is passed
            // over.
            if (readToken() != 0) return 1;
            Net* found = findNet(tokenText);
            if (found != nullptr) item.net = found;
            if (expectClose() != 0) return 1;
          } else if (readNetNameRef(&item.net) != 0) {
            return 1;
          }
        } else if (equalsIgnoreCase(tokenText, "rotation")) {
          if (readFreePadSide(true, &item.rotation, &item.flipped) != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "isFlipped")) {
          if (readFreePadSide(false, &item.rotation, &item.flipped) != 0) return 1;
        } else if (skipItem(kind == 2 ? "pad" : "via") != 0) {
          return 1;
        }
        return 0;
      },
      &ended);
  if (status != 0) return 1;

  // The vias of a pattern definition are only read for their style marks;
  // an item cut short by the end of the input lacks what came after the cut.
  if (list == nullptr || ended < 0) return closedBy(ended);
  if (applyBoardVia(item, kind, list) != 0) return 1;
  // The ")" that must close the item is checked after its contents.
  return closedBy(ended);
}

int readAttrEntry(AttrEntry* entry) {
  if (readToken() != 0) return 1;
  entry->name = copyString(tokenText);
  if (entry->name == nullptr) return 1;
  if (readToken() != 0) return 1;
  if (equalsIgnoreCase(tokenText, "(")) {
    entry->value = nullptr;
    if (skipGroup() != 0) return 1;
  } else {
    entry->value = copyString(tokenText);
    if (entry->value == nullptr) return 1;
  }
  return skipGroup() == 0 ? 0 : 1;
}
