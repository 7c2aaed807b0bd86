// The network section: nets with their pins and rules, classes and
// class-to-class rules, and the power fan-out check.
#ifndef ORVEX_WRITER_NETWORK_H_
#define ORVEX_WRITER_NETWORK_H_

#include "design/nets.h"

struct Net;
struct NetNode;
struct PatternPad;
struct RuleSet;

int writeNetworkSection();
void writeRuleLines(const RuleSet* rules, RuleContext context);
bool pinMissesPlane(const NetNode* node, const Net* net);
const PatternPad* findNodePad(const NetNode* node);

#endif  // ORVEX_WRITER_NETWORK_H_
