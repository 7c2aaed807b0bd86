// The network section: nets with their pins and rules, classes and
// class-to-class rules, and the power fan-out check.
#ifndef ORVEX_WRITER_NETWORK_H_
#define ORVEX_WRITER_NETWORK_H_

#include <string_view>

#include "design/nets.h"

class DesignText;

struct Net;
struct NetNode;
struct PatternPad;
struct RuleSet;

// Every net with its pins and rule lines, then the classes and the
// class-to-class rules. Pins that miss their net's plane are added to the
// net's expose line, with the power fan-out rule. 0 success.
int writeNetworkSection(DesignText& out);
// The rule lines of a RuleSet for a net, a class or a class pair; unset
// values write nothing. The attribute texts go through the name rule word
// by word (writer/names.h). `exposedPins`, pin references as the design
// file writes them, end the expose line (which they make when the rules
// hold no exposed pins).
void writeRuleLines(DesignText& out, const RuleSet* rules, RuleContext context,
                    std::string_view exposedPins = {});
// True when the node's pad does not reach the plane of its net's plane
// layer: its style has no shape on the layer's number, its first shape on
// the power pseudo layer cannot be drawn (or it has none), and it is no pad
// through the board that connects to planes (writer/library.h,
// padstackJoinsPlane).
bool pinMissesPlane(const NetNode* node, const Net* net);
// The pattern pad a node's pin stands on, through its instance's Image and
// the pin map; null when any link is missing.
const PatternPad* findNodePad(const NetNode* node);

#endif  // ORVEX_WRITER_NETWORK_H_
