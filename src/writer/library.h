// The library section: one image per Image and one padstack per used style.
#ifndef ORVEX_WRITER_LIBRARY_H_
#define ORVEX_WRITER_LIBRARY_H_

#include <cstddef>
#include <cstdint>

class DesignText;

struct Layer;
struct PadStyle;
struct Shape;

// The images, then the padstacks; in a file of the newer form the padstack
// forms of the free pads are chosen first. 0 success.
int writeLibrarySection(DesignText& out);
// For every free pad of the design, the first padstack form (in form order,
// writer/forms.h) whose shape entries, as a sorted list of their texts, are
// those of the pad's own form; kept in FreePad::padstackForm.
// The entries are formatted as the writing of `out` writes them; a number
// that is not finite in one stops `out` there (DesignText::markNonFinite).
void choosePadstackForms(DesignText& out);
// The routing layers a flipped padstack exchanges: the last one named top
// and the last one named bottom (any letter case); null where none is.
void findTopAndBottom(const Layer** top, const Layer** bottom);
// Sets PadStyle::withoutCopper for every style: true when its padstack has
// no shape on any routing layer. True when some style has none. Every
// section that names padstacks calls it first. A style's flag is written
// only where it changes, so that threads may read it meanwhile.
bool markPadstacksWithoutCopper();
// The warning line for the padstacks left out: `pins` image pins and the
// free pads whose style has no copper; nothing when both are none.
void reportPadstacksWithoutCopper(size_t pins);
// One image per Image: its outline, pins and keepouts; a pin whose style
// has no copper is left out.
int writeImages(DesignText& out);
// One padstack per used style that has copper, the flipped padstack of a style a flipped pin
// or a free pad needs, then the turned forms free pads use (writer/forms.h).
int writePadstacks(DesignText& out);
// The style's shape on that layer number; a pseudo-layer shape is returned as
// a copy placed on the layer. On a plane layer, a style whose plane shapes
// connect to planes (Direct or a thermal) and whose copper goes through the
// board past that layer (signal copper before and after it in layer order)
// gets a copy of its first shape, the one on the first signal layer that has
// one, placed on the plane layer instead. Null when none.
const Shape* shapeForLayer(const PadStyle* style, int16_t layer, Shape* copy);
// True when shapeForLayer gives the style the copy of its first shape on
// the plane layer `plane`.
bool padstackJoinsPlane(const PadStyle* style, const Layer* plane);

#endif  // ORVEX_WRITER_LIBRARY_H_
