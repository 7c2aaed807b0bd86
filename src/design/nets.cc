/*
 * Builds nets with their rules and pin nodes, and finds nets by name ignoring case. A new net gets
 * its starting rules, goes to the head of the design's list and is filed in the name index, which
 * lookups use instead of walking the list. Lookups also share a one-entry memory in the design, so
 * even a search changes the design.
 */
#include "design/nets.h"

#include <string_view>

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"

void initRuleSet(RuleSet* rules) {
  if (rules == nullptr) return;
  // Flags, texts and the via style start at zero or none.
  *rules = RuleSet{};
  // Records come zero-filled, so without these assignments a new net's gaps and limits would read
  // as 0 rather than -1.
  rules->width = -1.0f;
  rules->maxVias = -1;
  rules->minLength = -1.0f;
  rules->maxLength = -1.0f;
  rules->lengthGap = -1.0f;
  rules->clearance = -1.0f;
  rules->areaAreaGap = -1.0f;
  rules->pinPinGap = -1.0f;
  rules->pinSmdGap = -1.0f;
  rules->pinViaGap = -1.0f;
  rules->pinWireGap = -1.0f;
  rules->pinAreaGap = -1.0f;
  rules->smdSmdGap = -1.0f;
  rules->smdViaGap = -1.0f;
  rules->smdWireGap = -1.0f;
  rules->smdAreaGap = -1.0f;
  rules->viaViaGap = -1.0f;
  rules->viaWireGap = -1.0f;
  rules->viaAreaGap = -1.0f;
  rules->wireWireGap = -1.0f;
  rules->wireAreaGap = -1.0f;
  rules->smdViaSameNetGap = -1.0f;
  rules->viaViaSameNetGap = -1.0f;
  rules->buriedViaGap = -1.0f;
  rules->antipadGap = -1.0f;
  rules->padToTurnGap = -1.0f;
  rules->smdToTurnGap = -1.0f;
  rules->drillGap = -1.0f;
  rules->tJunctions = 1;
  rules->priority = -1;
  rules->limitBends = -1;
  rules->limitCrossing = -1;
  rules->limitWay = -1.0f;
  rules->maxNoise = -1;
  rules->maxStagger = -1.0f;
  rules->maxStub = -1.0f;
  rules->paralNoiseGap = -1.0f;
  rules->paralNoiseThresh = -1.0f;
  rules->paralNoiseWeight = -1;
  rules->paralSegGap = -1.0f;
  rules->paralSegLimit = -1.0f;
  rules->tandemNoiseGap = -1.0f;
  rules->tandemNoiseThresh = -1.0f;
  rules->tandemNoiseWeight = -1;
  rules->tandemSegGap = -1.0f;
  rules->tandemSegLimit = -1.0f;
}

Net* newNet(const char* name) {
  if (name == nullptr) return nullptr;
  Net* net = newRecord<Net>();
  if (net == nullptr) return nullptr;
  net->name = copyString(name);
  // Nothing is linked or filed until the name is copied, so a failure here leaves the list and the
  // index as they were.
  if (net->name == nullptr) return nullptr;
  initRuleSet(&net->rules);
  Design& d = design();
  net->next = d.nets;
  d.nets = net;
  // The list is searched from its newest Net, so the newest of a name wins.
  d.netByName.put(name, net);
  d.lastNet = nullptr;  // a newer Net of the remembered name must be found
  return net;
}

Net* findNet(const char* name) {
  // A string_view must not be built from a null pointer, hence the test first.
  return name != nullptr ? findNet(std::string_view(name)) : nullptr;
}

Net* findNet(std::string_view name) {
  Design& d = design();
  // Consecutive wires and vias mostly name the same net.
  if (d.lastNet != nullptr && equalsIgnoreCase(std::string_view(d.lastNetName), name)) {
    return d.lastNet;
  }
  Net* net = d.netByName.find(name);
  // A miss leaves the remembered net in place: after finding "GND", a failed search for "X" still
  // lets "gnd" skip the index.
  if (net != nullptr) {
    d.lastNet = net;
    d.lastNetName = name;
  }
  return net;
}

NetNode* addNetNode(Net* net, const char* component, const char* pin) {
  if (net == nullptr || component == nullptr || pin == nullptr) return nullptr;
  NetNode* node = newRecord<NetNode>();
  if (node == nullptr) return nullptr;
  node->component = copyString(component);
  node->pin = copyString(pin);
  if (node->component == nullptr || node->pin == nullptr) return nullptr;
  // Nodes are not checked for duplicates: adding the same component and pin twice gives two nodes,
  // the newer first.
  node->next = net->nodes;
  net->nodes = node;
  return node;
}
