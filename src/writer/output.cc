#include "writer/output.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/platform.h"

namespace {

constexpr size_t FlushSize = 1 << 20;

struct OutputStream {
  FILE* file = nullptr;
  bool capturing = false;
  bool failed = false;
  int error = 0;  // the system's error number of the first failure
  std::string buffer;
  // The file being written and the name it gets once complete; both empty
  // while the file is written in place.
  std::string temporary;
  std::string target;
  std::string* detour = nullptr;
};

// Set once a number that is not finite was to be written.
std::atomic<bool> nonFiniteSeen{false};

OutputStream& stream() {
  static OutputStream instance;
  return instance;
}

void fail(OutputStream& out) {
  if (!out.failed) out.error = errno != 0 ? errno : EIO;
  out.failed = true;
}

void flushBuffer(OutputStream& out) {
  if (out.capturing || out.buffer.empty()) return;
  errno = 0;
  if (out.file == nullptr ||
      std::fwrite(out.buffer.data(), 1, out.buffer.size(), out.file) != out.buffer.size()) {
    fail(out);
  }
  out.buffer.clear();
}

// True when any floating-point argument of `format` is infinite or not a
// number. The writers use only the conversions d, i, u, c, s and g, e, f
// with the length modifiers l and ll.
bool hasNonFiniteArgument(const char* format, va_list args) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr) ++p;
    int longs = 0;
    while (*p == 'l') {
      ++longs;
      ++p;
    }
    switch (*p) {
      case 'g':
      case 'e':
      case 'f':
        if (!std::isfinite(va_arg(args, double))) return true;
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'c':
        if (longs >= 2) {
          (void)va_arg(args, long long);
        } else if (longs == 1) {
          (void)va_arg(args, long);
        } else {
          (void)va_arg(args, int);
        }
        break;
      case 's':
        (void)va_arg(args, const char*);
        break;
      default:
        return false;
    }
    if (*p == '\0') break;
  }
  return false;
}

}  // namespace

namespace {
thread_local std::string* threadBuffer = nullptr;
}  // namespace

void redirectThreadOutput(std::string* buffer) { threadBuffer = buffer; }

void outWrite(std::string_view text) {
  if (threadBuffer != nullptr) {
    threadBuffer->append(text);
    return;
  }
  OutputStream& out = stream();
  if (out.detour != nullptr) {
    out.detour->append(text);
    return;
  }
  // Nothing after a non-finite number reaches the file: it is not completed.
  if (nonFiniteSeen.load(std::memory_order_relaxed)) return;
  // A long text (a part of a section formatted apart) goes to the file as
  // it is, behind what is buffered, instead of being copied first.
  if (text.size() >= FlushSize / 2 && !out.capturing) {
    flushBuffer(out);
    errno = 0;
    if (out.file == nullptr || std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) {
      fail(out);
    }
    return;
  }
  out.buffer.append(text);
  if (out.buffer.size() >= FlushSize) flushBuffer(out);
}

void outPrintf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  va_list check;
  va_copy(check, args);
  bool nonFinite = hasNonFiniteArgument(format, check);
  va_end(check);
  if (nonFinite) {
    nonFiniteSeen.store(true, std::memory_order_relaxed);
    va_end(args);
    va_end(again);
    return;
  }
  int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    outWrite(std::string_view(small, static_cast<size_t>(length)));
  } else if (length >= 0) {
    std::vector<char> large(static_cast<size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    outWrite(std::string_view(large.data(), static_cast<size_t>(length)));
  }
  va_end(again);
}

namespace {

// The texts of recently formatted floats, by their bits: coordinates and
// widths repeat, and a copy is far cheaper than formatting again. Each
// thread that writes has a cache of its own.
struct CachedReal {
  uint32_t bits;
  uint8_t length;  // 0: empty
  char text[RealTextSize - 5];
};
constexpr unsigned RealCacheBits = 12;
thread_local CachedReal realCache[size_t{1} << RealCacheBits];

}  // namespace

size_t formatReal(char* text, float value) {
  // The section writers format on several threads: the mark is atomic.
  if (!std::isfinite(value)) nonFiniteSeen.store(true, std::memory_order_relaxed);
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  CachedReal& cached = realCache[(bits * 2654435761u) >> (32 - RealCacheBits)];
  if (cached.length != 0 && cached.bits == bits) {
    std::memcpy(text, cached.text, sizeof cached.text);
    return cached.length;
  }
  // Six significant digits in general form are exactly what "%g" prints, in
  // a fraction of the time the formatted-output routines take.
  std::to_chars_result result = std::to_chars(text, text + RealTextSize, static_cast<double>(value),
                                              std::chars_format::general, 6);
  const size_t length = static_cast<size_t>(result.ptr - text);
  if (length <= sizeof cached.text) {
    cached.bits = bits;
    cached.length = static_cast<uint8_t>(length);
    std::memcpy(cached.text, text, length);
  }
  return length;
}

size_t formatRealPair(char* text, float x, float y) {
  size_t length = formatReal(text, x);
  text[length++] = ' ';
  return length + formatReal(text + length, y);
}

void outReal(float value) {
  char text[RealTextSize];
  outWrite(std::string_view(text, formatReal(text, value)));
}

namespace {

// Closes the open file without flushing what is buffered; a file that was
// to replace another one is removed, so the name keeps what it had.
void discardFile(OutputStream& out) {
  if (out.file != nullptr) std::fclose(out.file);
  out.file = nullptr;
  removeFile(out.temporary);
  out.temporary.clear();
  out.target.clear();
}

// Opens the file that replaces `target`, with the permission bits writing
// `target` in place would leave: an existing file's own, else those of a
// new file.
FILE* openReplacement(OutputStream& out, const std::string& target, FileKind kind) {
  // A file this process may not write is not replaced either.
  if (kind == FileKind::Regular && !mayWriteFile(target.c_str())) return nullptr;
  unsigned mode = kind == FileKind::Regular ? fileMode(target.c_str()) : newFileMode();
  FILE* file = createFileBeside(target, mode, &out.temporary);
  if (file != nullptr) out.target = target;
  return file;
}

}  // namespace

bool openOutputFile(const char* path) {
  OutputStream& out = stream();
  discardFile(out);
  out.capturing = false;
  out.failed = false;
  out.error = 0;
  nonFiniteSeen.store(false, std::memory_order_relaxed);
  out.buffer.clear();
  out.buffer.reserve(FlushSize + 4096);
  FileKind kind = fileKind(path);
  if (kind == FileKind::Other || namesOpenDescriptor(path)) {
    // A device or a pipe cannot be replaced, and /dev/stdout means what the
    // process has open, even when that is a regular file: written in place.
    errno = 0;
    out.file = std::fopen(path, "w");
    if (out.file == nullptr) fail(out);
    return out.file != nullptr;
  }
  // The name may be a link; the file it leads to is the one replaced.
  std::string target = followLinks(path);
  errno = 0;
  if (target.empty()) {
    errno = ELOOP;  // the links go round in a loop
  } else {
    out.file = openReplacement(out, target, kind);
  }
  if (out.file == nullptr) fail(out);
  return out.file != nullptr;
}

bool closeOutputFile() {
  OutputStream& out = stream();
  flushBuffer(out);
  if (out.file != nullptr) {
    errno = 0;
    if (std::fflush(out.file) != 0 || std::ferror(out.file)) fail(out);
    errno = 0;
    if (std::fclose(out.file) != 0) fail(out);
    out.file = nullptr;
  }
  if (!out.temporary.empty()) {
    // Only a file written completely takes the name.
    errno = 0;
    if (!out.failed && !replaceFile(out.temporary, out.target)) fail(out);
    if (out.failed) removeFile(out.temporary);
    out.temporary.clear();
    out.target.clear();
  }
  return !out.failed;
}

bool outputFailed() { return stream().failed; }

bool outputNonFinite() { return nonFiniteSeen.load(std::memory_order_relaxed); }

void abandonOutputFile() {
  OutputStream& out = stream();
  // A test's capture keeps what was written, as a file in place would.
  if (out.capturing) return;
  if (out.temporary.empty()) {
    // What was written in place stays; the rest follows it.
    flushBuffer(out);
    if (out.file != nullptr) std::fclose(out.file);
    out.file = nullptr;
  } else {
    discardFile(out);
  }
  out.buffer.clear();
}

void startOutputDetour(std::string* text) { stream().detour = text; }

void stopOutputDetour() { stream().detour = nullptr; }

int outputError() { return stream().error; }

void startOutputCapture() {
  OutputStream& out = stream();
  discardFile(out);
  out.capturing = true;
  out.failed = false;
  nonFiniteSeen.store(false, std::memory_order_relaxed);
  out.buffer.clear();
}

std::string takeOutputCapture() {
  std::string text;
  text.swap(stream().buffer);
  return text;
}

void resetOutputStream() {
  OutputStream& out = stream();
  discardFile(out);
  out = OutputStream{};
  nonFiniteSeen.store(false, std::memory_order_relaxed);
}
