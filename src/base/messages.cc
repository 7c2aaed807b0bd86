#include "base/messages.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"

namespace {

struct LogStream {
  FILE* file = nullptr;  // null: standard output
  bool capturing = false;
  std::string captured;
};

LogStream& logStream() {
  static LogStream stream;
  return stream;
}

FILE* target() {
  LogStream& log = logStream();
  return log.file != nullptr ? log.file : stdout;
}

// Formats the arguments and hands the text to `sink`. Short texts are built
// on the stack, so a memory shortage can still be reported.
template <class Sink>
void formatTo(Sink sink, const char* format, va_list args) {
  char small[512];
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
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

void logWrite(std::string_view text) {
  LogStream& log = logStream();
  if (log.capturing) {
    log.captured.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), target());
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
  if (!logStream().capturing) std::fflush(target());
}

void setLogFile(FILE* file) { logStream().file = file; }

void closeLog() {
  LogStream& log = logStream();
  if (log.file != nullptr) {
    std::fclose(log.file);
    log.file = nullptr;
  }
  std::fflush(stdout);
}

void resetLogStream() {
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

void logMessage(int32_t code, const char* text1, const char* text2, long number1, long number2) {
  if (code > 100) return;
  const char* t1 = text1 != nullptr ? text1 : "";
  const char* t2 = text2 != nullptr ? text2 : "";
  switch (code) {
    case 1:
      logPrintf("# ERROR: memory shortage - could not allocate %ld bytes.\n", number1);
      break;
    case 8:
      logWrite("#\n# ERROR in pattern of ARC.\n#\n");
      break;
    case 9:
      logPrintf("#\n# WARNING: attr %s unknown - ignored.\n#\n", t1);
      break;
    case 10:
      logPrintf("# Reading %s section.\n", t1);
      break;
    case 11:
      logPrintf("#\n# Reading %s file.\n", t1);
      break;
    case 12:
      logPrintf("# ERROR: unrecognized clearance type %s.\n", t1);
      break;
    case 13:
      logPrintf("# ERROR: cannot open file %s for read access.\n", t1);
      break;
    case 14:
      logPrintf("# ERROR: file %s line %ld, token %ld = %s.\n", t1, number1, number2, t2);
      break;
    case 15:
      logPrintf("# Line content: %s\n", t1);
      break;
    case 16:
      // The memory figure of the moment the reading was given up.
      logPrintf("# ERROR: reading of file %s aborted on line %ld.  %lu bytes free.\n", t1, number1,
                static_cast<unsigned long>(availableMemory()));
      break;
    case 17:
      logPrintf("# ERROR: net %s's VIASTYLE attribute references unknown style: %s.\n", t1, t2);
      break;
    case 18:
      logWrite(
          "# ERROR: No board outline.  Make sure the board layer is enabled and the outline is "
          "contiguous.\n");
      break;
    case 19:
      logWrite("# WARNING: Text on signal layer ignored.\n");
      break;
    default:
      logPrintf("# ERROR: Message %d not defined.\n", code);
      break;
  }
}
