// The placement section: one component entry per Image with its place lines,
// place rules, properties and lock state.
#ifndef ORVEX_WRITER_PLACEMENT_H_
#define ORVEX_WRITER_PLACEMENT_H_

#include <cstdint>
#include <optional>
#include <string>

class DesignText;

struct CompInst;

// One component entry per Image with a place line for every placed instance
// under it. 0 success.
int writePlacementSection(DesignText& out);
// The rotation of a place line: truncated toward zero and written as a
// 16-bit number (wrapping as a 16-bit store does). A part on the back is
// written with its rotation negated first.
int16_t placeRotation(float rotation);
// The place rules, properties and lock state an instance's attributes give.
void writePlaceRules(DesignText& out, const CompInst* inst);
void writeProperties(DesignText& out, const CompInst* inst);
void writeLock(DesignText& out, const CompInst* inst);

// Value formatters; each takes an attribute value (possibly null).
std::optional<std::string> sideName(const char* value);
int onOff(const char* value);
std::optional<std::string> orientationList(const char* value);
std::optional<std::string> ruleValueText(DesignText& out, const char* value);
std::optional<std::string> powerText(DesignText& out, const char* value);
std::optional<std::string> componentTypeName(const char* value);

#endif  // ORVEX_WRITER_PLACEMENT_H_
