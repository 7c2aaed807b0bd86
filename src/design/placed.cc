#include "design/placed.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"
#include "design/patterns.h"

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
    for (int attempt = 0; attempt <= UINT16_MAX; ++attempt) {
      taken->copies = static_cast<int16_t>(taken->copies + 1);
      std::snprintf(derived.data(), derived.size(), "%s_%hd", name, taken->copies);
      if (findImage(derived.data()) == nullptr) break;
    }
    image->name = copyString(derived.data());
  }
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
