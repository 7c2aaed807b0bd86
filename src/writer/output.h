// The design file stream: every section writer prints through it. It writes
// through one large buffer and remembers any write error, so that a design
// file that could not be written completely is never reported as complete.
#ifndef ORVEX_WRITER_OUTPUT_H_
#define ORVEX_WRITER_OUTPUT_H_

#include <string>
#include <string_view>

void outPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void outWrite(std::string_view text);
inline void outChar(char c) { outWrite(std::string_view(&c, 1)); }
// "%g" of a float widened to double, the form of every real in the file.
void outReal(float value);

// Room for the "%g" text of any float, and for two of them with a blank.
constexpr size_t RealTextSize = 32;
constexpr size_t RealPairTextSize = 2 * RealTextSize;
// Writes the "%g" text of the float widened to double into `text` (at least
// RealTextSize characters, no end mark) and returns its length.
size_t formatReal(char* text, float value);
// Writes "%g %g" of the two floats into `text` (at least RealPairTextSize
// characters, no end mark) and returns its length.
size_t formatRealPair(char* text, float x, float y);

// Opens `path` for writing (created or truncated); false when it cannot be.
bool openOutputFile(const char* path);
// True once any write to the open file has failed (the text still buffered
// is checked at the next flush or at close).
bool outputFailed();
// Flushes and closes the file; false when any write or the close failed.
bool closeOutputFile();
// Flushes what is buffered without closing (the file stays incomplete).
void flushOutput();

// Closes an open file without flushing it and forgets everything buffered
// (a fresh start).
void resetOutputStream();

// Tests: collect the design file in memory instead of a file.
void startOutputCapture();
std::string takeOutputCapture();

#endif  // ORVEX_WRITER_OUTPUT_H_
