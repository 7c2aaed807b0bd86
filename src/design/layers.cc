#include "design/layers.h"

#include <algorithm>
#include <utility>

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
  // The list is kept in constant time a layer through its last Layer and the
  // Layer just before the first Bottom after the head (null when there is
  // none); no other code links Layers.
  const bool isBottom = equalsIgnoreCase(name, "Bottom");
  if (d.layers == nullptr || equalsIgnoreCase(name, "Top")) {
    Layer* oldHead = d.layers;
    layer->next = oldHead;
    d.layers = layer;
    if (oldHead == nullptr) {
      d.lastLayer = layer;
    } else if (sameName(oldHead->name, "Bottom")) {
      // The old head is now the first Layer after the head.
      d.beforeFirstBottom = layer;
    }
  } else if (isBottom) {
    if (d.beforeFirstBottom == nullptr) d.beforeFirstBottom = d.lastLayer;
    d.lastLayer->next = layer;
    d.lastLayer = layer;
  } else {
    // Before the first Bottom that follows the head, never before the head.
    Layer* at = d.beforeFirstBottom != nullptr ? d.beforeFirstBottom : d.lastLayer;
    layer->next = at->next;
    at->next = layer;
    if (d.lastLayer == at) d.lastLayer = layer;
    if (d.beforeFirstBottom != nullptr) d.beforeFirstBottom = layer;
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

void setLayerNumber(Layer* layer, int16_t number) {
  layer->number = number;
  design().layerIndexStale = true;
}

Layer* findLayerByNumber(int16_t number) {
  Design& d = design();
  auto byNumber = [](const std::pair<int16_t, Layer*>& entry, int16_t n) {
    return entry.first < n;
  };
  if (d.layerIndexStale) {
    d.layerByNumber.clear();
    for (Layer* layer = d.layers; layer != nullptr; layer = layer->next) {
      d.layerByNumber.emplace_back(layer->number, layer);
    }
    // A stable sort keeps the first Layer in list order first among those
    // of one number.
    std::stable_sort(d.layerByNumber.begin(), d.layerByNumber.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    d.layerIndexStale = false;
  }
  // A board has a few layers and every wire asks: a sorted array is the
  // quickest to search.
  auto found = std::lower_bound(d.layerByNumber.begin(), d.layerByNumber.end(), number, byNumber);
  return found != d.layerByNumber.end() && found->first == number ? found->second : nullptr;
}
