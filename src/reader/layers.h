// The pcbDesign section walk, its layerDef items and the programState group
// that switches layers off.
#ifndef ORVEX_READER_LAYERS_H_
#define ORVEX_READER_LAYERS_H_

// Called just after the keyword pcbDesign; consumes the section through its
// closing ")". 0 success.
int readPcbDesignSection();
// Called just after the keyword layerDef; consumes the item through its ")".
// The Layer stays in the list even when the item is not closed properly.
int readLayerDef();
// Called just after the keyword programState: the layers its layerDisabled
// items name are switched off for routing (direction 3); a number that names
// no layer is passed over. 0 success.
int readProgramState();

#endif  // ORVEX_READER_LAYERS_H_
