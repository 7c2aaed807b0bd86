#include "design/netlist.h"

#include "base/memory.h"
#include "base/text.h"
#include "design/design.h"

CompInst* newCompInst(const char* name) {
  if (name == nullptr) return nullptr;
  CompInst* inst = newRecord<CompInst>();
  if (inst == nullptr) return nullptr;
  inst->name = copyString(name);
  if (inst->name == nullptr) return nullptr;
  Design& d = design();
  inst->next = d.compInsts;
  d.compInsts = inst;
  // The newest instance of a name is the one every lookup must find.
  d.compInstByName.put(name, inst);
  return inst;
}

CompInst* findCompInst(const char* name) {
  if (name == nullptr) return nullptr;
  return design().compInstByName.find(name);
}
