#include "reader/values.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/nets.h"
#include "design/shapes.h"
#include "design/units.h"
#include "reader/items.h"
#include "tokens/sources.h"
#include "tokens/split.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of digits at `text[at]` onwards.
size_t digitsAt(std::string_view text, size_t at) {
  size_t count = 0;
  while (at + count < text.size() && isDigit(text[at + count])) ++count;
  return count;
}

// Splits a length written with its unit glued on: a number
//   [+-] (digits ["." digits...] | "." digits) [(e|E) [+-] digits]
// directly followed by "mil", "mm" or "in" in any letter case. False for any
// other text (60mils, mil, 1.2.3mm, e5mm, a blank inside).
bool splitGluedLength(std::string_view text, std::string_view* number, std::string_view* unit) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t whole = digitsAt(text, at);
  at += whole;
  size_t fraction = 0;
  bool point = at < text.size() && text[at] == '.';
  if (point) {
    ++at;
    fraction = digitsAt(text, at);
    at += fraction;
  }
  if (whole == 0 && fraction == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    size_t digits = digitsAt(text, exponent);
    // No unit begins with an e, so an e without exponent digits spoils it.
    if (digits == 0) return false;
    at = exponent + digits;
  }
  *number = text.substr(0, at);
  *unit = text.substr(at);
  return isUnitName(std::string(*unit).c_str());
}

// The token that readReal just refused, read as a length with a glued unit:
// its number gets the value the token classification gives it as a token of
// its own. False when there was no token or it is no such length.
bool gluedLength(float* number, std::string* unit) {
  std::string_view numberText;
  std::string_view unitText;
  if (!splitGluedLength(lastTokenWholeText(), &numberText, &unitText)) return false;
  int32_t code = Text;
  int32_t intValue = 0;
  float realValue = 0.0f;
  classifyToken(numberText, &code, &intValue, &realValue);
  if (code == Text) return false;
  *number = realValue;
  unit->assign(unitText);
  return true;
}

// Converts `number` from `unit` into the design units. 0, or 1 when the
// design units are not known.
int toDesignUnits(const char* unit, float* number) {
  const char* units = designUnits();
  if (units == nullptr || !equalsIgnoreCase(unit, units)) return convertUnits(unit, number);
  return 0;
}

// A number this large may leave the float range once its unit is converted
// (an inch is a thousand mil); its text is then kept for the reason.
constexpr float ConvertibleLimit = 3.0e35f;

// The reason readReal gives for a token that is no number, or for none.
void noteNotANumber() {
  const TokenReader& r = tokenReader();
  if (r.cursor < 1 || r.cursor > r.table.count) {
    noteReadFailure("expected a number, found the end of the line");
  } else {
    noteExpected("a number", r.ownText);
  }
}

}  // namespace

int readLength(float* value, LengthPlace place) {
  float number = 0.0f;
  bool plain = false;
  {
    // A token that is no number may still be a length with its unit glued
    // on: the reason readReal notes stands only when it is not.
    TentativeRead attempt;
    plain = readReal(&number, 1) == 0;
  }
  if (!plain) {
    std::string unit;
    // A text item drops itself when a length fails, so there the glued form
    // may only be read once the file has shown that it uses it.
    Design& d = design();
    if (!gluedLength(&number, &unit) || (place == InsideText && !d.newerDialect)) {
      noteNotANumber();
      return 1;
    }
    const std::string_view text = lastTokenWholeText();
    if (refuseNotFinite(number, text) != 0 || toDesignUnits(unit.c_str(), &number) != 0 ||
        refuseNotFinite(number, text) != 0) {
      return 1;
    }
    if (place == OutsideText) markNewerDialect();
    if (value != nullptr) *value = number;
    return 0;
  }
  if (refuseNotFinite(number, lastTokenWholeText()) != 0) return 1;
  std::string numberText;
  if (std::fabs(number) > ConvertibleLimit) numberText = lastTokenWholeText();
  int32_t code = 0;
  if (nextToken(&code, tokenText, 0) != 0) {
    noteExpected("a unit or \")\"", nullptr);
    return 1;
  }
  tokenCode = code;
  if (!isUnitName(tokenText)) {
    // Not a unit: the number is already in design units, and the token
    // belongs to whatever follows.
    unreadToken();
  } else if (toDesignUnits(tokenText, &number) != 0 || refuseNotFinite(number, numberText) != 0) {
    return 1;
  }
  if (value != nullptr) *value = number;
  return 0;
}

int readNumber(float* value) {
  float number = 0.0f;
  if (readReal(&number, 0) != 0 || refuseNotFinite(number, lastTokenWholeText()) != 0) return 1;
  if (value != nullptr) *value = number;
  return 0;
}

int readPointValues(float* x, float* y, LengthPlace place) {
  return readLength(x, place) != 0 || readLength(y, place) != 0 ? 1 : 0;
}

Point* readPoint(LengthPlace place) {
  float x = 0.0f;
  float y = 0.0f;
  if (readPointValues(&x, &y, place) != 0) return nullptr;
  return newPoint(x, y);
}

int readNetNameRef(Net** net) {
  if (readToken() != 0) return 1;
  Net* found = findNet(tokenText);
  if (found == nullptr) {
    noteReadFailure("no net named \"%s\"", tokenText);
    return 1;
  }
  *net = found;
  return expectClose();
}
