// The output file: the design file (or the routed board of the way back),
// written through one large buffer. Any write error is remembered, so that
// a file that could not be written completely is never reported as
// complete. There is one output file at a time, and only one thread
// writes it.
#ifndef ORVEX_WRITER_OUTPUT_H_
#define ORVEX_WRITER_OUTPUT_H_

#include <string>
#include <string_view>

#include "base/platform.h"

// Writes `bytes` to the open output file, through a buffer of its own (a
// long text goes to the file at once, behind what is buffered). Nothing is
// written while no file is open or once writing failed.
void writeOutputBytes(std::string_view bytes);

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

#endif  // ORVEX_WRITER_OUTPUT_H_
