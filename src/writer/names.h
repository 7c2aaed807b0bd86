// Names as the design file carries them.
#ifndef ORVEX_WRITER_NAMES_H_
#define ORVEX_WRITER_NAMES_H_

#include <string>
#include <string_view>

struct Layer;
struct PadStyle;

// The text of a name as the design file carries it: every blank becomes the
// byte 0x1F and every apostrophe 0x1E; a name holding "(" or ")" is then
// enclosed in apostrophes. The stored name is left as it is, so lookups by
// name keep working after a section has been written.
std::string quoteName(std::string_view name);
// The same substitution without the enclosing apostrophes.
std::string substituteNameChars(std::string_view name);

// Writes quoteName(name) to the design file, an absent name being empty,
// without building a string for it: wires and vias write their net names
// this way. (Remembering the text per net costs more than making it again,
// since wires name their nets in no order and the lookup misses the cache.)
void outQuotedName(const char* name);

// quoteName of the name of a style's padstack (padstackName) and of a
// layer's name, an absent name (or record) being empty. Each text is made
// once per record for every design file (outputGeneration) and thread; a
// thread that formats part of a section may call these. The text stays
// valid until the next design file is begun.
std::string_view quotedPadstackName(const PadStyle* style);
std::string_view quotedLayerName(const Layer* layer);

#endif  // ORVEX_WRITER_NAMES_H_
