// The library section: one image per Image and one padstack per used style.
#ifndef ORVEX_WRITER_LIBRARY_H_
#define ORVEX_WRITER_LIBRARY_H_

#include <cstdint>

struct PadStyle;
struct Shape;

// The images, then the padstacks. 0 success.
int writeLibrarySection();
// One image per Image: its outline, pins and keepouts.
int writeImages();
// One padstack per used style, and the flipped padstack of a style a flipped
// pin needs.
int writePadstacks();
// The style's shape on that layer number; a pseudo-layer shape is returned as
// a copy placed on the layer. Null when none.
const Shape* shapeForLayer(const PadStyle* style, int16_t layer, Shape* copy);

#endif  // ORVEX_WRITER_LIBRARY_H_
