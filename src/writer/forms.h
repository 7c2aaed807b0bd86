// Padstack forms of free pads: a style's padstack turned by quarter turns
// and seen from the bottom side, for the board's vias and free pads that are
// turned or flipped (files of the newer form only).
#ifndef ORVEX_WRITER_FORMS_H_
#define ORVEX_WRITER_FORMS_H_

#include <cstdint>
#include <string>
#include <string_view>

class DesignText;

struct FreePad;
struct Layer;
struct PadStyle;
struct Shape;

// A form is FormFlipped (the style's flipped padstack) plus 0..3
// counterclockwise quarter turns; form 0 is the style's own padstack.
constexpr int FormFlipped = 4;
constexpr int FormCount = 8;

// The quarter turns of a rotation in degrees: true, and 0..3 in `turns`, when
// the rotation lies within 0.0001 of a multiple of 90; false otherwise.
bool quarterTurns(float rotation, int* turns);

// The form a free pad's own rotation and side give: its turns (none when the
// rotation is not a quarter), counted the other way round when flipped.
int ownPadstackForm(const FreePad* pad);

// The name of a padstack in that form before the name rule: "rot90__",
// "rot180__" or "rot270__", then "flipped__", then `written`, the style's
// written padstack name (writtenPadstackName). Pure.
std::string padstackFormBase(std::string_view written, int form);
// padstackFormBase of the style's written name in the writing of `out`,
// through quoteName.
std::string padstackFormName(DesignText& out, const PadStyle* style, int form);

// One shape entry of the style's padstack in that form: `shape`, the style's
// shape for the routing layer `layer`, written as the padstack writer writes
// it (a flipped form mirrored and on the other side's layer, `top` and
// `bottom` being those layers, either may be null), then turned
// counterclockwise about the origin with the hole offset: ovals and rects
// exchange width and height at an odd turn, polygon points are turned as
// written.
void writePadstackFormEntry(DesignText& out, const Shape* shape, const Layer* layer,
                            const PadStyle* style, int form, const Layer* top, const Layer* bottom);

#endif  // ORVEX_WRITER_FORMS_H_
