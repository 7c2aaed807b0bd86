/*
 * Turns the instances of the global design into the placement section of the design text.
 * writePlacementSection groups them by Image and hands each to writePlaceEntry, which writes name,
 * position, side and rotation and then calls writePlaceRules, writeProperties and writeLock. Those
 * three walk the instance's attribute list separately, match keys without regard to case and pass
 * the values to the formatters. A formatter returns nullopt when a value yields no line, while a
 * number that is not finite is marked on the DesignText instead.
 */
#include "writer/placement.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/text.h"
#include "design/design.h"
#include "design/netlist.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/units.h"
#include "writer/names.h"
#include "writer/output.h"
#include "writer/resolution.h"

namespace {

// The attribute keys are matched over their whole text, ignoring case.
bool isKey(const AttrEntry* entry, std::string_view key) {
  return entry->name != nullptr && equalsIgnoreCase(entry->name, key);
}

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes) {
    if (startsWithIgnoreCase(text, prefix)) return true;
  }
  return false;
}

// The blank-separated words of an attribute value; runs of blanks count as one.
std::vector<std::string_view> splitAtBlanks(std::string_view text) {
  // The words are views into the caller's text and must not outlive it. Only ' ' separates words,
  // so a tab stays inside one.
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // Trailing blanks end the text here; without this check "90 " would give an extra empty word.
    if (pos >= text.size()) break;
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

// The leading sign and digits of a word as an integer angle (0 without
// digits). Saturates far beyond any valid angle so nothing overflows.
long leadingInteger(std::string_view word) {
  size_t pos = 0;
  while (pos < word.size() && (word[pos] == ' ' || (word[pos] >= '\t' && word[pos] <= '\r'))) ++pos;
  bool negative = false;
  if (pos < word.size() && (word[pos] == '+' || word[pos] == '-')) {
    negative = word[pos] == '-';
    ++pos;
  }
  long value = 0;
  while (pos < word.size() && word[pos] >= '0' && word[pos] <= '9') {
    if (value < 1000000000L) value = value * 10 + (word[pos] - '0');
    ++pos;
  }
  return negative ? -value : value;
}

std::string fixedText(DesignText& out, float value, int decimals) {
  // A value beyond the float range must not reach the file as "inf".
  if (!std::isfinite(value)) {
    // The mark on out is the failure signal. The empty string still arrives at the caller as a
    // present value, so the caller must not take it for "no line".
    out.markNonFinite();
    return {};
  }
  // A float has at most 39 digits before the point; decimals are 0 to 4.
  char text[64];
  // Rounding works on the stored float, not on the decimal text: "0.15" is held as slightly more
  // than 0.15 and gives "0.2" with one decimal.
  int length = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  if (length < 0 || static_cast<size_t>(length) >= sizeof text) return {};
  return std::string(text, static_cast<size_t>(length));
}

// Pairs an attribute key with the finished line that goes inside its spacing block.
struct SpacingKey {
  const char* key;
  const char* typeLine;
};

// Keys match over their whole length, so SPACE_AREA_AREA_FRON counts just as spelled here and a
// longer spelling finds nothing.
constexpr SpacingKey SpacingKeys[] = {
    {"SPACE_PIN_PIN_FRONT", "      (type pin_pin) (side front)\n"},
    {"SPACE_PIN_PIN_BACK", "      (type pin_pin) (side back)\n"},
    {"SPACE_PIN_SMD_FRONT", "      (type pin_smd) (side front)\n"},
    {"SPACE_PIN_SMD_BACK", "      (type pin_smd) (side back)\n"},
    {"SPACE_PIN_AREA_FRONT", "      (type pin_area) (side front)\n"},
    {"SPACE_PIN_AREA_BACK", "      (type pin_area) (side back)\n"},
    {"SPACE_SMD_SMD_FRONT", "      (type smd_smd) (side front)\n"},
    {"SPACE_SMD_SMD_BACK", "      (type smd_smd) (side back)\n"},
    {"SPACE_SMD_AREA_FRONT", "      (type smd_area) (side front)\n"},
    {"SPACE_SMD_AREA_BACK", "      (type smd_area) (side back)\n"},
    {"SPACE_AREA_AREA_FRON", "      (type area_area) (side front)\n"},
    {"SPACE_AREA_AREA_BACK", "      (type area_area) (side back)\n"},
};

const SpacingKey* findSpacingKey(const AttrEntry* entry) {
  for (const SpacingKey& spacing : SpacingKeys) {
    if (isKey(entry, spacing.key)) return &spacing;
  }
  return nullptr;
}

// Must name the same keys that writePlaceRules branches on. A key added only here would open a
// block without a line, and one added only there would be skipped before its branch.
bool isPlaceRuleKey(const AttrEntry* entry) {
  return isKey(entry, "PERMIT_SIDE") || isKey(entry, "OPPOSITE_SIDE") ||
         isKey(entry, "PERMIT_ORIENT_FRONT") || isKey(entry, "PERMIT_ORIENT_BACK") ||
         findSpacingKey(entry) != nullptr;
}

// An instance that is not placed or has no location still gets its entry with rules, properties
// and lock; only the coordinates, side and rotation are left out.
void writePlaceEntry(DesignText& out, const CompInst* inst) {
  out.printf("   (place %s ",
             quoteName(out, inst->name != nullptr ? inst->name : "", NameKind::Component).c_str());
  if (inst->placed && inst->location != nullptr) {
    // The router places the part on whole steps of the resolution; the file
    // says where, so that pins and wire ends agree on them.
    out.real(roundToResolution(inst->location->x));
    out.put(' ');
    out.real(roundToResolution(inst->location->y));
    out.put(' ');
    out.write(inst->flipped ? "back " : "front ");
    float rotation = inst->flipped ? -inst->rotation : inst->rotation;
    out.printf("%hd \n", placeRotation(rotation));
  }
  writePlaceRules(out, inst);
  writeProperties(out, inst);
  writeLock(out, inst);
  out.write("   )\n");
}

}  // namespace

int16_t placeRotation(float rotation) {
  double whole = std::trunc(static_cast<double>(rotation));
  // Truncation keeps infinity and NaN as they are, so this one check catches both before the cast
  // to an integer below.
  if (!std::isfinite(whole)) return 0;
  // The wrap is done by arithmetic because converting an out-of-range floating value straight to
  // int16_t is undefined. For 40000 the result is 40000 - 65536 = -25536; -90 becomes 65446 and
  // then -90 again.
  double wrapped = std::fmod(whole, 65536.0);
  if (wrapped < 0) wrapped += 65536.0;
  long bits = static_cast<long>(wrapped);
  if (bits >= 32768) bits -= 65536;
  return static_cast<int16_t>(bits);
}

int writePlacementSection(DesignText& out) {
  logWrite("# Writing placement section.\n");
  out.write(" (placement \n");
  Design& d = design();
  // One walk of the instances groups them by Image, each group in list order.
  std::unordered_map<const Image*, std::vector<const CompInst*>> placedWith;
  for (const CompInst* inst = d.compInsts; inst != nullptr; inst = inst->next) {
    // An instance without an Image belongs to no component and does not appear in the section.
    if (inst->image != nullptr) placedWith[inst->image].push_back(inst);
  }
  // The order comes from the image list, so the unordered map's own order never reaches the file.
  // An Image without instances still gets an empty component.
  for (const Image* image = d.images; image != nullptr; image = image->next) {
    out.printf("  (component %s\n",
               quoteName(out, image->name != nullptr ? image->name : "").c_str());
    auto group = placedWith.find(image);
    if (group != placedWith.end()) {
      for (const CompInst* inst : group->second) writePlaceEntry(out, inst);
    }
    out.write("  )\n");
  }
  out.write(" )\n");
  return 0;
}

// Lines follow the attribute list, and a repeated key writes its line again rather than replacing
// the earlier one.
void writePlaceRules(DesignText& out, const CompInst* inst) {
  bool opened = false;
  for (const AttrEntry* entry = inst->attrs; entry != nullptr; entry = entry->next) {
    if (!isPlaceRuleKey(entry)) continue;
    // The block opens on the key itself, even when its value yields no line.
    if (!opened) {
      out.write("    (place_rule \n");
      opened = true;
    }
    if (isKey(entry, "PERMIT_SIDE")) {
      if (auto side = sideName(entry->value)) out.printf("     (permit_side %s)\n", side->c_str());
    } else if (isKey(entry, "OPPOSITE_SIDE")) {
      if (onOff(entry->value) == 1) {
        out.write("     (opposite_side on)\n");
      } else {
        out.write("     (opposite_side off\n");
        out.write("      (type large_large large_small small_small)\n");
        out.write("     )\n");
      }
    } else if (isKey(entry, "PERMIT_ORIENT_FRONT")) {
      if (auto angles = orientationList(entry->value)) {
        out.printf("     (permit_orient %s (side front))\n", angles->c_str());
      }
    } else if (isKey(entry, "PERMIT_ORIENT_BACK")) {
      if (auto angles = orientationList(entry->value)) {
        out.printf("     (permit_orient %s (side back))\n", angles->c_str());
      }
    } else if (const SpacingKey* spacing = findSpacingKey(entry)) {
      if (auto gap = ruleValueText(out, entry->value)) {
        out.printf("     (spacing %s\n", gap->c_str());
        out.write(spacing->typeLine);
        out.write("     )\n");
      }
    }
  }
  if (opened) out.write("    )\n");
}

void writeProperties(DesignText& out, const CompInst* inst) {
  bool opened = false;
  // Opens the block once, on first need. The power and type keys call it before their value is
  // checked, so an unknown type leaves an empty block, while a height calls it only once it has a
  // usable text.
  auto open = [&] {
    if (!opened) {
      out.write("    (property \n");
      opened = true;
    }
  };
  std::optional<std::string> heightA;  // ComponentHeight
  std::optional<std::string> heightB;  // COMPONENT_HEIGHT, which wins
  for (const AttrEntry* entry = inst->attrs; entry != nullptr; entry = entry->next) {
    if (isKey(entry, "COMPONENT_HEIGHT")) {
      // Each further match overwrites the one before, so the last entry in the list decides. A
      // last entry of "0" even clears an earlier height, and ComponentHeight then applies if it
      // has one.
      heightB = ruleValueText(out, entry->value);
    } else if (isKey(entry, "ComponentHeight")) {
      heightA = ruleValueText(out, entry->value);
    } else if (isKey(entry, "PROPERTY_POWER_DIS")) {
      open();
      if (auto power = powerText(out, entry->value)) {
        out.printf("     (power_dissipation %s)\n", power->c_str());
      }
    } else if (isKey(entry, "PROPERTY_TYPE")) {
      open();
      if (auto type = componentTypeName(entry->value))
        out.printf("     (type %s)\n", type->c_str());
    }
  }
  const std::optional<std::string>& height = heightB ? heightB : heightA;
  if (height) {
    open();
    out.printf("     (height %s)\n", height->c_str());
  }
  if (opened) out.write("    )\n");
}

// The attribute overrides the instance's fixed flag in both directions. Unlike the heights, the
// first matching entry in the list decides, because the walk stops there.
void writeLock(DesignText& out, const CompInst* inst) {
  int locked = inst->fixed;
  for (const AttrEntry* entry = inst->attrs; entry != nullptr; entry = entry->next) {
    if (isKey(entry, "LOCK_POSITION")) {
      locked = onOff(entry->value);
      break;
    }
  }
  if (locked != 0) out.write("    (lock_type position)\n");
}

// Prefixes are enough, so "topside" gives front, but a shortened "fron" matches nothing.
std::optional<std::string> sideName(const char* value) {
  if (value == nullptr) return std::nullopt;
  if (startsWithAny(value, {"front", "top", "upper"})) return "front";
  if (startsWithAny(value, {"back", "bottom"})) return "back";
  if (startsWithIgnoreCase(value, "both")) return "both";
  return std::nullopt;
}

// Whatever is not recognised as off counts as on, including null and empty text. "off" is spelled
// out because a bare "o" would also catch "on".
int onOff(const char* value) {
  if (value == nullptr) return 1;
  return startsWithAny(value, {"n", "f", "off", "0"}) ? 0 : 1;
}

// Words are judged from left to right and the first decisive one ends the walk: "90 h" gives
// horizontal, but "45 h" gives nothing because 45 is refused before h is seen.
std::optional<std::string> orientationList(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string list;
  for (std::string_view word : splitAtBlanks(value)) {
    if (startsWithIgnoreCase(word, "h")) return "horizontal";
    if (startsWithIgnoreCase(word, "v")) return "vertical";
    if (word == "-1") return "-1";
    // A word without digits reads as 0, so "x" yields "0"; "90deg" yields 90.
    long angle = leadingInteger(word);
    if (angle < 0 || angle >= 360 || angle % 90 != 0) return std::nullopt;
    std::string text = std::to_string(angle);
    size_t grown = list.size() + (list.empty() ? 0 : 1) + text.size();
    // The list may hold 15 characters. "180 180 180 270" just fits; one more " 0" would make 17,
    // and the whole list is dropped, not cut.
    if (grown > 15) return std::nullopt;
    if (!list.empty()) list += ' ';
    list += text;
  }
  if (list.empty()) return std::nullopt;
  return list;
}

std::optional<std::string> ruleValueText(DesignText& out, const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view first;
  // The number is read twice: plain here, to judge the value as written, and as a length at the
  // end, to convert it into the design units.
  const float written = attrNumberValue(value, AttrNumber::Plain, &first);
  if (first.empty()) return std::nullopt;
  // -1 passes only in this exact spelling; "-1.0" falls to the check below and yields nothing.
  if (first == "-1") return "-1";
  // Written as a negated comparison so that NaN is refused too.
  if (!(written > 0.0f)) return std::nullopt;
  const char* units = design().designUnits;
  // Inches and unknown units keep four decimals, since 5 mil is 0.0050 in and would vanish with
  // one.
  int decimals = 4;
  if (units != nullptr && equalsIgnoreCase(units, "mil"))
    decimals = 1;
  else if (units != nullptr && equalsIgnoreCase(units, "mm"))
    decimals = 2;
  // A unit word after the number converts it; without known design units
  // there is nothing to convert into, so the number stays as written.
  return fixedText(out, attrNumberValue(value, AttrNumber::Length), decimals);
}

std::optional<std::string> powerText(DesignText& out, const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view first;
  const float number = attrNumberValue(value, AttrNumber::Plain, &first);
  if (first.empty()) return std::nullopt;
  // The way the number is written picks the decimals: "2" stays "2", while "0.25" becomes
  // "0.2500".
  int decimals = first.find('.') != std::string_view::npos ? 4 : 0;
  // Compared as a number, so "-1.0" also gives "-1" here, unlike in ruleValueText.
  if (number == -1.0f) return "-1";
  if (!(number > 0.0f)) return std::nullopt;
  return fixedText(out, number, decimals);
}

// "large" and "small" must match whole, so "larger" gives nothing; "dis" and "cap" are prefixes,
// so "DISC" gives discrete.
std::optional<std::string> componentTypeName(const char* value) {
  if (value == nullptr) return std::nullopt;
  if (equalsIgnoreCase(value, "large")) return "large";
  if (equalsIgnoreCase(value, "small")) return "small";
  if (startsWithIgnoreCase(value, "dis")) return "discrete";
  if (startsWithIgnoreCase(value, "cap")) return "capacitor";
  return std::nullopt;
}
