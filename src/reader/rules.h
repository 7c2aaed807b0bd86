// Rule attributes: the attribute table that fills a RuleSet from attr items
// in the net, netclass, class pair and global contexts.
#ifndef ORVEX_READER_RULES_H_
#define ORVEX_READER_RULES_H_

#include "design/nets.h"

struct RuleSet;

// What an attr item applies to: the record's rules and its name (for
// UnknownViaStyle); both null in the global context.
struct RuleTarget {
  RuleSet* rules;
  const char* name;
};

// Called right after the keyword attr; reads key and value, applies them and
// consumes the item through its ")".
int readAttrItem(RuleContext context, RuleTarget target);
// Applies one key/value pair. Non-zero only for a VIASTYLE naming no via
// style (UnknownViaStyle), a text that cannot be copied, or unknown units.
int applyRuleAttribute(RuleContext context, RuleTarget target, const char* key, const char* value);
// Called right after the keyword globalAttrs.
int readGlobalAttrs();

#endif  // ORVEX_READER_RULES_H_
