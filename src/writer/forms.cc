/*
 * Encodes a free pad's quarter turns and side as one small number and uses it to name and write
 * the matching padstack. ownPadstackForm derives it from the pad's rotation and flip: the low two
 * bits hold the turns, FormFlipped the side. The name functions and writePadstackFormEntry take
 * the same number apart again, so all of them must read the bits alike.
 */
#include "writer/forms.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "design/layers.h"
#include "design/placed.h"
#include "design/shapes.h"
#include "design/styles.h"
#include "writer/names.h"
#include "writer/output.h"
#include "writer/shapes.h"

namespace {

// Turns (x, y) counterclockwise by `turns` quarter turns about the origin;
// each negation is a float subtraction from zero, so a zero stays 0.
void turn(float* x, float* y, int turns) {
  float a = *x;
  float b = *y;
  switch (turns) {
    case 1:
      *x = 0.0f - b;
      *y = a;
      break;
    case 2:
      *x = 0.0f - a;
      *y = 0.0f - b;
      break;
    case 3:
      *x = b;
      *y = 0.0f - a;
      break;
    default:
      break;
  }
}

}  // namespace

void writePadstackFormEntry(DesignText& out, const Shape* shape, const Layer* layer,
                            const PadStyle* style, int form, const Layer* top,
                            const Layer* bottom) {
  float dx = style->holeOffset != nullptr ? style->holeOffset->x : 0.0f;
  float dy = style->holeOffset != nullptr ? style->holeOffset->y : 0.0f;
  // The layer, sizes and points are changed in a copy, so the style's stored shape can serve its
  // other forms.
  Shape copy = *shape;
  copy.layer = layer->number;
  if ((form & FormFlipped) != 0) {
    copy.mirrored = 1;
    // Only the two outer layers trade places; copper on another layer keeps its number.
    if (layer == top && bottom != nullptr) {
      copy.layer = bottom->number;
    } else if (layer == bottom && top != nullptr) {
      copy.layer = top->number;
    }
  }
  const int turns = form & 3;
  std::vector<Point> points;
  if (turns != 0) {
    turn(&dx, &dy, turns);
    if ((copy.type == Oval || copy.type == Rect) && (turns & 1) != 0) {
      std::swap(copy.width, copy.height);
    }
    if (copy.type == Polygon) {
      // The points as the flipped form writes them (x negated there), turned;
      // they are not mirrored a second time.
      for (const Point* point = shape->firstPoint; point != nullptr; point = point->next) {
        Point turned{copy.mirrored != 0 ? -point->x : point->x, point->y, nullptr};
        turn(&turned.x, &turned.y, turns);
        points.push_back(turned);
      }
      // Linked only after the last push_back, since a growing vector moves its points and would
      // leave earlier links dangling.
      for (size_t i = 0; i + 1 < points.size(); ++i) points[i].next = &points[i + 1];
      copy.firstPoint = points.empty() ? nullptr : &points.front();
      copy.lastPoint = points.empty() ? nullptr : &points.back();
      copy.mirrored = 0;
    }
  }
  out.write("   (shape\n");
  writeShape(out, &copy, dx, dy);
  out.write(")\n");
}

bool quarterTurns(float rotation, int* turns) {
  double q = std::fmod(static_cast<double>(rotation), 360.0);
  // The remainder of an infinity is NaN, so this turns away both and leaves `turns` untouched.
  if (!std::isfinite(q)) return false;
  if (q < 0.0) q += 360.0;
  // The nearest multiple of 90: 359.99995 gives k = 4, which the modulo below brings back to 0
  // turns.
  double k = std::floor(q / 90.0 + 0.5);
  if (!(std::fabs(q - 90.0 * k) <= 0.0001)) return false;
  *turns = static_cast<int>(k) % 4;
  return true;
}

int ownPadstackForm(const FreePad* pad) {
  int turns = 0;
  if (!quarterTurns(pad->rotation, &turns)) turns = 0;
  // A flipped pad is seen from below: its turn runs the other way round.
  if (pad->flipped != 0) return FormFlipped + (4 - turns) % 4;
  return turns;
}

std::string padstackFormBase(std::string_view written, int form) {
  static const char* const Turns[] = {"", "rot90__", "rot180__", "rot270__"};
  std::string name = Turns[form & 3];
  if ((form & FormFlipped) != 0) name += "flipped__";
  name += written;
  return name;
}

std::string padstackFormName(DesignText& out, const PadStyle* style, int form) {
  // The prefixes go on before quoting, so that any quotes enclose the whole name.
  return quoteName(out, padstackFormBase(writtenPadstackName(out, style), form));
}
