#include "reader/classes.h"

int readNetClass() { return 0; }
int readClassRule() { return 0; }
NetClass* newNetClass(const char* name) { return nullptr; }
NameEntry* addClassMember(NetClass* netClass, const char* name) { return nullptr; }
ClassRule* newClassRule() { return nullptr; }
NameEntry* addRuleClass(ClassRule* rule, const char* name) { return nullptr; }
