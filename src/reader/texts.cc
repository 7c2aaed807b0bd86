#include "reader/texts.h"

#include <cmath>

#include "base/memory.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/text.h"
#include "design/shapes.h"
#include "reader/items.h"
#include "reader/values.h"
#include "tokens/cursor.h"

namespace {

// Skips what is left of a text item once `depth` groups inside it are open.
void skipRestOfText(int depth) {
  for (int i = 0; i <= depth; ++i) {
    if (skipGroup() != 0) return;
  }
}

// +1 for a token that opens a group, -1 for one that closes it, else 0.
int parenthesisDepth(const char* token) {
  if (equalsIgnoreCase(token, "(")) return 1;
  if (equalsIgnoreCase(token, ")")) return -1;
  return 0;
}

// After a number or point reader failed inside a text item: whether the token
// it gave up on opened or closed a group (+1, -1), else 0.
int depthChangeOfFailedNumber() {
  unreadToken();
  if (nextToken(&tokenCode, tokenText, 1) != 0) return 0;
  return parenthesisDepth(tokenText);
}

// Offsets of the anchor inside the text box, by justification code.
void anchorOffsets(int code, float width, float height, float* dx, float* dy) {
  float halfW = width / 2;
  float halfH = height / 2;
  switch (code) {
    case 1:
      *dx = halfW;
      *dy = 0;
      break;
    case 2:
      *dx = width;
      *dy = 0;
      break;
    case 4:
      *dx = 0;
      *dy = halfH;
      break;
    case 5:
      *dx = halfW;
      *dy = halfH;
      break;
    case 6:
      *dx = width;
      *dy = halfH;
      break;
    case 8:
      *dx = 0;
      *dy = height;
      break;
    case 9:
      *dx = halfW;
      *dy = height;
      break;
    case 10:
      *dx = width;
      *dy = height;
      break;
    default:
      *dx = 0;
      *dy = 0;
      break;
  }
}

int justifyCode(const char* text, int current) {
  struct Justify {
    const char* name;
    int code;
  };
  static constexpr Justify Codes[] = {
      {"Left", 4},        {"Right", 6},     {"Center", 5},      {"LowerRight", 2},
      {"LowerCenter", 1}, {"UpperLeft", 8}, {"UpperCenter", 9}, {"UpperRight", 10},
  };
  for (const Justify& j : Codes) {
    if (equalsIgnoreCase(text, j.name)) return j.code;
  }
  return current;
}

// The keepout box of a text: the extent placed by justification around the
// anchor, turned by the rotation and mirrored when flipped.
Shape* textBox(int16_t layer, const Point* anchor, const Point* extent, int justify, float rotation,
               bool flipped) {
  float w = extent->x;
  float h = extent->y;
  float dx = 0;
  float dy = 0;
  anchorOffsets(justify, w, h, &dx, &dy);
  float xs[4] = {-dx, w - dx, w - dx, -dx};
  float ys[4] = {-dy, -dy, h - dy, h - dy};
  if (rotation != 0) {
    double radians = static_cast<double>(rotation) * 3.141592654 / 180;
    float c = static_cast<float>(std::cos(radians));
    float s = static_cast<float>(std::sin(radians));
    for (int i = 0; i < 4; ++i) {
      double x = xs[i];
      double y = ys[i];
      xs[i] = toFloat(x * c - y * s);
      ys[i] = toFloat(x * s + y * c);
    }
  }
  Shape* box = newRecord<Shape>();
  if (box == nullptr) return nullptr;
  box->type = Polygon;
  box->layer = layer;
  for (int i = 0; i < 4; ++i) {
    float x = flipped ? -xs[i] : xs[i];
    Point* corner = newPoint(x + anchor->x, ys[i] + anchor->y);
    if (corner == nullptr) return nullptr;
    appendPoint(box, corner);
  }
  return box;
}

}  // namespace

Shape* readText(int16_t layer) {
  Point* anchor = nullptr;
  Point* extent = nullptr;
  float rotation = 0.0f;
  int justify = 0;
  bool flipped = false;
  // Whatever makes the text unreadable is no reason for the reading to fail.
  TentativeRead dropped;

  // A text that cannot be read is dropped; what is left of it is skipped so
  // the drawing around it is still read.
  int more;
  while ((more = matchNext("(", tokenText)) == 0) {
    if (readToken() != 0) return nullptr;
    int parenthesis = parenthesisDepth(tokenText);
    if (parenthesis != 0) {
      // An item without a keyword.
      skipRestOfText(1 + parenthesis);
      return nullptr;
    }
    if (isPointKeyword(tokenText)) {
      if (anchor != nullptr) {
        // A text has one anchor; a second point entry spoils the text.
        int close = matchNext(")", tokenText);
        if (close < 0) return nullptr;
        if (close > 0) {
          skipRestOfText(1 + parenthesisDepth(tokenText));
          return nullptr;
        }
        continue;
      }
      anchor = readPoint(InsideText);
      if (anchor == nullptr) {
        skipRestOfText(1 + depthChangeOfFailedNumber());
        return nullptr;
      }
      int close = matchNext(")", tokenText);
      if (close != 0) {
        if (close > 0) skipRestOfText(1 + parenthesisDepth(tokenText));
        return nullptr;
      }
      // The text's string follows its anchor. An empty string gives no
      // token, so a parenthesis here belongs to the item around it, unless
      // it was written in quotes as the string itself.
      if (readToken() != 0) return nullptr;
      if (parenthesisDepth(tokenText) != 0 && lastTokenQuoted() == 0) unreadToken();
      continue;
    }
    int status = 0;
    if (equalsIgnoreCase(tokenText, "rotation")) {
      status = readNumber(&rotation);
    } else if (equalsIgnoreCase(tokenText, "justify")) {
      if (readToken() != 0) return nullptr;
      if ((parenthesis = parenthesisDepth(tokenText)) == 0) {
        justify = justifyCode(tokenText, justify);
      }
    } else if (equalsIgnoreCase(tokenText, "extent")) {
      extent = readPoint(InsideText);
      status = extent == nullptr ? 1 : 0;
    } else if (equalsIgnoreCase(tokenText, "isFlipped")) {
      if (readToken() != 0) return nullptr;
      if ((parenthesis = parenthesisDepth(tokenText)) == 0 && equalsIgnoreCase(tokenText, "True")) {
        flipped = true;
      }
    } else {
      if (skipItem("text") != 0) return nullptr;
      continue;
    }
    if (status != 0) {
      skipRestOfText(1 + depthChangeOfFailedNumber());
      return nullptr;
    }
    if (parenthesis != 0) {
      // A value missing, or a group where a word belongs.
      skipRestOfText(1 + parenthesis);
      return nullptr;
    }
    int close = matchNext(")", tokenText);
    if (close < 0) return nullptr;
    if (close > 0) {
      skipRestOfText(1 + parenthesisDepth(tokenText));
      return nullptr;
    }
  }
  if (more < 0) return nullptr;
  if (closedBy(more) != 0) {
    skipRestOfText(0);
    return nullptr;
  }
  if (extent == nullptr || anchor == nullptr) {
    logMessage(MessageCode::TextOnSignalLayerIgnored);
    return nullptr;
  }
  return textBox(layer, anchor, extent, justify, rotation, flipped);
}
