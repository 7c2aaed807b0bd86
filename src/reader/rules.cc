#include "reader/rules.h"

int readAttrItem(RuleContext context, RuleTarget target) { return 0; }
int applyRuleAttribute(RuleContext context, RuleTarget target, const char* key, const char* value) { return 0; }
int readGlobalAttrs() { return 0; }
