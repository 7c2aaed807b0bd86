#include "writer/network.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "design/classes.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/nets.h"
#include "design/patterns.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "writer/library.h"
#include "writer/lists.h"
#include "writer/names.h"
#include "writer/output.h"

namespace {

// Which entries a rule line may appear in.
constexpr uint8_t InNet = 1;
constexpr uint8_t InClass = 2;
constexpr uint8_t InPair = 4;
constexpr uint8_t NetAndClass = InNet | InClass;
// Only the clearance lines and the noise and segment groups use this mask, so a class pair can
// have no other rules.
constexpr uint8_t Everywhere = InNet | InClass | InPair;

// Global gives no bit at all, so writeRuleLines writes nothing for that context.
uint8_t contextBit(RuleContext context) {
  switch (context) {
    case RuleContext::Net:
      return InNet;
    case RuleContext::NetClass:
      return InClass;
    case RuleContext::ClassPair:
      return InPair;
    case RuleContext::Global:
      return 0;
  }
  return 0;
}

// Zero counts as set, so a clearance of 0 is written; -1 and anything below it mean that no value
// was given.
bool isSet(float value) { return value > -1.0f; }
bool isSet(int32_t value) { return value > -1; }

// A noise or segment group: off line first, then the defining line.
struct RuleGroup {
  // Zero here drops the whole group, its off line included.
  int32_t RuleSet::*checks;
  float RuleSet::*gap;
  float RuleSet::*bound;     // threshold or limit; the gap stands in when unset
  // Null together with weightedLine: writeGroup tests this pointer before it reads a weight or
  // uses that format.
  int32_t RuleSet::*weight;  // noise groups only
  const char* offLine;
  const char* weightedLine;  // "%g %g %ld": gap, threshold, weight
  const char* plainLine;     // "%g %g": gap, threshold or limit
};

constexpr RuleGroup ParallelNoise = {
    &RuleSet::paralNoiseChecks,
    &RuleSet::paralNoiseGap,
    &RuleSet::paralNoiseThresh,
    &RuleSet::paralNoiseWeight,
    "   (rule (parallel_noise off))\n",
    "   (rule (parallel_noise (gap %g) (threshold %g) (weight %ld)))\n",
    "   (rule (parallel_noise (gap %g) (threshold %g)))\n"};
constexpr RuleGroup ParallelSegment = {&RuleSet::paralSegChecks,
                                       &RuleSet::paralSegGap,
                                       &RuleSet::paralSegLimit,
                                       nullptr,
                                       "   (rule (parallel_segment off))\n",
                                       nullptr,
                                       "   (rule (parallel_segment (gap %g) (limit %g)))\n"};
constexpr RuleGroup TandemNoise = {
    &RuleSet::tandemNoiseChecks,
    &RuleSet::tandemNoiseGap,
    &RuleSet::tandemNoiseThresh,
    &RuleSet::tandemNoiseWeight,
    "   (rule (tandem_noise off))\n",
    "   (rule (tandem_noise (gap %g) (threshold %g) (weight %ld)))\n",
    "   (rule (tandem_noise (gap %g) (threshold %g)))\n"};
constexpr RuleGroup TandemSegment = {&RuleSet::tandemSegChecks,
                                     &RuleSet::tandemSegGap,
                                     &RuleSet::tandemSegLimit,
                                     nullptr,
                                     "   (rule (tandem_segment off))\n",
                                     nullptr,
                                     "   (rule (tandem_segment (gap %g) (limit %g)))\n"};

// Words: a text of names or keywords; Pins: a text of pin references.
enum class LineKind { Integer, Real, Words, Pins, ViaStyle, Length, TJunction, Group, TypeFix };

// One line of the rule table; which member is used depends on the kind.
struct RuleLine {
  LineKind kind;
  uint8_t contexts;
  // Null for Length, TJunction and Group, whose writers bring their own texts.
  const char* format;
  int32_t RuleSet::*integer = nullptr;
  float RuleSet::*real = nullptr;
  char* RuleSet::*text = nullptr;
  const RuleGroup* group = nullptr;
};

constexpr RuleLine intLine(uint8_t contexts, const char* format, int32_t RuleSet::*field) {
  return {LineKind::Integer, contexts, format, field, nullptr, nullptr, nullptr};
}
constexpr RuleLine realLine(uint8_t contexts, const char* format, float RuleSet::*field) {
  return {LineKind::Real, contexts, format, nullptr, field, nullptr, nullptr};
}
constexpr RuleLine wordsLine(uint8_t contexts, const char* format, char* RuleSet::*field) {
  return {LineKind::Words, contexts, format, nullptr, nullptr, field, nullptr};
}
constexpr RuleLine pinsLine(uint8_t contexts, const char* format, char* RuleSet::*field) {
  return {LineKind::Pins, contexts, format, nullptr, nullptr, field, nullptr};
}
constexpr RuleLine groupLine(const RuleGroup* group) {
  return {LineKind::Group, Everywhere, nullptr, nullptr, nullptr, nullptr, group};
}
constexpr RuleLine gapLine(const char* format, float RuleSet::*field) {
  return realLine(Everywhere, format, field);
}

// Every rule and circuit line, in the order they stand in an entry.
const RuleLine RuleLines[] = {
    intLine(NetAndClass, "   (rule (limit_vias %ld))\n", &RuleSet::maxVias),
    {LineKind::ViaStyle, NetAndClass, "   (circuit (use_via %s ))\n"},
    intLine(NetAndClass, "   (circuit (priority %ld))\n", &RuleSet::priority),
    wordsLine(NetAndClass, "   (circuit (use_layer %s))\n", &RuleSet::useLayers),
    {LineKind::Length, NetAndClass, nullptr},
    gapLine("   (rule (clearance %g))\n", &RuleSet::clearance),
    gapLine("   (rule (clearance %g (type area_area)))\n", &RuleSet::areaAreaGap),
    gapLine("   (rule (clearance %g (type pin_pin)))\n", &RuleSet::pinPinGap),
    gapLine("   (rule (clearance %g (type pin_smd)))\n", &RuleSet::pinSmdGap),
    gapLine("   (rule (clearance %g (type pin_via)))\n", &RuleSet::pinViaGap),
    gapLine("   (rule (clearance %g (type pin_wire)))\n", &RuleSet::pinWireGap),
    gapLine("   (rule (clearance %g (type pin_area)))\n", &RuleSet::pinAreaGap),
    gapLine("   (rule (clearance %g (type smd_smd)))\n", &RuleSet::smdSmdGap),
    gapLine("   (rule (clearance %g (type smd_via)))\n", &RuleSet::smdViaGap),
    gapLine("   (rule (clearance %g (type smd_wire)))\n", &RuleSet::smdWireGap),
    gapLine("   (rule (clearance %g (type smd_area)))\n", &RuleSet::smdAreaGap),
    gapLine("   (rule (clearance %g (type via_via)))\n", &RuleSet::viaViaGap),
    gapLine("   (rule (clearance %g (type via_wire)))\n", &RuleSet::viaWireGap),
    gapLine("   (rule (clearance %g (type via_area)))\n", &RuleSet::viaAreaGap),
    gapLine("   (rule (clearance %g (type wire_wire)))\n", &RuleSet::wireWireGap),
    gapLine("   (rule (clearance %g (type wire_area)))\n", &RuleSet::wireAreaGap),
    gapLine("   (rule (clearance %g (type smd_via_same_net)))\n", &RuleSet::smdViaSameNetGap),
    gapLine("   (rule (clearance %g (type via_via_same_net)))\n", &RuleSet::viaViaSameNetGap),
    gapLine("   (rule (clearance %g (type buried_via_gap)))\n", &RuleSet::buriedViaGap),
    gapLine("   (rule (clearance %g (type antipad_gap)))\n", &RuleSet::antipadGap),
    gapLine("   (rule (clearance %g (type pad_to_turn_gap)))\n", &RuleSet::padToTurnGap),
    gapLine("   (rule (clearance %g (type smd_to_turn_gap)))\n", &RuleSet::smdToTurnGap),
    gapLine("   (rule (clearance %g (type drill_gap)))\n", &RuleSet::drillGap),
    {LineKind::TJunction, NetAndClass, nullptr},
    wordsLine(NetAndClass, "   (rule (junction_type %s))\n", &RuleSet::junctionType),
    intLine(NetAndClass, "   (rule (limit_bends %ld))\n", &RuleSet::limitBends),
    intLine(NetAndClass, "   (rule (limit_crossing %ld))\n", &RuleSet::limitCrossing),
    realLine(NetAndClass, "   (rule (limit_way %g))\n", &RuleSet::limitWay),
    intLine(NetAndClass, "   (rule (max_noise %ld))\n", &RuleSet::maxNoise),
    realLine(NetAndClass, "   (rule (max_stagger %g))\n", &RuleSet::maxStagger),
    realLine(NetAndClass, "   (rule (max_stub %g))\n", &RuleSet::maxStub),
    groupLine(&ParallelNoise),
    groupLine(&ParallelSegment),
    wordsLine(NetAndClass, "   (rule (via_at_smd %s))\n", &RuleSet::viaAtSmd),
    realLine(NetAndClass, "   (rule (width %g))\n", &RuleSet::width),
    wordsLine(NetAndClass, "   (rule (reorder %s))\n", &RuleSet::reorder),
    groupLine(&TandemNoise),
    groupLine(&TandemSegment),
    pinsLine(NetAndClass, "   (expose %s)\n", &RuleSet::exposePins),
    {LineKind::TypeFix, InNet, "   (type fix)\n"},
    pinsLine(NetAndClass, "   (source %s)\n", &RuleSet::sourcePins),
    pinsLine(NetAndClass, "   (load %s)\n", &RuleSet::loadPins),
    pinsLine(NetAndClass, "   (terminator %s)\n", &RuleSet::terminatorPins),
};

double wide(float value) { return static_cast<double>(value); }

void writeLengthLine(DesignText& out, const RuleSet* rules) {
  if (!isSet(rules->maxLength) && !isSet(rules->minLength)) return;
  // An unset bound is written as -1, the maximum first.
  double maxLength = isSet(rules->maxLength) ? wide(rules->maxLength) : -1.0;
  double minLength = isSet(rules->minLength) ? wide(rules->minLength) : -1.0;
  if (isSet(rules->lengthGap)) {
    out.printf("   (circuit (length %g %g (gap %g)))\n", maxLength, minLength,
               wide(rules->lengthGap));
  } else {
    out.printf("   (circuit (length %g %g))\n", maxLength, minLength);
  }
}

void writeGroup(DesignText& out, const RuleSet* rules, const RuleGroup& group) {
  float gap = rules->*group.gap;
  if (rules->*group.checks == 0 || !isSet(gap)) return;
  out.write(group.offLine);
  float bound = isSet(rules->*group.bound) ? rules->*group.bound : gap;
  if (group.weight != nullptr && isSet(rules->*group.weight)) {
    out.printf(group.weightedLine, wide(gap), wide(bound), static_cast<long>(rules->*group.weight));
  } else {
    out.printf(group.plainLine, wide(gap), wide(bound));
  }
}

void writeRuleLine(DesignText& out, const RuleSet* rules, const RuleLine& line,
                   std::string_view exposedPins) {
  switch (line.kind) {
    case LineKind::Integer:
      if (isSet(rules->*line.integer))
        out.printf(line.format, static_cast<long>(rules->*line.integer));
      break;
    case LineKind::Real:
      if (isSet(rules->*line.real)) out.printf(line.format, wide(rules->*line.real));
      break;
    case LineKind::Words:
      if (rules->*line.text != nullptr)
        out.printf(line.format, quoteWords(out, rules->*line.text).c_str());
      break;
    case LineKind::Pins: {
      // The expose line also names the pins that miss their net's plane.
      const bool expose = line.text == &RuleSet::exposePins && !exposedPins.empty();
      if (rules->*line.text == nullptr && !expose) break;
      std::string pins = rules->*line.text != nullptr ? quotePinWords(out, rules->*line.text) : "";
      if (expose) {
        if (!pins.empty()) pins += ' ';
        pins += exposedPins;
      }
      out.printf(line.format, pins.c_str());
      break;
    }
    case LineKind::ViaStyle:
      // A via style without copper has no padstack in the library.
      if (rules->viaStyle != nullptr && !rules->viaStyle->withoutCopper) {
        out.printf(line.format, std::string(quotedPadstackName(out, rules->viaStyle)).c_str());
      }
      break;
    case LineKind::Length:
      writeLengthLine(out, rules);
      break;
    case LineKind::TJunction:
      out.write(rules->tJunctions != 0 ? "   (rule (tjunction on))\n"
                                       : "   (rule (tjunction off))\n");
      break;
    case LineKind::Group:
      writeGroup(out, rules, *line.group);
      break;
    case LineKind::TypeFix:
      if (rules->noAutoroute != 0) out.write(line.format);
      break;
  }
}

// True when writeRuleLine writes something for the line.
bool lineIsWritten(const RuleSet* rules, const RuleLine& line, std::string_view exposedPins) {
  switch (line.kind) {
    case LineKind::Integer:
      return isSet(rules->*line.integer);
    case LineKind::Real:
      return isSet(rules->*line.real);
    case LineKind::Words:
      return rules->*line.text != nullptr;
    case LineKind::Pins:
      return rules->*line.text != nullptr ||
             (line.text == &RuleSet::exposePins && !exposedPins.empty());
    case LineKind::ViaStyle:
      return rules->viaStyle != nullptr && !rules->viaStyle->withoutCopper;
    case LineKind::Length:
      return isSet(rules->maxLength) || isSet(rules->minLength);
    case LineKind::TJunction:
      return true;
    case LineKind::Group:
      return rules->*line.group->checks != 0 && isSet(rules->*line.group->gap);
    case LineKind::TypeFix:
      return rules->noAutoroute != 0;
  }
  return false;
}

// A "(rule ...)" line, as against the circuit, pin list and type lines.
bool isRuleLine(const RuleLine& line) {
  switch (line.kind) {
    case LineKind::Group:
    case LineKind::TJunction:
      return true;
    case LineKind::Length:
    case LineKind::ViaStyle:
    case LineKind::TypeFix:
    case LineKind::Pins:
      return false;
    default:
      return std::string_view(line.format).starts_with("   (rule ");
  }
}

// A net whose rules the router would not take from the net entry, moved into
// a class of its own.
struct OwnClass {
  const Net* net;
  const NetClass* formerClass;  // the first class that named the net; null when none
  std::string exposedPins;      // the pins that miss the net's plane, as written
  std::string name;             // NET+rules
};

// The classes of the network section and the nets moved out of them. A
// router takes a net's width rule and its tjunction rule, and no other: a
// net with any other rule gets a class of its own, NET+rules, that holds
// its rule lines, in place of the same lines of the class it belonged to
// (its width too, which that class's own would otherwise replace).
class NetClasses {
 public:
  NetClasses() {
    for (const NetClass* netClass = design().netClasses; netClass != nullptr;
         netClass = netClass->next) {
      for (const NameEntry* member = netClass->members; member != nullptr; member = member->next) {
        std::vector<const NetClass*>& classes = classesOf_[foldedKey(orEmpty(member->name))];
        if (classes.empty() || classes.back() != netClass) classes.push_back(netClass);
      }
    }
  }

  // True when the net's rule lines go to a class of its own; the class is
  // then remembered.
  bool moveIntoOwnClass(const Net* net, const std::string& exposedPins) {
    const std::vector<const NetClass*>* former = nullptr;
    if (!classesOf_.empty()) {
      auto found = classesOf_.find(foldedKey(orEmpty(net->name)));
      if (found != classesOf_.end()) former = &found->second;
    }
    bool move = !exposedPins.empty();  // the power fan-out rule
    for (const RuleLine& line : RuleLines) {
      if (move) break;
      if ((line.contexts & InNet) == 0 || !isRuleLine(line)) continue;
      if (!lineIsWritten(&net->rules, line, exposedPins)) continue;
      if (line.kind == LineKind::TJunction) continue;
      if (line.kind == LineKind::Real && line.real == &RuleSet::width && former == nullptr) {
        continue;
      }
      move = true;
    }
    if (!move) return false;
    std::string name = std::string(orEmpty(net->name)) + "+rules";
    if (former != nullptr) {
      std::string key = foldedKey(orEmpty(net->name));
      movedNets_.insert(key);
      for (const NetClass* netClass : *former) {
        newClassesOf_[foldedKey(orEmpty(netClass->name))].push_back(name);
      }
    }
    own_.push_back(
        OwnClass{net, former != nullptr ? former->front() : nullptr, exposedPins, std::move(name)});
    return true;
  }

  // True when the member names a net that moved into a class of its own.
  bool moved(const char* member) const {
    return !movedNets_.empty() && movedNets_.count(foldedKey(orEmpty(member))) != 0;
  }
  // The classes of their own of nets that were members of the class named so.
  const std::vector<std::string>* newClassesOf(const char* className) const {
    if (newClassesOf_.empty()) return nullptr;
    auto found = newClassesOf_.find(foldedKey(orEmpty(className)));
    return found != newClassesOf_.end() ? &found->second : nullptr;
  }
  const std::vector<OwnClass>& own() const { return own_; }

 private:
  std::unordered_map<std::string, std::vector<const NetClass*>> classesOf_;
  std::unordered_set<std::string> movedNets_;
  std::unordered_map<std::string, std::vector<std::string>> newClassesOf_;
  std::vector<OwnClass> own_;
};

void writeNetEntry(DesignText& out, const Net* net, NetClasses* classes) {
  out.printf("  (net %s\n", quoteName(out, orEmpty(net->name)).c_str());
  writeListHead(out, "   (pins ");
  // Pins that miss the plane are gathered as they are written and added to
  // the expose line once, so a long pins list costs no repeated copying.
  std::string exposed;
  for (const NetNode* node = net->nodes; node != nullptr; node = node->next) {
    std::string pin = quotePinReference(out, orEmpty(node->component), orEmpty(node->pin));
    if (pinMissesPlane(node, net)) {
      if (!exposed.empty()) exposed += ' ';
      exposed += pin;
    }
    writeListItem(out, pin);
  }
  out.write(")\n");
  if (classes->moveIntoOwnClass(net, exposed)) {
    // Only the net's type stays: a class has none.
    if (net->rules.noAutoroute != 0) out.write("   (type fix)\n");
    out.write("  )\n");
    return;
  }
  if (!exposed.empty()) out.write("   (rule (power_fanout (order pin_cap_via)))\n");
  writeRuleLines(out, &net->rules, RuleContext::Net, exposed);
  out.write("  )\n");
}

void writeClassEntry(DesignText& out, const NetClass* netClass, const NetClasses& classes) {
  writeListHead(out, "  (class " + quoteName(out, orEmpty(netClass->name)) + " ");
  for (const NameEntry* member = netClass->members; member != nullptr; member = member->next) {
    if (classes.moved(member->name)) continue;
    writeListItem(out, quoteName(out, orEmpty(member->name)));
  }
  out.write("\n");
  writeRuleLines(out, &netClass->rules, RuleContext::NetClass);
  out.write("  )\n");
}

// The class of a net's own: each rule line from the net when the net writes
// it, else from its former class.
void writeOwnClassEntry(DesignText& out, const OwnClass& own) {
  // The name of the net was told in the log if the file changes it.
  writeListHead(out, "  (class " + designName(own.name) + " ");
  writeListItem(out, quoteName(out, orEmpty(own.net->name)));
  out.write("\n");
  if (!own.exposedPins.empty()) out.write("   (rule (power_fanout (order pin_cap_via)))\n");
  for (const RuleLine& line : RuleLines) {
    if ((line.contexts & InClass) == 0) continue;
    if (lineIsWritten(&own.net->rules, line, own.exposedPins)) {
      writeRuleLine(out, &own.net->rules, line, own.exposedPins);
    } else if (own.formerClass != nullptr) {
      writeRuleLine(out, &own.formerClass->rules, line, {});
    }
  }
  out.write("  )\n");
}

void writeClassClassEntry(DesignText& out, const ClassRule* rule, const NetClasses& classes) {
  writeListHead(out, "  (class_class (classes ");
  // A class that lost nets to classes of their own is joined by them.
  std::unordered_set<std::string> joined;
  for (const NameEntry* entry = rule->classes; entry != nullptr; entry = entry->next) {
    writeListItem(out, quoteName(out, orEmpty(entry->name)));
    if (const std::vector<std::string>* added = classes.newClassesOf(entry->name)) {
      for (const std::string& name : *added) {
        if (joined.insert(name).second) writeListItem(out, designName(name));
      }
    }
  }
  out.write(")\n");
  writeRuleLines(out, &rule->rules, RuleContext::ClassPair);
  out.write("  )\n");
}

}  // namespace

int writeNetworkSection(DesignText& out) {
  logWrite("# Writing network section.\n");
  markPadstacksWithoutCopper();
  out.write(" (network \n");
  Design& d = design();
  NetClasses classes;
  for (const Net* net = d.nets; net != nullptr; net = net->next) writeNetEntry(out, net, &classes);
  for (const NetClass* netClass = d.netClasses; netClass != nullptr; netClass = netClass->next) {
    writeClassEntry(out, netClass, classes);
  }
  for (const OwnClass& own : classes.own()) writeOwnClassEntry(out, own);
  for (const ClassRule* rule = d.classRules; rule != nullptr; rule = rule->next) {
    writeClassClassEntry(out, rule, classes);
  }
  out.write(" )\n");
  return 0;
}

void writeRuleLines(DesignText& out, const RuleSet* rules, RuleContext context,
                    std::string_view exposedPins) {
  uint8_t bit = contextBit(context);
  for (const RuleLine& line : RuleLines) {
    if ((line.contexts & bit) != 0) writeRuleLine(out, rules, line, exposedPins);
  }
}

bool pinMissesPlane(const NetNode* node, const Net* net) {
  const PatternPad* pad = findNodePad(node);
  if (pad == nullptr) return false;
  const Shape* shapes = pad->style != nullptr ? pad->style->shapes : nullptr;
  bool planeConnected = false;
  bool reaches = false;
  for (const Layer* layer = design().layers; layer != nullptr && !reaches; layer = layer->next) {
    if (layer->type != PlaneLayerType || layer->planeNet != net) continue;
    planeConnected = true;
    // A pad through the board that connects to planes gets a shape there.
    if (pad->style != nullptr && padstackJoinsPlane(pad->style, layer)) {
      reaches = true;
      break;
    }
    for (const Shape* shape = shapes; shape != nullptr; shape = shape->next) {
      if (shape->layer == layer->number) {
        reaches = true;
        break;
      }
    }
  }
  if (planeConnected && !reaches) {
    // Only the first shape on the power pseudo layer is looked at.
    for (const Shape* shape = shapes; shape != nullptr; shape = shape->next) {
      if (shape->layer == PowerLayerRef) {
        reaches = shape->type != Degenerate;
        break;
      }
    }
  }
  return planeConnected && !reaches;
}

// Goes from the component name to its instance, from the pin name to a pad number through compDef,
// and from that number to the pad in the image's pattern. Null comes back as soon as one link is
// absent.
const PatternPad* findNodePad(const NetNode* node) {
  if (node->component == nullptr || node->pin == nullptr) return nullptr;
  const CompInst* inst = findCompInst(node->component);
  if (inst == nullptr || inst->compDef == nullptr || inst->image == nullptr ||
      inst->image->pattern == nullptr) {
    return nullptr;
  }
  int16_t padNum = 0;
  // A pin can be found and still have the number -1, which is treated as having no pad.
  if (!findPadNumberOfPin(inst->compDef, node->pin, &padNum) || padNum == -1) return nullptr;
  return findPatternPad(inst->image->pattern, padNum);
}
