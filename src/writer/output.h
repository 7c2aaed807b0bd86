// The design file stream: every section writer prints through it. It writes
// through one large buffer and remembers any write error, so that a design
// file that could not be written completely is never reported as complete.
#ifndef ORVEX_WRITER_OUTPUT_H_
#define ORVEX_WRITER_OUTPUT_H_

#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include "base/platform.h"

namespace output_internal {

// Where the calling thread's text goes next: free room from `next` up to
// `end`, in the design file's buffer or in the buffer the thread's output is
// redirected to. No room at all sends every write through writeSlowly,
// which also handles a detour, a full buffer and a redirected thread.
struct Sink {
  char* next;
  char* end;
};
extern constinit thread_local Sink* currentSink;
// Set once a number that is not finite was to be written.
extern std::atomic<bool> nonFiniteSeen;
extern std::atomic<unsigned> generation;
void writeSlowly(std::string_view text);

}  // namespace output_internal

// Changes whenever a design file is begun afresh (openOutputFile,
// startOutputCapture, takeOutputCapture, resetOutputStream): texts made from
// the design for one file are not trusted for the next, whose design may
// have other records at the same addresses.
inline unsigned outputGeneration() {
  return output_internal::generation.load(std::memory_order_relaxed);
}

void outPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Makes every write of the calling thread append to `buffer` instead of the
// design file (null: the design file again), so that parts of a section can
// be formatted on several threads and written in order. The text in
// `buffer` is complete once the thread's output is redirected elsewhere (or
// back to the file); until then its end may hold room not yet written.
// A number that is not finite on a redirected thread does not stop the
// design file at once: threadNonFiniteAt() gives where in `buffer` it
// stood, and the writer of the buffer passes that place on with
// writeUntilNonFinite().
void redirectThreadOutput(std::string* buffer);
// Where in the redirected buffer the first number that was not finite was
// to be written, or std::string::npos; ask before the redirection ends.
size_t threadNonFiniteAt();
// Writes `text` formatted apart, with the first number that was not finite
// at `nonFiniteAt` (or npos): the text before it is written as if it had
// been formatted here, and from the number on nothing more reaches the file.
void writeUntilNonFinite(std::string_view text, size_t nonFiniteAt);
// The common case, a text that fits the room left in the buffer, is copied
// right here; literals have their length known where they are written.
inline void outWrite(std::string_view text) {
  output_internal::Sink& sink = *output_internal::currentSink;
  if (text.size() <= static_cast<size_t>(sink.end - sink.next) &&
      !output_internal::nonFiniteSeen.load(std::memory_order_relaxed)) {
    std::memcpy(sink.next, text.data(), text.size());
    sink.next += text.size();
    return;
  }
  output_internal::writeSlowly(text);
}
inline void outChar(char c) {
  output_internal::Sink& sink = *output_internal::currentSink;
  if (sink.next != sink.end && !output_internal::nonFiniteSeen.load(std::memory_order_relaxed)) {
    *sink.next++ = c;
    return;
  }
  output_internal::writeSlowly(std::string_view(&c, 1));
}
// "%g" of a float widened to double, the form of every real in the file.
void outReal(float value);
// "%g %g" of the two floats (formatRealPair), written straight into the
// buffer.
void outRealPair(float x, float y);

// Room for the "%g" text of any float, and for two of them with a blank.
constexpr size_t RealTextSize = 32;
constexpr size_t RealPairTextSize = 2 * RealTextSize;
// Writes the "%g" text of the float widened to double into `text` (at least
// RealTextSize characters, no end mark) and returns its length.
size_t formatReal(char* text, float value);
// Writes "%g %g" of the two floats into `text` (at least RealPairTextSize
// characters, no end mark) and returns its length.
size_t formatRealPair(char* text, float x, float y);

// Opens the design file `path` for writing ("-": standard output); false
// when it cannot be (outputFailureReason() says why), or when the file the
// name leads to, looked at now, is the open input `input` (outputIsInput()).
// The text goes to a new file beside the file the name leads to (a
// symbolic link is followed), which takes the name at closeOutputFile only:
// until then, and for good when writing fails or the run is interrupted,
// the name keeps what it had (see openReplacement for the permission bits,
// owner, group and other names the file keeps). A device, a named pipe or
// an open descriptor (/dev/stdout) is written in place.
bool openOutputFile(const char* path, const FileIdentity& input = FileIdentity{});
// True when the last openOutputFile refused the file because it is the input.
bool outputIsInput();
// Why opening, writing or completing the file failed, as the "Unable to
// write" line shows it.
std::string outputFailureReason();
// True once any write to the open file has failed (the text still buffered
// is checked at the next flush or at close).
bool outputFailed();
// True once a number that is not finite was to be written (through outReal,
// formatReal or a floating-point argument of outPrintf). That text and all
// output after it are dropped: the design file must not be completed.
bool outputNonFinite();
// A value about to be written by a text of its own is not finite: as for a
// number through outReal, that text and all output after it are dropped.
void markNonFinite();
// The system's error number of the first failure of opening, writing or
// naming the file; 0 while nothing failed.
int outputError();
// Flushes, syncs and closes the file and gives it its name; false when any
// write, the close, the sync or the renaming failed, or the run was
// interrupted (the new file is then removed).
bool closeOutputFile();
// The name of an output file as the log shows it: "standard output" for
// "-", any other name with its control bytes shown.
std::string shownOutputName(const char* path);
// Says on the log that the file `name` could not be written, with the
// reason of the first failure: "Unable to write to file NAME (REASON)",
// after an empty line (nothing when the run was interrupted: the run
// reports that). Gives 1.
int reportUnwritable(const char* name);
// Closes the file `name` that is complete now: 0 once it has its name; 1
// after reportUnwritable when anything written did not reach the file (a
// full disk shows up while the text is flushed or at the close), or the
// renaming failed.
int finishOutputFile(const char* name);
// Ends a design file that stays incomplete: a new file is removed, so the
// name keeps what it had; a file written in place keeps what was written.
void abandonOutputFile();

// Closes an open file without flushing it, removes a new file and forgets
// everything buffered (a fresh start).
void resetOutputStream();

// Collects everything written from now on into `text` instead of the design
// file, until stopOutputDetour() (used to compare what two entries would
// write). Detours do not nest.
void startOutputDetour(std::string* text);
void stopOutputDetour();

// Tests: collect the design file in memory instead of a file.
void startOutputCapture();
std::string takeOutputCapture();

#endif  // ORVEX_WRITER_OUTPUT_H_
