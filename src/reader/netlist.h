// The netlist section walk, component instances and net items.
#ifndef ORVEX_READER_NETLIST_H_
#define ORVEX_READER_NETLIST_H_

// Called just after the keyword netlist; reads its name and hands
// globalAttrs, compInst, net, netclass and classToClassRules items to their
// readers, skipping the others, through the section's ")". 0 success.
int readNetlistSection();

// Called just after the keyword compInst: a new CompInst with its compRef
// (which must name a CompDef read before) and originalName. 0 success.
int readCompInst();

// Called just after the keyword net: a new Net with its nodes (one component
// and one pin each) and the rule values of its attr items. 0 success.
int readNet();

#endif  // ORVEX_READER_NETLIST_H_
