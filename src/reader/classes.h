// The readers of netclass and classToClassRules items in the netlist section.
#ifndef ORVEX_READER_CLASSES_H_
#define ORVEX_READER_CLASSES_H_

int readNetClass();
int readClassRule();
#endif  // ORVEX_READER_CLASSES_H_
