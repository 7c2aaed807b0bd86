#include "reader/netlist.h"

#include <cstring>

#include "base/memory.h"
#include "base/text.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "reader/classes.h"
#include "reader/items.h"
#include "reader/rules.h"
#include "tokens/cursor.h"

namespace {

bool isOpen(const char* text) { return std::strcmp(text, "(") == 0; }
bool isClose(const char* text) { return std::strcmp(text, ")") == 0; }

}  // namespace

int readCompInst() {
  int32_t code = 0;
  char text[TokenTextSize] = "";
  if (nextToken(&code, text, 0) != 0) return 1;
  CompInst* inst = newCompInst(text);
  if (inst == nullptr) return 1;
  for (;;) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (!isOpen(text)) break;
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "compRef")) {
      if (nextToken(&code, text, 0) != 0) return 1;
      CompDef* compDef = findCompDef(text);
      if (compDef == nullptr) return 1;
      inst->compDef = compDef;
      if (expectClose() != 0) return 1;
    } else if (equalsIgnoreCase(text, "originalName")) {
      if (nextToken(&code, text, 0) != 0) return 1;
      inst->originalName = copyString(text);
      if (inst->originalName == nullptr) return 1;
      if (expectClose() != 0) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }
  return isClose(text) ? 0 : 1;
}

int readNet() {
  int32_t code = 0;
  char text[TokenTextSize] = "";
  if (nextToken(&code, text, 0) != 0) return 1;
  Net* net = newNet(text);
  if (net == nullptr) return 1;
  for (;;) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (!isOpen(text)) break;
    if (nextToken(&code, text, 0) != 0) return 1;
    if (equalsIgnoreCase(text, "node")) {
      char component[TokenTextSize] = "";
      if (nextToken(&code, component, 0) != 0) return 1;
      if (nextToken(&code, text, 0) != 0) return 1;
      // A node names exactly one component and one pin.
      if (expectClose() != 0) return 1;
      if (addNetNode(net, component, text) == nullptr) return 1;
    } else if (equalsIgnoreCase(text, "attr")) {
      if (readAttrItem(RuleContext::Net, RuleTarget{&net->rules, net->name}) != 0) return 1;
    } else if (skipGroup() != 0) {
      return 1;
    }
  }
  return isClose(text) ? 0 : 1;
}

int readNetlistSection() {
  int32_t code = 0;
  char text[TokenTextSize] = "";
  // The netlist's own name is not kept.
  if (nextToken(&code, text, 0) != 0) return 1;
  for (;;) {
    if (nextToken(&code, text, 0) != 0) return 1;
    if (!isOpen(text)) break;
    if (nextToken(&code, text, 0) != 0) return 1;
    int status = 0;
    if (equalsIgnoreCase(text, "globalAttrs")) {
      status = readGlobalAttrs();
    } else if (equalsIgnoreCase(text, "compInst")) {
      status = readCompInst();
    } else if (equalsIgnoreCase(text, "net")) {
      status = readNet();
    } else if (equalsIgnoreCase(text, "netclass")) {
      status = readNetClass();
    } else if (equalsIgnoreCase(text, "classToClassRules")) {
      status = readClassRule();
    } else {
      status = skipGroup();
    }
    if (status != 0) return 1;
  }
  return isClose(text) ? 0 : 1;
}
