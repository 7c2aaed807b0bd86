#include "reader/classes.h"

#include <cstring>

#include "base/memory.h"
#include "base/text.h"
#include "reader/design.h"
#include "reader/rules.h"
#include "tokens/cursor.h"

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

// Reads the one name of a (netnameref NAME) or (classnameref NAME) item and
// the ")" that closes it.
int readNameRef(char* name) {
  int32_t code = 0;
  if (nextToken(&code, name, 0) != 0) return 1;
  char text[TokenTextSize] = "";
  return matchNext(")", text) == 0 ? 0 : 1;
}

}  // namespace

NetClass* newNetClass(const char* name) {
  if (name == nullptr) return nullptr;
  NetClass* netClass = newRecord<NetClass>();
  if (netClass == nullptr) return nullptr;
  netClass->name = copyString(name);
  if (netClass->name == nullptr) return nullptr;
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

int readNetClass() {
  int32_t code = 0;
  char text[TokenTextSize] = "";
  if (nextToken(&code, text, 0) != 0) return 1;
  NetClass* netClass = newNetClass(text);
  if (netClass == nullptr) return 1;
  for (;;) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (std::strcmp(text, "(") != 0) break;
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "netnameref")) {
      if (readNameRef(text) != 0) return 1;
      if (addClassMember(netClass, text) == nullptr) return 1;
    } else if (equalsIgnoreCase(text, "attr")) {
      RuleTarget target{&netClass->rules, netClass->name};
      if (readAttrItem(RuleContext::NetClass, target) != 0) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }
  return std::strcmp(text, ")") == 0 ? 0 : 1;
}

int readClassRule() {
  int32_t code = 0;
  char text[TokenTextSize] = "";
  // A class-to-class rule has no name: its items follow the keyword directly.
  ClassRule* rule = newClassRule();
  if (rule == nullptr) return 1;
  for (;;) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (std::strcmp(text, "(") != 0) break;
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "classnameref")) {
      if (readNameRef(text) != 0) return 1;
      if (addRuleClass(rule, text) == nullptr) return 1;
    } else if (equalsIgnoreCase(text, "attr")) {
      if (readAttrItem(RuleContext::ClassPair, RuleTarget{&rule->rules, nullptr}) != 0) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }
  return std::strcmp(text, ")") == 0 ? 0 : 1;
}
