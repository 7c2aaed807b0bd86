#include "writer/placement.h"

int writePlacementSection() { return 0; }
void writePlaceRules(const CompInst* inst) {}
void writeProperties(const CompInst* inst) {}
void writeLock(const CompInst* inst) {}
std::optional<std::string> sideName(const char* value) { return {}; }
int onOff(const char* value) { return 0; }
std::optional<std::string> orientationList(const char* value) { return {}; }
std::optional<std::string> ruleValueText(const char* value) { return {}; }
std::optional<std::string> powerText(const char* value) { return {}; }
std::optional<std::string> componentTypeName(const char* value) { return {}; }
