#include "writer/network.h"

int writeNetworkSection() { return 0; }
void writeRuleLines(const RuleSet* rules, RuleContext context) {}
bool pinMissesPlane(const NetNode* node, const Net* net) { return 0; }
const PatternPad* findNodePad(const NetNode* node) { return nullptr; }
