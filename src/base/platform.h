// The only place that asks the operating system about memory and files.
#ifndef ORVEX_BASE_PLATFORM_H_
#define ORVEX_BASE_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The machine's available memory in bytes (MemAvailable of /proc/meminfo on
// Linux; 0 when it cannot be read). Full 64-bit figures, never saturated.
uint64_t availableMemory();
// The same figure taken from the text of a meminfo listing; a figure beyond
// 64 bits reads as the largest 64-bit count.
uint64_t availableMemoryIn(const char* meminfo);

// The peak resident memory of this process so far, in bytes (its high-water
// mark as the system keeps it); 0 when it cannot be had.
uint64_t peakResidentMemory();

// Zero-filled memory for a large table that is read in no order, on large
// pages where the system grants them (fewer misses of the address
// translation); null when it cannot be had. Released with releaseTable and
// the same size. Both are safe on any thread.
void* allocateTable(size_t bytes);
void releaseTable(void* table, size_t bytes);

// True when both paths name one existing file (same device and inode), so
// that two different texts for one file are told apart from two files.
bool sameExistingFile(const char* a, const char* b);
// True when neither path exists yet but both would create one file: the same
// last name in the same existing folder (./in.dsn and in.dsn).
bool sameNewFile(const char* a, const char* b);

// Opens an existing file for reading as bytes. Null when it cannot be opened
// or is a directory; *error then holds the system's error number (EISDIR for
// a directory).
FILE* openFileForReading(const char* path, int* error);

// Standard input opened as bytes on a descriptor of its own (closing it
// leaves standard input open). Null, with the error number in *error, when
// it cannot be had.
FILE* openStandardInput(int* error);
// The same for standard output, opened for writing.
FILE* openStandardOutput(int* error);

// Reads the whole file `path` into `bytes`; false, with the system's error
// number in *error, when it cannot be opened or read.
bool readWholeFile(const char* path, std::string* bytes, int* error);

// The system's text for an error number, such as "No such file or directory".
// REQUIRES: one thread at a time (the system may keep the text in one buffer,
// valid until the next call).
const char* errorText(int error);

// Writing a file by replacing it: the design file is written to a new file
// beside the one it replaces and renamed onto its name only once complete.

enum class FileKind {
  Absent,   // nothing that can be looked at has the name
  Regular,  // a regular file
  Other,    // a device, a named pipe, a folder, ...
};
// What `path` names, symbolic links followed.
FileKind fileKind(const char* path);

// `path` with the symbolic links at its end followed, one after the other,
// to the name of the file they lead to, which need not exist (a relative
// link counts from the folder of the link). `path` itself when it is no
// link; empty when the links go round in a loop.
std::string followLinks(const char* path);

// True when `path` or a link on its way to a file is the link of an open
// descriptor (/dev/stdout, /dev/fd/3, /proc/self/fd/1): the name stands for
// what the process has open there, whatever file that is.
bool namesOpenDescriptor(const char* path);

// True when this process may write the existing file `path`.
bool mayWriteFile(const char* path);

// The permission bits (07777) of the existing file `path`, links followed;
// 0 when they cannot be read.
unsigned fileMode(const char* path);

// The permission bits a file created now gets: 0666 less the umask.
// REQUIRES: no other thread creates a file meanwhile (the umask of the
// process is read by setting it, and set back at once).
unsigned newFileMode();

// Creates a new, empty file in the folder of the file `name` (a name that
// no file has yet, starting with "." and the last part of `name`), sets its
// permission bits to `mode` and opens it for writing. Its name goes to
// *created. Null, with nothing left behind, when it cannot be made.
FILE* createFileBeside(const std::string& name, unsigned mode, std::string* created);

// Which file a name or an open file is: its device and inode.
struct FileIdentity {
  bool known = false;  // false: no such file, or it could not be looked at
  uint64_t device = 0, inode = 0;
};
// The identity of the file `path` leads to (links followed).
FileIdentity identityOf(const char* path);
// The identity of an open file.
FileIdentity identityOfOpenFile(FILE* file);
// True when both identities are known and name one file.
bool sameIdentity(const FileIdentity& a, const FileIdentity& b);

// How many names (hard links) the existing file `path` has; 0 when it
// cannot be looked at.
unsigned linkCount(const char* path);

// Gives the open file the owner and group of the existing file `like`, as
// far as this process may (a refusal is no failure: the file keeps what it
// has), then the permission bits `mode` (a change of owner may clear some).
void takeOwnerOf(FILE* file, const char* like, unsigned mode);

// Writes what is buffered for `file` and waits until the system holds it on
// its storage. 0, or the system's error number.
int syncFile(FILE* file);
// Starts the system writing what it holds of `file` so far out to its
// storage, without waiting for it: a later syncFile then waits for less.
// Best effort: nothing happens where the system has no such call, nor for a
// file it cannot write out (a pipe).
void startWriteOut(FILE* file);
// Waits until the system holds the folder of `path` on its storage, so that
// a name just given to a file there outlasts a crash. Best effort: a folder
// that cannot be synced is passed by.
void syncFolderOf(const std::string& path);

// Copies the whole file `from` into the existing file `to` in place (every
// name of `to` then sees the new text), with `to` cut to the new length and
// synced. 0, or the system's error number; *started tells whether `to` was
// changed at all (room for the whole text is asked for first, so a full
// disk fails before anything is written where the system can tell).
int copyIntoFile(const std::string& from, const std::string& to, bool* started);

// Signals. The writer's signals (a closed pipe, a file beyond the size
// limit) are ignored for the run, so that the write fails and the ordinary
// failure path runs; an interruption (SIGINT, SIGTERM, SIGHUP) is noted by a
// handler that does nothing else, for the run to stop at its next look, end
// its files and then end by the signal (endBySignal). A second interruption
// before the run has stopped removes the file prepared with
// setInterruptRemoval and ends the process by the signal at once.
void catchSignals();
// Puts back what catchSignals() replaced (for runs inside a longer process).
void releaseSignals();
// The signal of an interruption noted since catchSignals(), or 0.
int interruptionSignal();
// Forgets a noted interruption (tests).
void clearInterruption();
// The file a second interruption removes (empty: none). The name is copied
// into room of the handler's own beforehand.
void setInterruptRemoval(const std::string& path);
// The name of a signal as the log shows it ("SIGINT"; "signal N" for one
// without a name here).
std::string signalName(int signal);
// Ends the process by `signal`, as its default action does (the exit status
// a shell shows is 128 plus its number).
[[noreturn]] void endBySignal(int signal);

// Renames the file `from` onto `to` in one step, replacing a file `to`;
// false when that cannot be done.
bool replaceFile(const std::string& from, const std::string& to);

// Removes the file `path` (nothing when there is none).
void removeFile(const std::string& path);

#endif  // ORVEX_BASE_PLATFORM_H_
