/*
 * Makes free pad and image records and reads numbers from attribute texts. newImage derives
 * another name when the one asked for is taken, then links the image at the head of the design's
 * list and files it by name and by pairing for the two lookups. Attribute reading stands apart:
 * attrNumberKind sorts the key, and its answer tells attrNumberValue whether a unit word counts.
 */
#include "design/placed.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/numbers.h"
#include "base/text.h"
#include "design/design.h"
#include "design/patterns.h"
#include "design/units.h"

FreePad* newFreePad(BlockList<FreePad>* list, int16_t kind, PadStyle* style, Net* net, float x,
                    float y) {
  FreePad* pad = list->add();
  if (pad == nullptr) return nullptr;
  pad->kind = static_cast<int8_t>(kind);
  pad->x = x;
  pad->y = y;
  pad->net = net;
  pad->style = style;
  return pad;
}

Image* newImage(const char* name, CompDef* compDef, PatternDef* pattern) {
  Image* image = newRecord<Image>();
  if (image == nullptr) return nullptr;
  Image* taken = findImage(name);
  if (taken == nullptr) {
    image->name = copyString(name);
  } else {
    // A derived name can already be taken (an originalName such as X_1):
    // the count goes on until the name is free, so no two images share one.
    std::vector<char> derived(std::char_traits<char>::length(name) + 16);
    // The count stays on the image that owns the name, so the next clash goes on from the last
    // suffix: from 0, X gives X_1 and, if that is taken, X_2.
    for (int attempt = 0; attempt <= UINT16_MAX; ++attempt) {
      taken->copies = static_cast<int16_t>(taken->copies + 1);
      std::snprintf(derived.data(), derived.size(), "%s_%hd", name, taken->copies);
      if (findImage(derived.data()) == nullptr) break;
    }
    image->name = copyString(derived.data());
  }
  // Nothing is linked yet at this point, though a count raised above stays raised.
  if (image->name == nullptr) return nullptr;
  image->pattern = pattern;
  image->compDef = compDef;
  Design& d = design();
  image->next = d.images;
  d.images = image;
  // The newest Image wins both lookups, as a walk from the head would find it.
  d.imageByName[image->name] = image;
  d.imageByPair[{compDef, pattern}] = image;
  return image;
}

Image* findImage(const char* name) {
  if (name == nullptr) return nullptr;
  const Design& d = design();
  auto found = d.imageByName.find(name);
  return found == d.imageByName.end() ? nullptr : found->second;
}

Image* findImageFor(const CompDef* compDef, const PatternDef* pattern) {
  const Design& d = design();
  auto found = d.imageByPair.find({compDef, pattern});
  return found == d.imageByPair.end() ? nullptr : found->second;
}

AttrNumber attrNumberKind(const char* name) {
  if (name == nullptr) return AttrNumber::None;
  if (startsWithIgnoreCase(name, "SPACE_") || equalsIgnoreCase(name, "COMPONENT_HEIGHT") ||
      equalsIgnoreCase(name, "ComponentHeight")) {
    return AttrNumber::Length;
  }
  return equalsIgnoreCase(name, "PROPERTY_POWER_DIS") ? AttrNumber::Plain : AttrNumber::None;
}

float attrNumberValue(const char* value, AttrNumber kind, std::string_view* numberWord) {
  std::string_view words[2];
  size_t count = 0;
  std::string_view text = value != nullptr ? value : "";
  size_t pos = 0;
  while (count < 2 && pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    // Only blanks part the words: "100 mil" gives a number and a unit, while "100mil" is one word,
    // read as 100 and never converted.
    words[count++] = text.substr(pos, end - pos);
    pos = end;
  }
  // This view points into the caller's text and must not outlive it.
  if (numberWord != nullptr) *numberWord = words[0];
  // strtod needs an end mark, which a view into the middle of the text lacks, hence the copy.
  const std::string first(words[0]);
  float number = toFloat(std::strtod(first.c_str(), nullptr));
  const char* units = designUnits();
  if (kind == AttrNumber::Length && count > 1 && units != nullptr &&
      !equalsIgnoreCase(words[1], units)) {
    const std::string unit(words[1]);
    if (isUnitName(unit.c_str())) convertUnits(unit.c_str(), &number);
  }
  return number;
}
