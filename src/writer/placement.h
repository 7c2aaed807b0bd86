// The placement section: one component entry per Image with its place lines,
// place rules, properties and lock state.
#ifndef ORVEX_WRITER_PLACEMENT_H_
#define ORVEX_WRITER_PLACEMENT_H_

#include <cstdint>
#include <optional>
#include <string>

struct CompInst;

// One component entry per Image with a place line for every placed instance
// under it. 0 success.
int writePlacementSection();
// The rotation of a place line: truncated toward zero and written as a
// 16-bit number (wrapping as a 16-bit store does). A part on the back is
// written with its rotation negated first.
int16_t placeRotation(float rotation);
// The place rules, properties and lock state an instance's attributes give.
void writePlaceRules(const CompInst* inst);
void writeProperties(const CompInst* inst);
void writeLock(const CompInst* inst);

// Value formatters; each takes an attribute value (possibly null).
std::optional<std::string> sideName(const char* value);
int onOff(const char* value);
std::optional<std::string> orientationList(const char* value);
std::optional<std::string> ruleValueText(const char* value);
std::optional<std::string> powerText(const char* value);
std::optional<std::string> componentTypeName(const char* value);

#endif  // ORVEX_WRITER_PLACEMENT_H_
