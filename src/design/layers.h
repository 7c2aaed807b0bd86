// The design's layers: the Layer record and the Layer list, ordered Top first
// and Bottom last, with its lookups.
#ifndef ORVEX_DESIGN_LAYERS_H_
#define ORVEX_DESIGN_LAYERS_H_

#include <cstdint>

struct Net;

constexpr int16_t SignalLayerType = 10000;
constexpr int16_t PlaneLayerType = 10001;
constexpr int16_t BoardLayerType = 10002;

struct Layer {
  char* name;  // the board layer is stored as "signal"
  int16_t number;
  int16_t direction;  // 0 none, 1 horizontal, 2 vertical, 3 off
  int16_t type;       // 0, SignalLayerType, PlaneLayerType or BoardLayerType
  float width;        // -1.0 when unset, like the six clearances
  float padToLineClearance;
  float padToPadClearance;
  float lineToLineClearance;
  float viaToPadClearance;
  float viaToLineClearance;
  float viaToViaClearance;
  Net* planeNet;
  Layer* next;
};

// Making and numbering layers marks the lookup by number stale. REQUIRES:
// one thread at a time, while no other thread looks a layer up.
// A new Layer placed by the Top-first, Bottom-last rule: Top (any case) or
// the first layer goes to the head, Bottom to the tail, any other layer
// before the first Bottom after the head. Other fields zero; null when
// memory is short.
Layer* newLayer(const char* name);
// First Layer in list order whose name equals `name` ignoring case.
Layer* findLayer(const char* name);
// Gives `layer` its number: the one way a Layer's number changes, so that
// the lookup by number finds it there.
void setLayerNumber(Layer* layer, int16_t number);
// First Layer in list order with that number, through Design::layerByNumber,
// which is rebuilt at the first lookup after the list or a number changed.
// REQUIRES: while the writer's threads may look layers up at once, the list
// and the numbers stay as they are and the index has been built (one lookup
// from the thread that starts them).
Layer* findLayerByNumber(int16_t number);

#endif  // ORVEX_DESIGN_LAYERS_H_
