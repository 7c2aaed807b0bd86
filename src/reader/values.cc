#include "reader/values.h"

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "design/nets.h"
#include "design/shapes.h"
#include "design/units.h"
#include "reader/items.h"

int readLength(float* value) {
  float number = 0.0f;
  if (readReal(&number, 1) != 0) return 1;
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
  } else {
    const char* units = designUnits();
    if (units == nullptr || !equalsIgnoreCase(tokenText, units)) {
      if (convertUnits(tokenText, &number) != 0) return 1;
    }
  }
  if (value != nullptr) *value = number;
  return 0;
}

Point* readPoint() {
  float x = 0.0f;
  float y = 0.0f;
  if (readLength(&x) != 0 || readLength(&y) != 0) return nullptr;
  Point* point = newRecord<Point>();
  if (point == nullptr) return nullptr;
  point->x = x;
  point->y = y;
  return point;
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
