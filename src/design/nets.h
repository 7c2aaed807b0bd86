// Net records: the RuleSet carried by nets and classes, nets with their
// nodes, and the design-wide Net list.
#ifndef ORVEX_DESIGN_NETS_H_
#define ORVEX_DESIGN_NETS_H_

#include <cstdint>
#include <string_view>

struct PadStyle;

// Rule values of a Net or NetClass (a ClassRule uses the pair subset only).
// Unset: -1.0 for reals, -1 for integers, null for texts, 0 for flags except
// tJunctions, which starts at 1.
struct RuleSet {
  int32_t noAutoroute;
  int32_t noRipup;
  PadStyle* viaStyle;
  float width;
  int32_t maxVias;
  float minLength;
  float maxLength;
  float lengthGap;
  float clearance;
  float areaAreaGap;
  float pinPinGap;
  float pinSmdGap;
  float pinViaGap;
  float pinWireGap;
  float pinAreaGap;
  float smdSmdGap;
  float smdViaGap;
  float smdWireGap;
  float smdAreaGap;
  float viaViaGap;
  float viaWireGap;
  float viaAreaGap;
  float wireWireGap;
  float wireAreaGap;
  float smdViaSameNetGap;
  float viaViaSameNetGap;
  float buriedViaGap;
  float antipadGap;
  float padToTurnGap;
  float smdToTurnGap;
  float drillGap;
  int32_t tJunctions;
  int32_t paralNoiseChecks;
  int32_t paralSegChecks;
  int32_t tandemNoiseChecks;
  int32_t tandemSegChecks;
  char* useLayers;
  char* junctionType;
  char* exposePins;
  char* loadPins;
  char* sourcePins;
  char* reorder;
  char* terminatorPins;
  char* viaAtSmd;
  int32_t priority;
  int32_t limitBends;
  int32_t limitCrossing;
  float limitWay;
  int32_t maxNoise;
  float maxStagger;
  float maxStub;
  float paralNoiseGap;
  float paralNoiseThresh;
  int32_t paralNoiseWeight;
  float paralSegGap;
  float paralSegLimit;
  float tandemNoiseGap;
  float tandemNoiseThresh;
  int32_t tandemNoiseWeight;
  float tandemSegGap;
  float tandemSegLimit;
};

// Where a RuleSet belongs: which attribute keys apply and which rule lines
// are written depend on it.
enum class RuleContext { Net, NetClass, ClassPair, Global };

// Gives every field its unset value.
void initRuleSet(RuleSet* rules);

struct NetNode {
  char* component;
  char* pin;
  NetNode* next;
};

struct Net {
  char* name;
  NetNode* nodes;  // newest first
  RuleSet rules;
  Net* next;
};

Net* newNet(const char* name);
// Newest Net whose name equals `name` ignoring case; null when none.
// REQUIRES: one thread at a time: the net found last is remembered in the
// design, for the next lookup of the same name.
Net* findNet(std::string_view name);
// The same for a text with an end mark; null finds nothing.
Net* findNet(const char* name);
NetNode* addNetNode(Net* net, const char* component, const char* pin);

#endif  // ORVEX_DESIGN_NETS_H_
