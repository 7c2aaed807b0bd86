#include "reader/netlist.h"

#include <string>

#include "base/messages.h"
#include "base/text.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "reader/classes.h"
#include "reader/items.h"
#include "reader/rules.h"
#include "tokens/cursor.h"

int readCompInst() {
  if (readToken() != 0) return 1;
  CompInst* inst = newCompInst(tokenText);
  if (inst == nullptr) return 1;
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "compRef")) {
      if (readToken() != 0) return 1;
      CompDef* compDef = findCompDef(tokenText);
      if (compDef == nullptr) {
        noteReadFailure("no component definition named \"%s\"", tokenText);
        return 1;
      }
      inst->compDef = compDef;
      return expectClose();
    }
    if (equalsIgnoreCase(tokenText, "originalName")) {
      if (readToken() != 0) return 1;
      inst->originalName = copyString(tokenText);
      if (inst->originalName == nullptr) return 1;
      return expectClose();
    }
    return skipItem("compInst");
  });
}

int readNet() {
  if (readToken() != 0) return 1;
  Net* net = newNet(tokenText);
  if (net == nullptr) return 1;
  std::string component;
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "node")) {
      if (readToken() != 0) return 1;
      component = tokenText;
      if (readToken() != 0) return 1;
      std::string pin = tokenText;
      // A node names exactly one component and one pin.
      if (expectClose() != 0) return 1;
      return addNetNode(net, component.c_str(), pin.c_str()) == nullptr ? 1 : 0;
    }
    if (equalsIgnoreCase(tokenText, "attr")) {
      return readAttrItem(RuleContext::Net, RuleTarget{&net->rules, net->name});
    }
    return skipItem("net");
  });
}

int readNetlistSection() {
  // The netlist's own name is not used.
  if (readToken() != 0) return 1;
  return readItems([&] {
    if (equalsIgnoreCase(tokenText, "globalAttrs")) return readGlobalAttrs();
    if (equalsIgnoreCase(tokenText, "compInst")) return readCompInst();
    if (equalsIgnoreCase(tokenText, "net")) return readNet();
    if (equalsIgnoreCase(tokenText, "netclass")) return readNetClass();
    if (equalsIgnoreCase(tokenText, "classToClassRules")) return readClassRule();
    return skipItem("netlist");
  });
}
