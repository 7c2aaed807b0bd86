// The design file frame: opens the file, writes "(PCB" and every section in
// order, and closes it with its last line.
#ifndef ORVEX_WRITER_FRAME_H_
#define ORVEX_WRITER_FRAME_H_

#include "base/platform.h"
#include "writer/text.h"

// Writes the whole design file named `outputName`, with "(PCB inputName".
// 0 success, 1 failure (reported on the log). The file takes the name only
// once it is complete: after a failure the name keeps what it had, unless
// it names a device or pipe, which is written in place (openOutputFile).
// When the file the output name leads to is the open input `input`, looked
// at when the file is opened, the run is refused with the same-names line.
// After an interruption (interruptionSignal()) the file is left incomplete
// and 1 is returned without a line of its own: the run reports it.
int writeDesignFile(const char* inputName, const char* outputName,
                    const FileIdentity& input = FileIdentity{});
// Ends the open design file after its last section: writes the closing ")"
// line into `out` (the file's text), hands the text to the file, checks
// that everything written reached it and closes it. 0 success; 1 after
// "Unable to write to file" has gone to the log.
int finishDesignFile(DesignText& out, const char* outputName);

#endif  // ORVEX_WRITER_FRAME_H_
