#include "reader/layers.h"

#include <string>

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/units.h"
#include "reader/contents.h"
#include "reader/items.h"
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

// programState > layerState > layerDisabled: the innermost level names the
// layers whose routing is switched off.
int readDisabledLayers() {
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "layerNumRef")) {
      int16_t number = 0;
      if (readShort(&number) != 0 || expectClose() != 0) return 1;
      Layer* layer = findLayerByNumber(number);
      if (layer != nullptr) layer->direction = 3;
    } else if (skipItem("layerDisabled") != 0) {
      return 1;
    }
    return 0;
  });
}

int readLayerState() {
  return readItems([&] {
    return equalsIgnoreCase(tokenText, "layerDisabled") ? readDisabledLayers()
                                                        : skipItem("layerState");
  });
}

}  // namespace

int readPcbDesignSection() {
  // The design's name is not kept.
  GroupPlace place;
  place.keyword = groupTokenOffset();
  if (readToken() != 0) return 1;
  int status = readItems([&] {
    if (equalsIgnoreCase(tokenText, "layerDef")) {
      return readLayerDef();
    } else if (equalsIgnoreCase(tokenText, "multiLayer")) {
      return readMultiLayer();
    } else if (equalsIgnoreCase(tokenText, "layerContents")) {
      return readLayerContents(nullptr);
    } else if (equalsIgnoreCase(tokenText, "programState")) {
      return readProgramState();
    } else {
      return skipItem("pcbDesign");
    }
  });
  if (status == 0) {
    // The ")" just read closes the section.
    place.end = groupTokenOffset();
    design().lastPcbDesign = place;
  }
  return status;
}

int readLayerDef() {
  if (readToken() != 0) return 1;
  const std::string name = tokenText;

  int16_t number = 0;
  int16_t type = 0;
  int16_t direction = 0;
  Net* planeNet = nullptr;
  float width = -1.0f;
  float clearances[ClearanceCount] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};

  std::string word;
  int ended = 0;
  int status = walkItems(
      [&] {
        int clearance = clearanceIndex(tokenText);
        if (equalsIgnoreCase(tokenText, "layerNum")) {
          if (readShort(&number) != 0) return 1;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "layerType")) {
          if (readWordGroup(&word) != 0) return 1;
          if (equalsIgnoreCase(word, "Signal")) {
            type = SignalLayerType;
          } else if (equalsIgnoreCase(word, "Plane")) {
            type = PlaneLayerType;
          } else if (!equalsIgnoreCase(word, "NonSignal")) {
            // Not routed, as a NonSignal layer: a misspelt Signal loses a layer.
            noteSkipped(word.c_str(), "layerType");
          }
        } else if (equalsIgnoreCase(tokenText, "layerBias")) {
          if (readWordGroup(&word) != 0) return 1;
          if (equalsIgnoreCase(word, "HorizBias")) {
            direction = 1;
          } else if (equalsIgnoreCase(word, "VertBias")) {
            direction = 2;
          }
        } else if (equalsIgnoreCase(tokenText, "netNameRef")) {
          // The plane's net must already have come from the netlist section.
          if (readNetNameRef(&planeNet) != 0) return 1;
        } else if (clearance >= 0) {
          if (readLength(&clearances[clearance]) != 0) return 1;
          if (expectClose() != 0) return 1;
        } else if (equalsIgnoreCase(tokenText, "attr")) {
          if (readToken() != 0) return 1;
          float* target = nullptr;
          if (equalsIgnoreCase(tokenText, "Width")) {
            target = &width;
          } else if (int index = clearanceIndex(tokenText); index >= 0) {
            target = &clearances[index];
          }
          if (target != nullptr) {
            // The value is one text such as 10.0mil, its unit inside it.
            if (readToken() != 0) return 1;
            if (parseSuffixedLength(tokenText, target) != 0) return 1;
          }
          if (skipGroup() != 0) return 1;
        } else if (skipItem("layerDef") != 0) {
          return 1;
        }
        return 0;
      },
      &ended);
  if (status != 0) return 1;

  // Shapes drawn on the board layer's number are written on the layer name
  // "signal", so the board layer is kept under that name.
  const char* layerName = name.c_str();
  if (equalsIgnoreCase(name, "Board")) {
    type = BoardLayerType;
    layerName = "signal";
  }
  Layer* layer = newLayer(layerName);
  if (layer == nullptr) return 1;
  setLayerNumber(layer, number);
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

  return closedBy(ended);
}

int readProgramState() {
  return readItems([&] {
    return equalsIgnoreCase(tokenText, "layerState") ? readLayerState() : skipItem("programState");
  });
}
