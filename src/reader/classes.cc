/*
 * Makes the NetClass or ClassRule record first, then fills it as readItems passes each keyword to
 * a lambda: names join the record's list, attr values its RuleSet. A failure midway returns
 * nonzero without removing the partly filled record.
 */
#include "reader/classes.h"

#include <string>

#include "base/text.h"
#include "design/classes.h"
#include "design/nets.h"
#include "reader/items.h"
#include "reader/rules.h"
#include "tokens/cursor.h"

int readNetClass() {
  if (readToken() != 0) return 1;
  NetClass* netClass = newNetClass(tokenText);
  if (netClass == nullptr) return 1;
  std::string member;
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "netnameref")) {
      // (netnameref NAME): one name and the ")" that closes the item.
      if (readWordGroup(&member) != 0) return 1;
      return addClassMember(netClass, member.c_str()) == nullptr ? 1 : 0;
    }
    if (equalsIgnoreCase(tokenText, "attr")) {
      // The class name goes along for error messages, such as the one about an unknown VIASTYLE.
      return readAttrItem(RuleContext::NetClass, RuleTarget{&netClass->rules, netClass->name});
    }
    return skipItem("netclass");
  });
}

int readClassRule() {
  // A class-to-class rule has no name: its items follow the keyword directly.
  ClassRule* rule = newClassRule();
  if (rule == nullptr) return 1;
  std::string className;
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "classnameref")) {
      if (readWordGroup(&className) != 0) return 1;
      return addRuleClass(rule, className.c_str()) == nullptr ? 1 : 0;
    }
    if (equalsIgnoreCase(tokenText, "attr")) {
      // Null because there is no name to report; the ClassPair context leaves keys such as WIDTH
      // unapplied.
      return readAttrItem(RuleContext::ClassPair, RuleTarget{&rule->rules, nullptr});
    }
    return skipItem("classToClassRules");
  });
}
