// The readers of netclass and classToClassRules items in the netlist section.
#ifndef ORVEX_READER_CLASSES_H_
#define ORVEX_READER_CLASSES_H_

// Called just after the keyword netclass: a new NetClass with its member
// nets (netnameref, names as written) and the rule values of its attr items.
// 0 success.
int readNetClass();

// Called just after the keyword classToClassRules: a new ClassRule with its
// classes (classnameref) and the pair rules of its attr items. 0 success.
int readClassRule();

#endif  // ORVEX_READER_CLASSES_H_
