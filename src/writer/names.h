// Names as the design file carries them.
#ifndef ORVEX_WRITER_NAMES_H_
#define ORVEX_WRITER_NAMES_H_

#include <string>
#include <string_view>

// The text of a name as the design file carries it: every blank becomes the
// byte 0x1F and every apostrophe 0x1E; a name holding "(" or ")" is then
// enclosed in apostrophes. The stored name is left as it is, so lookups by
// name keep working after a section has been written.
std::string quoteName(std::string_view name);
// The same substitution without the enclosing apostrophes.
std::string substituteNameChars(std::string_view name);

#endif  // ORVEX_WRITER_NAMES_H_
