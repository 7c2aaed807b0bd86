// The wiring section: existing wires of the signal layers, and the board's
// vias and free pads.
#ifndef ORVEX_WRITER_WIRING_H_
#define ORVEX_WRITER_WIRING_H_

// Wires on signal layers (others are passed over) with their nets, protected
// when they have no net or their net must not be ripped up; then every free
// via and pad, pads always protected, each on the padstack form chosen for
// it in a file of the newer form (with a warning line for a rotation that is
// not a quarter turn). A free pad without a style or a place is left out. 1, with the section left
// open, for a wire whose layer number names no Layer.
int writeWiringSection();

#endif  // ORVEX_WRITER_WIRING_H_
