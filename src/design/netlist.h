// Component instances: the CompInst record, its list and its lookup.
#ifndef ORVEX_DESIGN_NETLIST_H_
#define ORVEX_DESIGN_NETLIST_H_

#include <cstdint>

struct AttrEntry;
struct CompDef;
struct Image;
struct Point;

struct CompInst {
  char* name;          // reference designator
  char* originalName;  // names the Image the instance is placed under
  CompDef* compDef;
  Image* image;
  int32_t placed;
  int32_t flipped;
  int32_t fixed;
  Point* location;
  float rotation;
  AttrEntry* attrs;  // newest first
  CompInst* next;
};

CompInst* newCompInst(const char* name);
// Newest CompInst whose name equals `name` ignoring case; null when none.
CompInst* findCompInst(const char* name);

#endif  // ORVEX_DESIGN_NETLIST_H_
