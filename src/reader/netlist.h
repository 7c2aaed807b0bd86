// The netlist section walk, component instances and net items.
#ifndef ORVEX_READER_NETLIST_H_
#define ORVEX_READER_NETLIST_H_

int readNetlistSection();
int readCompInst();
int readNet();
#endif  // ORVEX_READER_NETLIST_H_
