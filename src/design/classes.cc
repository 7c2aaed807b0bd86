/*
 * Builds net classes and class rules and links them into the design. Each new record or name goes
 * to the head of its list, so a walk sees the newest first. Linking comes last, once the record is
 * filled, so a call that fails for want of memory leaves the lists as they were. Repeated names
 * are not looked for and stay as separate entries.
 */
#include "design/classes.h"

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"
#include "design/nets.h"

namespace {

// Pushes a copy of `name` at the head of a name list.
NameEntry* pushName(NameEntry** list, const char* name) {
  if (list == nullptr || name == nullptr) return nullptr;
  NameEntry* entry = newRecord<NameEntry>();
  if (entry == nullptr) return nullptr;
  entry->name = copyString(name);
  if (entry->name == nullptr) return nullptr;
  entry->next = *list;
  *list = entry;
  return entry;
}

}  // namespace

NetClass* newNetClass(const char* name) {
  if (name == nullptr) return nullptr;
  NetClass* netClass = newRecord<NetClass>();
  if (netClass == nullptr) return nullptr;
  netClass->name = copyString(name);
  if (netClass->name == nullptr) return nullptr;
  // The record arrives zero-filled, and a gap of 0 would differ from an unset one, which is -1.
  initRuleSet(&netClass->rules);
  Design& d = design();
  netClass->next = d.netClasses;
  d.netClasses = netClass;
  return netClass;
}

NameEntry* addClassMember(NetClass* netClass, const char* name) {
  return netClass == nullptr ? nullptr : pushName(&netClass->members, name);
}

ClassRule* newClassRule() {
  ClassRule* rule = newRecord<ClassRule>();
  if (rule == nullptr) return nullptr;
  // The pair context fills only part of the rules; the rest stays unset too.
  initRuleSet(&rule->rules);
  Design& d = design();
  rule->next = d.classRules;
  d.classRules = rule;
  return rule;
}

NameEntry* addRuleClass(ClassRule* rule, const char* name) {
  return rule == nullptr ? nullptr : pushName(&rule->classes, name);
}
