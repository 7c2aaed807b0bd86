// The network section: nets with their pins and rules, classes and
// class-to-class rules, and the power fan-out check.
#ifndef ORVEX_WRITER_NETWORK_H_
#define ORVEX_WRITER_NETWORK_H_

#include "design/nets.h"

struct Net;
struct NetNode;
struct PatternPad;
struct RuleSet;

// Every net with its pins and rule lines, then the classes and the
// class-to-class rules. Pins that miss their net's plane are appended to the
// net's exposePins for the power fan-out rule. 0 success.
int writeNetworkSection();
// The rule lines of a RuleSet for a net, a class or a class pair; unset
// values write nothing.
void writeRuleLines(const RuleSet* rules, RuleContext context);
// True when the node's pad does not reach the plane of its net's plane layer.
bool pinMissesPlane(const NetNode* node, const Net* net);
// The pattern pad a node's pin stands on, through its instance's Image and
// the pin map; null when any link is missing.
const PatternPad* findNodePad(const NetNode* node);

#endif  // ORVEX_WRITER_NETWORK_H_
