#include "reader/nets.h"

void initRuleSet(RuleSet* rules) {}
Net* newNet(const char* name) { return nullptr; }
Net* findNet(const char* name) { return nullptr; }
NetNode* addNetNode(Net* net, const char* component, const char* pin) { return nullptr; }
