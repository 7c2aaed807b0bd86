#include "reader/layers.h"

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/units.h"
#include "reader/contents.h"
#include "reader/placed.h"
#include "reader/values.h"
#include "tokens/cursor.h"

namespace {

// The six clearances a layerDef may give, as groups or as attr items, in the
// order of the `clearances` array of readLayerDef.
constexpr const char* ClearanceKeywords[] = {
    "padToLineClearance", "padToPadClearance",  "lineToLineClearance",
    "viaToPadClearance",  "viaToLineClearance", "viaToViaClearance",
};
constexpr int ClearanceCount = 6;

// Index into ClearanceKeywords, or -1.
int clearanceIndex(const char* keyword) {
  for (int i = 0; i < ClearanceCount; ++i) {
    if (equalsIgnoreCase(keyword, ClearanceKeywords[i])) return i;
  }
  return -1;
}

// Reads the word of a one-word group such as (layerType Signal) and its ")".
int readWordGroup(char* word) {
  int32_t code = 0;
  if (nextToken(&code, word, 0) != 0) return 1;
  char close[TokenTextSize];
  return matchNext(")", close) == 0 ? 0 : 1;
}

}  // namespace

int readPcbDesignSection() {
  char text[TokenTextSize];
  int32_t code = 0;
  // The design's name is not kept.
  if (nextToken(&code, text, 0) != 0) return 1;
  int match;
  while ((match = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    int status;
    if (equalsIgnoreCase(text, "layerDef")) {
      status = readLayerDef();
    } else if (equalsIgnoreCase(text, "multiLayer")) {
      status = readMultiLayer();
    } else if (equalsIgnoreCase(text, "layerContents")) {
      status = readLayerContents(nullptr);
    } else if (equalsIgnoreCase(text, "programState")) {
      status = readProgramState();
    } else {
      status = skipGroup();
    }
    if (status != 0) return 1;
  }
  return match == 1 && equalsIgnoreCase(text, ")") ? 0 : 1;
}

int readLayerDef() {
  char name[TokenTextSize];
  char text[TokenTextSize];
  int32_t code = 0;
  if (nextToken(&code, name, 0) != 0) return 1;

  int16_t number = 0;
  int16_t type = 0;
  int16_t direction = 0;
  Net* planeNet = nullptr;
  float width = -1.0f;
  float clearances[ClearanceCount] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};

  int match;
  while ((match = matchNext("(", text)) == 0) {
    if (nextToken(&code, text, 0) != 0) return 1;
    int clearance = clearanceIndex(text);
    if (equalsIgnoreCase(text, "layerNum")) {
      if (readShort(&number) != 0) return 1;
      if (matchNext(")", text) != 0) return 1;
    } else if (equalsIgnoreCase(text, "layerType")) {
      if (readWordGroup(text) != 0) return 1;
      if (equalsIgnoreCase(text, "Signal")) {
        type = SignalLayerType;
      } else if (equalsIgnoreCase(text, "Plane")) {
        type = PlaneLayerType;
      }
    } else if (equalsIgnoreCase(text, "layerBias")) {
      if (readWordGroup(text) != 0) return 1;
      if (equalsIgnoreCase(text, "HorizBias")) {
        direction = 1;
      } else if (equalsIgnoreCase(text, "VertBias")) {
        direction = 2;
      }
    } else if (equalsIgnoreCase(text, "netNameRef")) {
      // The plane's net must already have come from the netlist section.
      if (readWordGroup(text) != 0) return 1;
      planeNet = findNet(text);
      if (planeNet == nullptr) return 1;
    } else if (clearance >= 0) {
      if (readLength(&clearances[clearance]) != 0) return 1;
      if (matchNext(")", text) != 0) return 1;
    } else if (equalsIgnoreCase(text, "attr")) {
      if (nextToken(&code, text, 0) != 0) return 1;
      float* target = nullptr;
      if (equalsIgnoreCase(text, "Width")) {
        target = &width;
      } else if (int index = clearanceIndex(text); index >= 0) {
        target = &clearances[index];
      }
      if (target != nullptr) {
        // The value is one text such as 10.0mil, its unit inside it.
        if (nextToken(&code, text, 0) != 0) return 1;
        if (parseSuffixedLength(text, target) != 0) return 1;
      }
      if (skipGroup() != 0) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }

  // Shapes drawn on the board layer's number are written on the layer name
  // "signal", so the board layer is kept under that name.
  const char* layerName = name;
  if (equalsIgnoreCase(name, "Board")) {
    type = BoardLayerType;
    layerName = "signal";
  }
  Layer* layer = newLayer(layerName);
  if (layer == nullptr) return 1;
  layer->number = number;
  layer->direction = direction;
  layer->type = type;
  layer->planeNet = planeNet;
  layer->width = width;
  layer->padToLineClearance = clearances[0];
  layer->padToPadClearance = clearances[1];
  layer->lineToLineClearance = clearances[2];
  layer->viaToPadClearance = clearances[3];
  layer->viaToLineClearance = clearances[4];
  layer->viaToViaClearance = clearances[5];
  // The number is set after the layer joined the list.
  design().layerIndexStale = true;

  return match == 1 && equalsIgnoreCase(text, ")") ? 0 : 1;
}
