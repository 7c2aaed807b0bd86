#include "reader/classes.h"

#include <cstring>

#include "base/memory.h"
#include "base/text.h"
#include "design/classes.h"
#include "design/nets.h"
#include "reader/rules.h"
#include "tokens/cursor.h"

namespace {

// Reads the one name of a (netnameref NAME) or (classnameref NAME) item and
// the ")" that closes it.
int readNameRef(char* name) {
  int32_t code = 0;
  if (nextToken(&code, name, 0) != 0) return 1;
  char text[TokenTextSize] = "";
  return matchNext(")", text) == 0 ? 0 : 1;
}

}  // namespace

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
