// Writing a file by replacing it: the text goes to a new file beside the
// file the name leads to, which takes the name only once the text is
// complete and on the storage. Until then, and for good when writing fails
// or the run is interrupted, the name keeps what it had.
#ifndef ORVEX_BASE_REPLACE_H_
#define ORVEX_BASE_REPLACE_H_

#include <cstdio>
#include <string>

#include "base/platform.h"

struct FileReplacement {
  FILE* file = nullptr;  // where the text goes; null when none is open
  // The new file and the name it gets once complete; both empty while the
  // file is written in place (a device, a pipe, standard output).
  std::string temporary;
  std::string target;
  // The target has other names (hard links): the complete text is copied
  // into it in place, so that every name sees it.
  bool copyIntoTarget = false;
  // Why opening or completing failed: the system's error number and the
  // text the "Unable to write" line shows (the folder is named when the new
  // file cannot be made there).
  int error = 0;
  std::string reason;
  // The name leads to the input file: nothing was opened.
  bool isInput = false;
};

// Opens `path` for writing; false when it cannot be (`reason` says why, or
// `isInput` is set). "-" is standard output. A symbolic link is followed:
// the file it leads to is replaced and the link stays. The new file gets the
// permission bits, owner and group of the file it replaces, as far as this
// process may give them (0666 less the umask for a new one); an existing
// file this process may not write is refused. A device, a named pipe or an
// open descriptor (/dev/stdout) is written in place. When the file the name
// leads to is `input` (the open input, compared when the output is opened,
// so that a link repointed meanwhile is caught), nothing is opened and
// `isInput` is set.
bool openReplacement(const char* path, const FileIdentity& input, FileReplacement* out);

// Completes the file: flushes and syncs it, closes it and gives it its name
// (renamed in one step, or copied into a target with other names), then
// syncs the folder. False when anything failed (`reason` says why); the new
// file is then removed and the name keeps what it had, except when a copy
// into the target failed half-way, whose complete text is then kept in the
// new file (`reason` names it).
bool commitReplacement(FileReplacement* out);

// Ends a file that stays incomplete: a new file is closed and removed, a file
// written in place is closed with what was written.
void abandonReplacement(FileReplacement* out);

#endif  // ORVEX_BASE_REPLACE_H_
