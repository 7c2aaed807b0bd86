// Net classes and class-to-class rules: their records and lists.
#ifndef ORVEX_DESIGN_CLASSES_H_
#define ORVEX_DESIGN_CLASSES_H_

#include "design/nets.h"

struct NameEntry {
  char* name;
  NameEntry* next;
};

struct NetClass {
  char* name;
  NameEntry* members;  // newest first
  RuleSet rules;
  NetClass* next;
};

// Only the pair subset of `rules` is ever filled: clearance, the 22 gaps, the
// four check flags and the ten noise and segment values.
struct ClassRule {
  NameEntry* classes;  // newest first
  RuleSet rules;
  ClassRule* next;
};

NetClass* newNetClass(const char* name);
NameEntry* addClassMember(NetClass* netClass, const char* name);
ClassRule* newClassRule();
NameEntry* addRuleClass(ClassRule* rule, const char* name);

#endif  // ORVEX_DESIGN_CLASSES_H_
