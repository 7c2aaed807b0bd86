#include "reader/rules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "base/messages.h"
#include "base/text.h"
#include "design/classes.h"
#include "design/design.h"
#include "design/nets.h"
#include "design/styles.h"
#include "design/units.h"
#include "reader/items.h"
#include "tokens/cursor.h"

namespace {

// How the value text of a pair is turned into the field's value.
enum class ValueReader : uint8_t {
  Unit,      // number with an optional unit suffix, into design units
  Integer,   // leading decimal digits, 0 without
  Text,      // owned copy, replacing the old one
  YesFlag,   // "yes", "1", "true" set the flag; anything else leaves it
  NoFlag,    // "no", "0", "false" give the field its "no" state
  Presence,  // the key alone sets the flag
  ViaStyle,  // the via style of exactly that name
};

// The contexts a key takes effect in, as bits.
enum : uint8_t { InNet = 1, InNetClass = 2, InClassPair = 4, InGlobal = 8 };
// Nets and net classes take exactly the same keys.
constexpr uint8_t NetRules = InNet | InNetClass;
// Keys that also apply between the nets of two classes.
constexpr uint8_t PairRules = NetRules | InClassPair;

uint8_t contextBit(RuleContext context) {
  switch (context) {
    case RuleContext::Net:
      return InNet;
    case RuleContext::NetClass:
      return InNetClass;
    case RuleContext::ClassPair:
      return InClassPair;
    case RuleContext::Global:
      return InGlobal;
  }
  return 0;
}

// One key of the attribute table. Only the target fields that fit the value
// reader are used; the others stay null.
struct AttrRow {
  const char* key;
  bool exactCase;  // matched only in exactly this letter case
  ValueReader reader;
  uint8_t contexts;
  bool fillOnly;  // stores only into fields still holding exactly -1.0
  float RuleSet::*reals[3];
  int32_t RuleSet::*integer;
  int32_t flagValue;  // what a flag reader stores
  char* RuleSet::*text;
  float Design::*designValue;  // the design-wide value set in globalAttrs
};

constexpr AttrRow unitRow(const char* key, uint8_t contexts, float RuleSet::*field) {
  return {key,     false, ValueReader::Unit, contexts, false, {field, nullptr, nullptr},
          nullptr, 0,     nullptr,           nullptr};
}
// A length that only fills what no other key has set yet.
constexpr AttrRow fillRow(const char* key, bool exactCase, uint8_t contexts, float RuleSet::*a,
                          float RuleSet::*b = nullptr, float RuleSet::*c = nullptr) {
  return {key,     exactCase, ValueReader::Unit, contexts, true, {a, b, c},
          nullptr, 0,         nullptr,           nullptr};
}
constexpr AttrRow integerRow(const char* key, uint8_t contexts, int32_t RuleSet::*field) {
  return {
      key,     false,  ValueReader::Integer, contexts, false, {nullptr, nullptr, nullptr}, field, 0,
      nullptr, nullptr};
}
constexpr AttrRow flagRow(const char* key, ValueReader reader, uint8_t contexts,
                          int32_t RuleSet::*field, int32_t flagValue) {
  return {key,   false,     reader,  contexts, false, {nullptr, nullptr, nullptr},
          field, flagValue, nullptr, nullptr};
}
constexpr AttrRow textRow(const char* key, char* RuleSet::*field) {
  return {
      key,   false,  ValueReader::Text, NetRules, false, {nullptr, nullptr, nullptr}, nullptr, 0,
      field, nullptr};
}
constexpr AttrRow globalRow(const char* key, uint8_t contexts, float RuleSet::*field,
                            float Design::*designValue) {
  return {key,     false, ValueReader::Unit, contexts,   false, {field, nullptr, nullptr},
          nullptr, 0,     nullptr,           designValue};
}

using RS = RuleSet;

const AttrRow attrTable[] = {
    globalRow("WIDTH", NetRules | InGlobal, &RS::width, &Design::designWidth),
    globalRow("BOARDEDGECLEARANCE", InGlobal, nullptr, &Design::boardEdgeClearance),
    {"VIASTYLE",
     false,
     ValueReader::ViaStyle,
     NetRules,
     false,
     {nullptr, nullptr, nullptr},
     nullptr,
     0,
     nullptr,
     nullptr},
    integerRow("MAXVIAS", NetRules, &RS::maxVias),
    flagRow("RIPUP", ValueReader::NoFlag, NetRules, &RS::noRipup, 1),
    flagRow("NOAUTOROUTE", ValueReader::Presence, NetRules, &RS::noAutoroute, 1),
    fillRow("MinNetLength", true, NetRules, &RS::minLength),
    unitRow("LENGTH_MIN", NetRules, &RS::minLength),
    fillRow("MaxNetLength", true, NetRules, &RS::maxLength),
    unitRow("LENGTH_MAX", NetRules, &RS::maxLength),
    unitRow("LENGTH_GAP", NetRules, &RS::lengthGap),
    integerRow("PRIORITY", NetRules, &RS::priority),
    textRow("USE_LAYERS", &RS::useLayers),
    unitRow("CLEARANCE", PairRules, &RS::clearance),

    // combined clearances: each fills the gaps its own keys have left unset
    fillRow("PADTOPADCLEARANCE", false, PairRules, &RS::pinPinGap, &RS::pinSmdGap, &RS::smdSmdGap),
    fillRow("PADTOLINECLEARANCE", false, PairRules, &RS::pinWireGap, &RS::smdWireGap),
    fillRow("VIATOPADCLEARANCE", false, PairRules, &RS::pinViaGap, &RS::smdViaGap),
    fillRow("VIATOLINECLEARANCE", false, PairRules, &RS::viaWireGap),
    fillRow("LINETOLINECLEARANCE", false, PairRules, &RS::wireWireGap),
    fillRow("VIATOVIACLEARANCE", false, PairRules, &RS::viaViaGap),

    unitRow("AREA_AREA_GAP", PairRules, &RS::areaAreaGap),
    unitRow("PIN_PIN_GAP", PairRules, &RS::pinPinGap),
    unitRow("PIN_SMD_GAP", PairRules, &RS::pinSmdGap),
    unitRow("PIN_VIA_GAP", PairRules, &RS::pinViaGap),
    unitRow("PIN_WIRE_GAP", PairRules, &RS::pinWireGap),
    unitRow("PIN_AREA_GAP", PairRules, &RS::pinAreaGap),
    unitRow("SMD_SMD_GAP", PairRules, &RS::smdSmdGap),
    unitRow("SMD_VIA_GAP", PairRules, &RS::smdViaGap),
    unitRow("SMD_WIRE_GAP", PairRules, &RS::smdWireGap),
    unitRow("SMD_AREA_GAP", PairRules, &RS::smdAreaGap),
    unitRow("VIA_VIA_GAP", PairRules, &RS::viaViaGap),
    unitRow("VIA_WIRE_GAP", PairRules, &RS::viaWireGap),
    unitRow("VIA_AREA_GAP", PairRules, &RS::viaAreaGap),
    unitRow("WIRE_WIRE_GAP", PairRules, &RS::wireWireGap),
    unitRow("WIRE_AREA_GAP", PairRules, &RS::wireAreaGap),
    unitRow("SMD_VIA_SAME_NET_GAP", PairRules, &RS::smdViaSameNetGap),
    unitRow("VIA_VIA_SAME_NET_GAP", PairRules, &RS::viaViaSameNetGap),
    unitRow("BURIED_VIA_GAP", PairRules, &RS::buriedViaGap),
    unitRow("ANTIPAD_GAP", PairRules, &RS::antipadGap),
    unitRow("PAD_TO_TURN_GAP", PairRules, &RS::padToTurnGap),
    unitRow("SMD_TO_TURN_GAP", PairRules, &RS::smdToTurnGap),
    unitRow("DRILL_GAP", PairRules, &RS::drillGap),

    flagRow("TJUNCTIONS", ValueReader::NoFlag, NetRules, &RS::tJunctions, 0),
    textRow("JUNCTION_TYPE", &RS::junctionType),
    textRow("EXPOSE_PIN", &RS::exposePins),
    textRow("LOAD_PIN", &RS::loadPins),
    textRow("SOURCE_PIN", &RS::sourcePins),
    textRow("REORDER", &RS::reorder),
    textRow("TERMINATOR_PIN", &RS::terminatorPins),
    textRow("VIA_AT_SMD", &RS::viaAtSmd),
    integerRow("LIMIT_BENDS", NetRules, &RS::limitBends),
    integerRow("LIMIT_CROSSING", NetRules, &RS::limitCrossing),
    unitRow("LIMIT_WAY", NetRules, &RS::limitWay),
    integerRow("MAX_NOISE", NetRules, &RS::maxNoise),
    unitRow("MAX_STAGGER", NetRules, &RS::maxStagger),
    unitRow("MAX_STUB", NetRules, &RS::maxStub),

    // parallel and tandem noise and segment checks, also between classes
    flagRow("PARAL_NOISE_CHECKS", ValueReader::YesFlag, PairRules, &RS::paralNoiseChecks, 1),
    unitRow("PARAL_NOISE_GAP", PairRules, &RS::paralNoiseGap),
    unitRow("PARAL_NOISE_THRESH", PairRules, &RS::paralNoiseThresh),
    integerRow("PARAL_NOISE_WEIGHT", PairRules, &RS::paralNoiseWeight),
    flagRow("PARAL_SEG_CHECKS", ValueReader::YesFlag, PairRules, &RS::paralSegChecks, 1),
    unitRow("PARAL_SEG_GAP", PairRules, &RS::paralSegGap),
    unitRow("PARAL_SEG_LIMIT", PairRules, &RS::paralSegLimit),
    flagRow("TANDEM_NOISE_CHECKS", ValueReader::YesFlag, PairRules, &RS::tandemNoiseChecks, 1),
    unitRow("TANDEM_NOISE_GAP", PairRules, &RS::tandemNoiseGap),
    unitRow("TANDEM_NOISE_THRESH", PairRules, &RS::tandemNoiseThresh),
    integerRow("TANDEM_NOISE_WEIGHT", PairRules, &RS::tandemNoiseWeight),
    flagRow("TANDEM_SEG_CHECKS", ValueReader::YesFlag, PairRules, &RS::tandemSegChecks, 1),
    unitRow("TANDEM_SEG_GAP", PairRules, &RS::tandemSegGap),
    unitRow("TANDEM_SEG_LIMIT", PairRules, &RS::tandemSegLimit),
};

const AttrRow* findAttrRow(const char* key) {
  for (const AttrRow& row : attrTable) {
    bool same = row.exactCase ? std::strcmp(row.key, key) == 0 : equalsIgnoreCase(row.key, key);
    if (same) return &row;
  }
  return nullptr;
}

// Optional leading white space and sign, then the digits up to the first
// other character; 0 without digits. A value beyond 32 bits fails the read
// (1, its reason noted); 0 otherwise.
int parseRuleInteger(const char* text, int32_t* value) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  while (*p >= '0' && *p <= '9') {
    // Held just past the limit once beyond it.
    magnitude = std::min(magnitude * 10 + (*p - '0'), limit + 1);
    ++p;
  }
  // The limit itself is the one value beyond 31 bits that fits, negated.
  if (magnitude > limit || (magnitude == limit && !negative)) {
    noteReadFailure("the number \"%.40s\" is out of range", text);
    return 1;
  }
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return 0;
}

bool isOneOf(const char* value, const char* a, const char* b, const char* c) {
  return equalsIgnoreCase(value, a) || equalsIgnoreCase(value, b) || equalsIgnoreCase(value, c);
}

int applyToRuleSet(const AttrRow& row, RuleTarget target, const char* value) {
  RuleSet& rules = *target.rules;
  switch (row.reader) {
    case ValueReader::Unit: {
      float length = 0.0f;
      if (parseSuffixedLength(value, &length) != 0) return 1;
      for (float RuleSet::*field : row.reals) {
        if (field == nullptr) continue;
        if (row.fillOnly) {
          setIfUnset(length, &(rules.*field));
        } else {
          rules.*field = length;
        }
      }
      return 0;
    }
    case ValueReader::Integer:
      return parseRuleInteger(value, &(rules.*row.integer));
    case ValueReader::Text: {
      char* copy = copyString(value);
      if (copy == nullptr) return 1;
      rules.*row.text = copy;
      return 0;
    }
    case ValueReader::YesFlag:
      if (isOneOf(value, "yes", "1", "true")) rules.*row.integer = row.flagValue;
      return 0;
    case ValueReader::NoFlag:
      if (isOneOf(value, "no", "0", "false")) rules.*row.integer = row.flagValue;
      return 0;
    case ValueReader::Presence:
      rules.*row.integer = row.flagValue;
      return 0;
    case ValueReader::ViaStyle: {
      // Only styles defined as via styles qualify; a pad style of the same
      // name does not.
      PadStyle* style = findPadStyle(value, viaDef);
      if (style == nullptr) {
        logMessage(MessageCode::UnknownViaStyle, target.name, value);
        noteReadFailure("no via style named \"%s\"", value);
        return 1;
      }
      rules.viaStyle = style;
      return 0;
    }
  }
  return 0;
}

}  // namespace

int applyRuleAttribute(RuleContext context, RuleTarget target, const char* key, const char* value) {
  if (key == nullptr) return 0;
  if (value == nullptr) value = "";
  const AttrRow* row = findAttrRow(key);
  if (row == nullptr || (row->contexts & contextBit(context)) == 0) return 0;
  if (context == RuleContext::Global) {
    if (row->designValue == nullptr) return 0;
    float length = 0.0f;
    if (parseSuffixedLength(value, &length) != 0) return 1;
    design().*row->designValue = length;
    return 0;
  }
  if (target.rules == nullptr) return 0;
  return applyToRuleSet(*row, target, value);
}

int readAttrItem(RuleContext context, RuleTarget target) {
  if (readToken() != 0) return 1;
  const std::string key = tokenText;
  if (readToken() != 0) return 1;
  const std::string value = tokenText;
  if (applyRuleAttribute(context, target, key.c_str(), value.c_str()) != 0) return 1;
  // A value that opens a group of its own was taken as the text "("; the
  // group is met again below and skipped like the trailing items.
  if (value == "(") unreadToken();

  // Whatever follows the pair is skipped group by group, each group whole
  // (without a keyword of its own), up to the ")".
  int matched;
  while ((matched = matchNext("(", tokenText)) == 0) {
    if (skipGroup() != 0) return 1;
  }
  return closedBy(matched);
}

int readGlobalAttrs() {
  return readItems([] {
    if (equalsIgnoreCase(tokenText, "attr")) {
      return readAttrItem(RuleContext::Global, RuleTarget{nullptr, nullptr});
    }
    return skipItem("globalAttrs");
  });
}
