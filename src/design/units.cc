#include "design/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/text.h"
#include "design/design.h"

namespace {

// The three units a length may carry, in the order of the conversion table.
enum UnitIndex { Mil = 0, Millimetre = 1, Inch = 2, NoUnit = -1 };

UnitIndex unitIndex(const char* unit) {
  if (unit == nullptr) return NoUnit;
  if (equalsIgnoreCase(unit, "mil")) return Mil;
  if (equalsIgnoreCase(unit, "mm")) return Millimetre;
  if (equalsIgnoreCase(unit, "in")) return Inch;
  return NoUnit;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of `text` (leading white space, sign,
// digits with an optional fraction, optional exponent), or 0 when the text
// does not begin with one.
double leadingNumber(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  while (isDigit(*p)) {
    ++p;
    digits = true;
  }
  if (*p == '.') {
    ++p;
    while (isDigit(*p)) {
      ++p;
      digits = true;
    }
  }
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (isDigit(*q)) {
      while (isDigit(*q)) ++q;
      p = q;
    }
  }
  // Only the checked decimal stretch reaches strtod, so no hexadecimal or
  // infinity spelling can slip through.
  std::string number(start, p);
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

bool isUnitName(const char* text) { return unitIndex(text) != NoUnit; }

const char* designUnits() { return design().designUnits; }

void reportUnknownUnits() {
  Design& d = design();
  if (d.unitsUnknown) return;
  d.unitsUnknown = true;
  logWrite("# ERROR: the design units are not known: the file has no fileUnits entry.\n");
  noteReadFailure("the design units are not known (no fileUnits entry)");
}

int convertUnits(const char* unit, float* value) {
  UnitIndex from = unitIndex(unit);
  if (from == NoUnit || value == nullptr) return 0;
  const char* units = designUnits();
  if (units == nullptr) {
    reportUnknownUnits();
    return 1;
  }
  UnitIndex to = unitIndex(units);
  if (to == NoUnit || to == from) return 0;
  double v = *value;
  switch (from) {
    case Mil:
      v = to == Millimetre ? v * 0.0254 : v / 1000.0;
      break;
    case Millimetre:
      v = to == Mil ? v / 0.0254 : v / 25.4;
      break;
    case Inch:
      v = to == Mil ? v * 1000.0 : v * 25.4;
      break;
    case NoUnit:
      break;
  }
  *value = toFloat(v);
  return 0;
}

int refuseNotFinite(float number, std::string_view text) {
  if (std::isfinite(number)) return 0;
  design().numberTooLarge = true;
  noteLastingFailure("the number \"%.*s\" is too large",
                     static_cast<int>(std::min<size_t>(text.size(), 40)), text.data());
  return 1;
}

int parseSuffixedLength(const char* text, float* value) {
  if (text == nullptr || value == nullptr) return 0;
  float number = toFloat(leadingNumber(text));
  // The reason quotes the value up to its first blank: the number and a
  // unit glued on.
  std::string_view word(text);
  word = word.substr(word.find_first_not_of(" \t") == std::string_view::npos
                         ? word.size()
                         : word.find_first_not_of(" \t"));
  word = word.substr(0, word.find_first_of(" \t"));
  if (refuseNotFinite(number, word) != 0) return 1;
  const char* unit = nullptr;
  if (std::strstr(text, "mm") != nullptr) {
    unit = "mm";
  } else if (std::strstr(text, "in") != nullptr) {
    unit = "in";
  } else if (std::strstr(text, "mil") != nullptr) {
    unit = "mil";
  }
  if (unit != nullptr && (convertUnits(unit, &number) != 0 || refuseNotFinite(number, word) != 0)) {
    return 1;
  }
  *value = number;
  return 0;
}

void setIfUnset(float value, float* place) {
  if (place != nullptr && *place == -1.0f) *place = value;
}
