#include "design/layers.h"

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"

namespace {

// Layer names compared ignoring case; a Layer without a name matches nothing.
bool sameName(const char* layerName, const char* name) {
  return layerName != nullptr && equalsIgnoreCase(layerName, name);
}

}  // namespace

Layer* newLayer(const char* name) {
  if (name == nullptr) return nullptr;
  Layer* layer = newRecord<Layer>();
  if (layer == nullptr) return nullptr;
  layer->name = copyString(name);
  if (layer->name == nullptr) return nullptr;

  Design& d = design();
  d.layerIndexStale = true;
  if (d.layers == nullptr || equalsIgnoreCase(name, "Top")) {
    layer->next = d.layers;
    d.layers = layer;
  } else if (equalsIgnoreCase(name, "Bottom")) {
    Layer* tail = d.layers;
    while (tail->next != nullptr) tail = tail->next;
    tail->next = layer;
  } else {
    // Before the first Bottom that follows the head, never before the head.
    Layer* at = d.layers;
    while (at->next != nullptr && !sameName(at->next->name, "Bottom")) at = at->next;
    layer->next = at->next;
    at->next = layer;
  }
  return layer;
}

Layer* findLayer(const char* name) {
  if (name == nullptr) return nullptr;
  for (Layer* layer = design().layers; layer != nullptr; layer = layer->next) {
    if (sameName(layer->name, name)) return layer;
  }
  return nullptr;
}

Layer* findLayerByNumber(int16_t number) {
  Design& d = design();
  if (d.layerIndexStale) {
    d.layerByNumber.clear();
    // try_emplace keeps the first Layer in list order for each number.
    for (Layer* layer = d.layers; layer != nullptr; layer = layer->next) {
      d.layerByNumber.try_emplace(layer->number, layer);
    }
    d.layerIndexStale = false;
  }
  auto found = d.layerByNumber.find(number);
  return found != d.layerByNumber.end() ? found->second : nullptr;
}
