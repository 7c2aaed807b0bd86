// The library section: one image per Image and one padstack per used style.
#ifndef ORVEX_WRITER_LIBRARY_H_
#define ORVEX_WRITER_LIBRARY_H_

#include <cstdint>

struct PadStyle;
struct Shape;

// The images, then the padstacks; in a file of the newer form the padstack
// forms of the free pads are chosen first. 0 success.
int writeLibrarySection();
// For every free pad of the design, the first padstack form (in form order,
// writer/forms.h) whose shape entries, as a sorted list of their texts, are
// those of the pad's own form; kept in FreePad::padstackForm.
void choosePadstackForms();
// One image per Image: its outline, pins and keepouts.
int writeImages();
// One padstack per used style, the flipped padstack of a style a flipped pin
// or a free pad needs, then the turned forms free pads use (writer/forms.h).
int writePadstacks();
// The style's shape on that layer number; a pseudo-layer shape is returned as
// a copy placed on the layer. Null when none.
const Shape* shapeForLayer(const PadStyle* style, int16_t layer, Shape* copy);

#endif  // ORVEX_WRITER_LIBRARY_H_
