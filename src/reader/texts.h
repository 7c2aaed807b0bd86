// The text items of layer contents: the box a text covers, kept as a
// keepout.
#ifndef ORVEX_READER_TEXTS_H_
#define ORVEX_READER_TEXTS_H_

#include <cstdint>

struct Shape;

// Called just after the keyword text: the box the text covers as a Polygon,
// turned and justified as the item says. A text that cannot be read is
// dropped (null) and the rest of it skipped, so that the drawing around it is
// still read; a text without extent or anchor also writes
// TextOnSignalLayerIgnored.
Shape* readText(int16_t layer);

#endif  // ORVEX_READER_TEXTS_H_
