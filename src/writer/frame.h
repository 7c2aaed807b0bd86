// The design file frame with the parser and resolution sections, the wrapped
// list writer and the quoting of names.
#ifndef ORVEX_WRITER_FRAME_H_
#define ORVEX_WRITER_FRAME_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "writer/output.h"

// Writes the whole design file named `outputName`, with "(PCB inputName".
// 0 success, 1 failure (reported on the log).
int writeDesignFile(const char* inputName, const char* outputName);
// Ends the open design file after its last section: checks that everything
// written so far reached the file, writes the closing ")" line and closes it.
// 0 success; 1 after "Unable to write to file" has gone to the log.
int finishDesignFile(const char* outputName);
int writeParserSection();
int writeResolutionSection();

// Starts a wrapped list line; the head carries its own blanks and "(".
void writeListHead(std::string_view head);
// Adds one item, breaking the line before it would pass column 75.
void writeListItem(std::string_view item);

// The text of a name as the design file carries it: every blank becomes the
// byte 0x1F and every apostrophe 0x1E; a name holding "(" or ")" is then
// enclosed in apostrophes. The stored name is left as it is, so lookups by
// name keep working after a section has been written.
std::string quoteName(std::string_view name);
// The same substitution without the enclosing apostrophes.
std::string substituteNameChars(std::string_view name);

#endif  // ORVEX_WRITER_FRAME_H_
