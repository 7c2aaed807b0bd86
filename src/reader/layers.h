// The pcbDesign section walk and layerDef items.
#ifndef ORVEX_READER_LAYERS_H_
#define ORVEX_READER_LAYERS_H_

// Called just after the keyword pcbDesign; consumes the section through its
// closing ")". 0 success.
int readPcbDesignSection();
// Called just after the keyword layerDef; consumes the item through its ")".
// The Layer stays in the list even when the item is not closed properly.
int readLayerDef();
#endif  // ORVEX_READER_LAYERS_H_
