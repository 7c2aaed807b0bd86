// The top of the input reader: opens the ORVEX ASCII file, checks the header
// keyword and hands every top-level section to its reader.
#ifndef ORVEX_READER_INPUT_H_
#define ORVEX_READER_INPUT_H_

#include <cstdio>

#include "base/platform.h"

// Reads the whole file named by the input name, or, when `opened` is given,
// the stream already open under that name (standard input), which is then
// closed at the end. 0 success, 1 failure.
// `identity`, when given, gets the identity of the input as it was opened.
// REQUIRES: no other thread uses the design or the token reader while it
// reads (reader/items.h).
int readInput(const char* inputName, FILE* opened = nullptr, FileIdentity* identity = nullptr);
// Called just after the keyword asciiHeader.
int readAsciiHeader();

// The ORVEX reader settings, installed right after the file is pushed.
void installOrvexSettings();

#endif  // ORVEX_READER_INPUT_H_
