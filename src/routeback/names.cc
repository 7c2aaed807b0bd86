#include "routeback/names.h"

#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/styles.h"
#include "writer/forms.h"
#include "writer/names.h"

namespace {

// The net the design file gives a free pad of no net.
constexpr std::string_view NoNetName = "ProtectedFreePad";

template <class Map, class T>
void file(Map& map, std::string_view written, T* record) {
  map.emplace(sessionNameOf(written), record);
}

template <class Map>
auto find(const Map& map, std::string_view name) -> typename Map::mapped_type {
  auto found = map.find(std::string(name));
  return found != map.end() ? found->second : nullptr;
}

}  // namespace

std::string sessionNameOf(std::string_view written) {
  if (written.size() >= 2 && written.front() == '"' && written.back() == '"') {
    written = written.substr(1, written.size() - 2);
  }
  return std::string(written);
}

BoardNames::BoardNames() {
  const Design& d = design();
  for (Net* net = d.nets; net != nullptr; net = net->next) {
    file(nets_, designName(orEmpty(net->name)), net);
  }
  for (const Layer* layer = d.layers; layer != nullptr; layer = layer->next) {
    if (layer->type == SignalLayerType) file(layers_, designName(orEmpty(layer->name)), layer);
  }
  // Every padstack name at once: one style's alone takes all of them.
  const PadstackNames padstacks;
  for (PadStyle* style = d.padStyles; style != nullptr; style = style->next) {
    const std::string written = padstacks.of(style);
    file(padstacks_, designName(written), style);
    // A turned or flipped free pad of the newer form is written on a form of
    // its style's padstack.
    if (!d.newerDialect) continue;
    for (int form = 1; form < FormCount; ++form) {
      file(padstacks_, designName(padstackFormBase(written, form)), style);
    }
  }
  for (CompInst* inst = d.compInsts; inst != nullptr; inst = inst->next) {
    file(components_, designName(orEmpty(inst->name), NameKind::Component), inst);
  }
}

bool BoardNames::findNet(std::string_view name, Net** net) {
  *net = find(nets_, name);
  if (*net != nullptr) return true;
  return name == NoNetName;
}

const Layer* BoardNames::findSignalLayer(std::string_view name) { return find(layers_, name); }

PadStyle* BoardNames::findPadstack(std::string_view name) { return find(padstacks_, name); }

CompInst* BoardNames::findComponent(std::string_view name) { return find(components_, name); }
