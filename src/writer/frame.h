// The design file frame: opens the file, writes "(PCB" and every section in
// order, and closes it with its last line.
#ifndef ORVEX_WRITER_FRAME_H_
#define ORVEX_WRITER_FRAME_H_

// Writes the whole design file named `outputName`, with "(PCB inputName".
// 0 success, 1 failure (reported on the log). The file takes the name only
// once it is complete: after a failure the name keeps what it had, unless
// it names a device or pipe, which is written in place (openOutputFile).
int writeDesignFile(const char* inputName, const char* outputName);
// Ends the open design file after its last section: checks that everything
// written so far reached the file, writes the closing ")" line and closes it.
// 0 success; 1 after "Unable to write to file" has gone to the log.
int finishDesignFile(const char* outputName);

#endif  // ORVEX_WRITER_FRAME_H_
