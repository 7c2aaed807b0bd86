#include "writer/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/fastpaths.h"
#include "base/messages.h"
#include "base/platform.h"
#include "base/replace.h"
#include "base/text.h"

namespace {

constexpr size_t FlushSize = 1 << 20;
// Every so many bytes written the system is asked to start writing the file
// out, so that the sync before the file takes its name waits for little.
constexpr size_t WriteOutSize = size_t{2} << 20;

struct OutputStream {
  // The file being written, by replacing the one its name leads to.
  FileReplacement replacement;
  FILE*& file = replacement.file;
  bool failed = false;
  int error = 0;  // the system's error number of the first failure
  // FlushSize bytes, made at the first write; `used` of them hold text.
  std::unique_ptr<char[]> buffer;
  size_t used = 0;
  size_t sinceWriteOut = 0;  // bytes written since the last startWriteOut
};

OutputStream& stream() {
  static OutputStream instance;
  return instance;
}

void fail(OutputStream& out) {
  if (!out.failed) out.error = errno != 0 ? errno : EIO;
  out.failed = true;
}

// An interruption stops the file at the next look, a flush of the buffer:
// the file is never completed.
void lookForInterruption(OutputStream& out) {
  if (!out.failed && interruptionSignal() != 0) {
    errno = EINTR;
    fail(out);
  }
}

// Writes `size` bytes to the file, unless writing failed before: once it
// failed (or the run was interrupted) the file is never completed, and the
// rest is not written at all.
void writeToFile(OutputStream& out, const char* bytes, size_t size) {
  if (size == 0 || out.failed) return;
  errno = 0;
  if (out.file == nullptr || std::fwrite(bytes, 1, size, out.file) != size) fail(out);
  lookForInterruption(out);
  out.sinceWriteOut += size;
  if (out.sinceWriteOut >= WriteOutSize && !out.failed && fastPaths().earlyWriteOut) {
    startWriteOut(out.file);
    out.sinceWriteOut = 0;
  }
}

// Empties the buffer into the file.
void flushBuffer(OutputStream& out) {
  if (out.used == 0) return;
  writeToFile(out, out.buffer.get(), out.used);
  out.used = 0;
}

// Closes the open file without flushing what is buffered; a file that was
// to replace another one is removed, so the name keeps what it had.
void discardFile(OutputStream& out) {
  abandonReplacement(&out.replacement);
  out.used = 0;
}

}  // namespace

void writeOutputBytes(std::string_view bytes) {
  OutputStream& out = stream();
  // A long text (a block of the design file's text) goes to the file as it
  // is, behind what is buffered, instead of being copied first.
  if (bytes.size() >= FlushSize / 2) {
    flushBuffer(out);
    writeToFile(out, bytes.data(), bytes.size());
    return;
  }
  if (bytes.size() > FlushSize - out.used) flushBuffer(out);
  // The buffer is made for the first text it takes.
  if (out.buffer == nullptr) out.buffer.reset(new char[FlushSize]);
  std::memcpy(out.buffer.get() + out.used, bytes.data(), bytes.size());
  out.used += bytes.size();
}

bool openOutputFile(const char* path, const FileIdentity& input) {
  OutputStream& out = stream();
  discardFile(out);
  out.failed = false;
  out.error = 0;
  out.sinceWriteOut = 0;
  if (!openReplacement(path, input, &out.replacement)) {
    out.failed = true;
    out.error = out.replacement.error;
    return false;
  }
  return true;
}

bool closeOutputFile() {
  OutputStream& out = stream();
  flushBuffer(out);
  if (out.file == nullptr && out.replacement.temporary.empty()) return !out.failed;
  // Only a file written completely takes the name.
  if (out.failed) {
    abandonReplacement(&out.replacement);
    return false;
  }
  if (!commitReplacement(&out.replacement)) {
    out.failed = true;
    out.error = out.replacement.error;
  }
  return !out.failed;
}

bool outputIsInput() { return stream().replacement.isInput; }

std::string outputFailureReason() {
  const OutputStream& out = stream();
  if (!out.replacement.reason.empty()) return out.replacement.reason;
  return errorText(out.error);
}

bool outputFailed() { return stream().failed; }

std::string shownOutputName(const char* path) {
  if (path == nullptr) path = "";
  return isStandardStream(path) ? std::string("standard output") : shownText(path);
}

int reportUnwritable(const char* path) {
  // An interruption is the run's to report, as the reason of its end.
  if (interruptionSignal() != 0) return 1;
  logPrintf("\nUnable to write to file %s (%s)\n", shownOutputName(path).c_str(),
            shownText(outputFailureReason()).c_str());
  return 1;
}

int finishOutputFile(const char* path) {
  // A file that lacks any part must not be reported as complete.
  if (!closeOutputFile()) return reportUnwritable(path);
  return 0;
}

void abandonOutputFile() {
  OutputStream& out = stream();
  if (out.replacement.temporary.empty()) {
    // What was written in place stays; the rest follows it.
    flushBuffer(out);
  }
  discardFile(out);
}

int outputError() { return stream().error; }

void resetOutputStream() {
  OutputStream& out = stream();
  discardFile(out);
  out.replacement = FileReplacement{};
  out.failed = false;
  out.error = 0;
  out.buffer.reset();
  out.used = 0;
  out.sinceWriteOut = 0;
}
