#include "reader/netlist.h"

int readNetlistSection() { return 0; }
int readCompInst() { return 0; }
int readNet() { return 0; }
CompInst* newCompInst(const char* name) { return nullptr; }
CompInst* findCompInst(const char* name) { return nullptr; }
