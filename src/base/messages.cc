#include "base/messages.h"

#include <cerrno>
#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"

namespace {

struct LogStream {
  FILE* file = nullptr;  // null: standard output, or standard error with toStandardError
  bool toStandardError = false;
  bool capturing = false;
  std::string captured;
  bool holding = false;
  std::string held;
  int writeError = 0;  // the first error of a write, a flush or the close
};

LogStream& logStream() {
  static LogStream stream;
  return stream;
}

// `noted` is kept apart from the text, so the first note counts whatever its reason says.
struct ReadFailure {
  bool noted = false;
  bool lasting = false;
  std::string reason;
};

ReadFailure& readFailure() {
  static ReadFailure failure;
  return failure;
}

// Tokens longer than this are cut in a reason, so that the line stays short.
constexpr size_t LongestQuotedToken = 40;

FILE* target() {
  LogStream& log = logStream();
  if (log.file != nullptr) return log.file;
  return log.toStandardError ? stderr : stdout;
}

// Formats the arguments and hands the text to `sink`. Short texts are built
// on the stack, so a memory shortage can still be reported.
template <class Sink>
void formatTo(Sink sink, const char* format, va_list args) {
  char small[512];
  // The first vsnprintf uses up `args`, so a second pass needs its own copy. A text of 511
  // characters still fits the stack buffer; one of 512 does not, because the closing null needs a
  // byte.
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(small, sizeof small, format, args);
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    sink(std::string_view(small, static_cast<size_t>(length)));
  } else if (length >= 0) {
    std::vector<char> large(static_cast<size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    sink(std::string_view(large.data(), static_cast<size_t>(length)));
  }
  va_end(again);
}

void writeConsole(std::string_view text) {
  LogStream& log = logStream();
  if (log.capturing) {
    log.captured.append(text);
    return;
  }
  // With the design file on standard output the console is standard error.
  FILE* console = log.toStandardError ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), console);
  std::fflush(console);
}

// Remembers the first error of the log stream, so that a lost log line is
// reported at the end of the run instead of being passed over.
void noteWriteError(LogStream& log, FILE* stream) {
  // Falls back to EIO when errno was left at 0, because a writeError of 0 means that nothing was
  // lost. Clearing the stream's error flag keeps the next flush from meeting the same failure
  // again.
  if (log.writeError == 0) log.writeError = errno != 0 ? errno : EIO;
  std::clearerr(stream);
}

void flushTarget(LogStream& log) {
  FILE* stream = target();
  // errno is cleared first so that an old value is not taken for the cause of this failure.
  errno = 0;
  if (std::fflush(stream) != 0 || std::ferror(stream)) noteWriteError(log, stream);
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      static const char Hex[] = "0123456789abcdef";
      shown += "\\x";
      shown += Hex[byte >> 4];
      shown += Hex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

void logWrite(std::string_view text) {
  LogStream& log = logStream();
  if (log.capturing) {
    log.captured.append(text);
    return;
  }
  if (log.holding) {
    log.held.append(text);
    return;
  }
  FILE* stream = target();
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) noteWriteError(log, stream);
}

void logPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatTo(logWrite, format, args);
  va_end(args);
}

void consolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatTo(writeConsole, format, args);
  va_end(args);
}

void flushLog() {
  LogStream& log = logStream();
  // Held lines have no stream yet, so there is nothing to flush.
  if (!log.capturing && !log.holding) flushTarget(log);
}

void holdLog() { logStream().holding = true; }

void sendLogToStandardError() {
  LogStream& log = logStream();
  flushTarget(log);
  log.toStandardError = true;
}

void setLogFile(FILE* file) {
  LogStream& log = logStream();
  log.file = file;
  if (!log.holding) return;
  // Holding must end before logWrite is called, or the text would go straight back into `held`.
  log.holding = false;
  std::string held;
  held.swap(log.held);
  logWrite(held);
}

int closeLog() {
  LogStream& log = logStream();
  // Lines still held are released to the current target, which is standard output if no file was
  // set.
  if (log.holding) setLogFile(log.file);
  if (!log.capturing) flushTarget(log);
  if (log.file != nullptr) {
    errno = 0;
    if (std::fclose(log.file) != 0 && log.writeError == 0)
      log.writeError = errno != 0 ? errno : EIO;
    // Makes a second call skip fclose. writeError stays, so that call returns the same result
    // until resetLogStream.
    log.file = nullptr;
  }
  std::fflush(stdout);
  return log.writeError;
}

void resetLogStream() {
  // Must come before the assignment below, which would otherwise drop held lines and leak an open
  // file. Its result is discarded.
  closeLog();
  LogStream& log = logStream();
  log = LogStream{};
}

void startLogCapture() {
  LogStream& log = logStream();
  log.capturing = true;
  log.captured.clear();
}

std::string takeLogCapture() {
  std::string text;
  text.swap(logStream().captured);
  return text;
}

void stopLogCapture() {
  LogStream& log = logStream();
  log.capturing = false;
  log.captured.clear();
}

void noteReadFailure(const char* format, ...) {
  ReadFailure& failure = readFailure();
  // Returns before formatting, so a later failure cannot replace the first reason.
  if (failure.noted) return;
  failure.noted = true;
  va_list args;
  va_start(args, format);
  formatTo([&](std::string_view text) { failure.reason.assign(text); }, format, args);
  va_end(args);
}

void noteLastingFailure(const char* format, ...) {
  ReadFailure& failure = readFailure();
  // A failure no reader goes on after is the cause of whatever a reader
  // that meant to go on had noted (a damaged text being skipped): it takes
  // the place of such a reason.
  if (failure.noted && failure.lasting) return;
  failure.noted = true;
  failure.lasting = true;
  va_list args;
  va_start(args, format);
  formatTo([&](std::string_view text) { failure.reason.assign(text); }, format, args);
  va_end(args);
}

void noteExpected(const char* expected, const char* found) {
  if (found == nullptr) {
    noteReadFailure("expected %s, found the end of the input", expected);
    return;
  }
  std::string_view token(found);
  // A token of 40 characters is quoted whole; one of 41 shows its first 40 and three dots.
  if (token.size() > LongestQuotedToken) {
    noteReadFailure("expected %s, found \"%.*s...\"", expected,
                    static_cast<int>(LongestQuotedToken), found);
  } else {
    noteReadFailure("expected %s, found \"%s\"", expected, found);
  }
}

const std::string& readFailureReason() { return readFailure().reason; }

void clearReadFailure() { readFailure() = ReadFailure{}; }

void logReadFailure(const char* sourceName, long lineNumber) {
  const ReadFailure& failure = readFailure();
  if (!failure.noted) return;
  // A name or a token of the input may hold any byte; none may split the line.
  logPrintf("# ERROR: %s:%ld: %s.\n", shownText(sourceName != nullptr ? sourceName : "").c_str(),
            lineNumber, shownText(failure.reason).c_str());
}

// Remembers whether a reason stood before this attempt. The destructor then leaves an older reason
// alone, which also lets attempts nest.
TentativeRead::TentativeRead() : hadReason_(readFailure().noted) {}

TentativeRead::~TentativeRead() {
  if (!hadReason_ && !readFailure().lasting) clearReadFailure();
}

void logMessage(MessageCode code, const char* text1, const char* text2, long number1,
                long number2) {
  if (static_cast<int32_t>(code) > 100) return;
  // The texts are names and tokens: shown without their control bytes.
  const std::string shown1 = shownText(text1 != nullptr ? text1 : "");
  const std::string shown2 = shownText(text2 != nullptr ? text2 : "");
  const char* t1 = shown1.c_str();
  const char* t2 = shown2.c_str();
  switch (code) {
    case MessageCode::MemoryShortage:
      logPrintf("# ERROR: memory shortage - could not allocate %ld bytes.\n", number1);
      noteLastingFailure("memory shortage");
      break;
    case MessageCode::ErrorInPatternOfArc:
      logWrite("#\n# ERROR in pattern of ARC.\n#\n");
      break;
    case MessageCode::AttrUnknown:
      logPrintf("#\n# WARNING: attr %s unknown - ignored.\n#\n", t1);
      break;
    case MessageCode::ReadingSection:
      logPrintf("# Reading %s section.\n", t1);
      break;
    case MessageCode::ReadingFile:
      logPrintf("#\n# Reading %s file.\n", t1);
      break;
    case MessageCode::UnrecognizedClearanceType:
      logPrintf("# ERROR: unrecognized clearance type %s.\n", t1);
      break;
    case MessageCode::CannotOpenFile:
      logPrintf("# ERROR: cannot open file %s for read access (%s).\n", t1, t2);
      break;
    case MessageCode::FileLineToken:
      logPrintf("# ERROR: file %s line %ld, token %ld = %s.\n", t1, number1, number2, t2);
      break;
    case MessageCode::LineContent:
      logPrintf("# Line content: %s\n", t1);
      break;
    case MessageCode::ReadingAborted:
      // The memory figure of the moment the reading was given up.
      logPrintf("# ERROR: reading of file %s aborted on line %ld.  %llu bytes free.\n", t1, number1,
                static_cast<unsigned long long>(availableMemory()));
      break;
    case MessageCode::UnknownViaStyle:
      logPrintf("# ERROR: net %s's VIASTYLE attribute references unknown style: %s.\n", t1, t2);
      break;
    case MessageCode::NoBoardOutline:
      logWrite(
          "# ERROR: No board outline.  Make sure the board layer is enabled and the outline is "
          "contiguous.\n"
          "# (--board-extent uses the extent of the board's contents as its outline.)\n");
      break;
    case MessageCode::TextOnSignalLayerIgnored:
      logWrite("# WARNING: Text on signal layer ignored.\n");
      break;
    default:
      logPrintf("# ERROR: Message %d not defined.\n", static_cast<int32_t>(code));
      break;
  }
}
