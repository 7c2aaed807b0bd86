// The wiring section: existing wires of the signal layers, and the board's
// vias and free pads.
#ifndef ORVEX_WRITER_WIRING_H_
#define ORVEX_WRITER_WIRING_H_

int writeWiringSection();

#endif  // ORVEX_WRITER_WIRING_H_
