// The log stream that every progress, warning and error line goes to, the
// numbered message catalogue, and the reason a reading stopped.
//
// The log stream and the noted reason are each one record of the process,
// without a lock. REQUIRES: every function here but shownText() is called
// by one thread at a time, the one that runs the program; a worker thread
// writes no log line and notes no reason (its lines would also come out of
// order). shownText() only reads its argument: safe on any thread.
#ifndef ORVEX_BASE_MESSAGES_H_
#define ORVEX_BASE_MESSAGES_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// `text` as a log line shows it: line feeds, carriage returns and tabs as
// \n, \r and \t, every other control byte as \xHH, so that a name or a
// token can never split a line of the log or hide part of it.
std::string shownText(std::string_view text);

// The log stream is standard output until setLogFile() replaces it, or held
// in memory after holdLog() until setLogFile() says where it goes.
// Writes go through a buffer that is flushed at closeLog(), flushLog(), and
// before anything is read from standard input.
void logPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWrite(std::string_view text);
void flushLog();

// Writes to the console (standard output, or standard error once the log
// was sent there) whatever the log stream is: the few refusals
// that must reach the console even when the log goes to a file. While the
// log is captured (tests), these lines join the captured text.
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Keeps every later log line in memory, until setLogFile() is called: the
// lines of a run whose log file cannot be created yet.
void holdLog();
// Makes standard error the log stream where it would be standard output
// (the design file goes to standard output).
void sendLogToStandardError();
// Makes `file` the log stream (it is then closed by closeLog()), or standard
// output when `file` is null; the lines held so far are written there first.
void setLogFile(FILE* file);
// Flushes, and closes the log file when one was set; lines still held go to
// standard output. Idempotent. 0 when every log line reached its stream
// since the last reset, else the system's error number of the first loss.
int closeLog();

// Closes a log file, stops a capture and goes back to standard output (a
// fresh start).
void resetLogStream();

// Tests: route the log into a string instead of a file, and take what was
// written so far. stopLogCapture() goes back to standard output.
void startLogCapture();
std::string takeLogCapture();
void stopLogCapture();

// The codes of the message catalogue, each named after what its text says.
// Any other value of the underlying type is a code without a text.
enum class MessageCode : int32_t {
  MemoryShortage = 1,
  ErrorInPatternOfArc = 8,
  AttrUnknown = 9,
  ReadingSection = 10,
  ReadingFile = 11,
  UnrecognizedClearanceType = 12,
  CannotOpenFile = 13,
  FileLineToken = 14,
  LineContent = 15,
  ReadingAborted = 16,
  UnknownViaStyle = 17,
  NoBoardOutline = 18,
  TextOnSignalLayerIgnored = 19,
};

// Writes the catalogue text for `code`, filled in from the arguments the
// catalogue lists for that code; the others are ignored. A code without a
// text up to 100 writes "Message N not defined"; above 100 nothing.
// ReadingAborted prints the available-memory figure taken here. A shortage
// whose size is not known is reported as MemoryShortage with -1.
//   MemoryShortage: number1 the requested size
//   AttrUnknown, ReadingSection, ReadingFile, UnrecognizedClearanceType,
//     LineContent: text1
//   CannotOpenFile: text1 the path, text2 the reason
//   FileLineToken: text1 source, number1 line, number2 token number, text2 token
//   ReadingAborted: text1 source name, number1 line
//   UnknownViaStyle: text1 net or class name, text2 style name
void logMessage(MessageCode code, const char* text1 = nullptr, const char* text2 = nullptr,
                long number1 = 0, long number2 = 0);

// Why reading stopped. Every place that makes reading fail notes its reason
// (no line end, no final period) at the moment it finds the fault; only the
// first note counts until clearReadFailure(), so the failures a fault causes
// on the way out add nothing. A memory shortage (MemoryShortage) notes itself.
void noteReadFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a failure no reader goes on after (memory, a line that cannot
// be held, a NUL byte, a read error): a TentativeRead does not forget it, and
// it takes the place of a reason noted before that is not a lasting one.
void noteLastingFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Notes `expected EXPECTED, found "TOKEN"`, the token cut to a readable
// length; a null token is the end of the input.
void noteExpected(const char* expected, const char* found);
// The reason noted first, or empty when none was noted.
const std::string& readFailureReason();
void clearReadFailure();
// Writes "# ERROR: NAME:LINE: REASON.\n" when a reason was noted; control
// bytes of the name and the reason are spelled out (shownText).
void logReadFailure(const char* sourceName, long lineNumber);

// Lives while a reader tries something it may give up and go on without (an
// item it drops): reasons noted meanwhile are forgotten again at the end,
// unless one had been noted before or the reason is a lasting one.
class TentativeRead {
 public:
  TentativeRead();
  ~TentativeRead();
  TentativeRead(const TentativeRead&) = delete;
  TentativeRead& operator=(const TentativeRead&) = delete;

 private:
  bool hadReason_;
};

#endif  // ORVEX_BASE_MESSAGES_H_
