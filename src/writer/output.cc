#include "writer/output.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/messages.h"
#include "base/platform.h"
#include "base/replace.h"
#include "base/text.h"

namespace {

constexpr size_t FlushSize = 1 << 20;

struct OutputStream {
  // The file being written, by replacing the one its name leads to.
  FileReplacement replacement;
  FILE*& file = replacement.file;
  bool capturing = false;
  bool failed = false;
  int error = 0;  // the system's error number of the first failure
  // FlushSize bytes, made at the first write; mainSink runs over it.
  std::unique_ptr<char[]> buffer;
  std::string captured;  // a test's capture: the text that left the buffer
  std::string* detour = nullptr;
};

// The room left in the design file's buffer. While a detour is open, or
// before the first write, it has none: every write then goes through
// writeSlowly.
output_internal::Sink mainSink{nullptr, nullptr};

OutputStream& stream() {
  static OutputStream instance;
  return instance;
}

size_t buffered(const OutputStream& out) {
  return out.buffer == nullptr ? 0 : static_cast<size_t>(mainSink.next - out.buffer.get());
}

// Gives the buffer's free room to the fast path, unless a detour is open.
void openRoom(const OutputStream& out) {
  if (out.buffer == nullptr) {
    mainSink = {nullptr, nullptr};
    return;
  }
  mainSink.end = out.detour != nullptr ? mainSink.next : out.buffer.get() + FlushSize;
}

void fail(OutputStream& out) {
  if (!out.failed) out.error = errno != 0 ? errno : EIO;
  out.failed = true;
}

// An interruption stops the design file at the next look, a flush of the
// buffer: the file is never completed.
void lookForInterruption(OutputStream& out) {
  if (!out.failed && interruptionSignal() != 0) {
    errno = EINTR;
    fail(out);
  }
}

// Empties the buffer into the file (into the capture, for a test).
void flushBuffer(OutputStream& out) {
  const size_t size = buffered(out);
  if (size == 0) return;
  if (out.capturing) {
    out.captured.append(out.buffer.get(), size);
  } else if (!out.failed) {
    // Once writing failed (or the run was interrupted) the file is never
    // completed: the rest is not written at all.
    errno = 0;
    if (out.file == nullptr || std::fwrite(out.buffer.get(), 1, size, out.file) != size) fail(out);
    lookForInterruption(out);
  }
  mainSink.next = out.buffer.get();
  openRoom(out);
}

// Forgets what is buffered.
void clearBuffer(OutputStream& out) {
  if (out.buffer != nullptr) mainSink.next = out.buffer.get();
  openRoom(out);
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

namespace output_internal {

std::atomic<bool> nonFiniteSeen{false};
std::atomic<unsigned> generation{0};
constinit thread_local Sink* currentSink = &mainSink;

}  // namespace output_internal

using output_internal::nonFiniteSeen;

namespace {

void beginNewGeneration() { output_internal::generation.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

namespace {

// A redirected thread writes straight into its buffer: the string is made
// longer ahead of the text (threadSink being the room so made) and cut back
// to what was written when the redirection ends.
thread_local std::string* threadBuffer = nullptr;
thread_local output_internal::Sink threadSink{nullptr, nullptr};
thread_local size_t threadNonFinite = std::string::npos;

// The bytes written into the redirected buffer so far.
size_t threadBufferUsed() {
  return threadSink.next != nullptr ? static_cast<size_t>(threadSink.next - threadBuffer->data())
                                    : threadBuffer->size();
}

// A number that is not finite was to be written: on a redirected thread its
// place in the buffer is kept, so that the design file stops exactly there
// whatever the number of threads; elsewhere the file stops now.
void noteNonFinite() {
  if (threadBuffer != nullptr) {
    if (threadNonFinite == std::string::npos) threadNonFinite = threadBufferUsed();
    return;
  }
  nonFiniteSeen.store(true, std::memory_order_relaxed);
}

// Cuts the redirected buffer back to the text written into it.
void finishThreadBuffer() {
  if (threadBuffer != nullptr && threadSink.next != nullptr) {
    threadBuffer->resize(static_cast<size_t>(threadSink.next - threadBuffer->data()));
  }
  threadSink = {nullptr, nullptr};
}

// Makes room for `size` more bytes in the redirected buffer; may throw
// std::bad_alloc, with the buffer and the room left as they were.
void growThreadBuffer(size_t size) {
  std::string& text = *threadBuffer;
  const size_t used = threadBufferUsed();
  size_t length = used + size;
  // The reserved room first; beyond it the string at least doubles.
  if (length <= text.capacity()) {
    length = text.capacity();
  } else if (length < 2 * used) {
    length = 2 * used;
  }
  text.resize(length);
  threadSink.next = text.data() + used;
  threadSink.end = text.data() + text.size();
}

}  // namespace

size_t threadNonFiniteAt() { return threadBuffer != nullptr ? threadNonFinite : std::string::npos; }

void writeUntilNonFinite(std::string_view text, size_t nonFiniteAt) {
  if (nonFiniteAt == std::string::npos) {
    outWrite(text);
    return;
  }
  outWrite(text.substr(0, nonFiniteAt));
  noteNonFinite();
}

void redirectThreadOutput(std::string* buffer) {
  finishThreadBuffer();
  threadNonFinite = std::string::npos;
  threadBuffer = buffer;
  output_internal::currentSink = buffer != nullptr ? &threadSink : &mainSink;
}

void output_internal::writeSlowly(std::string_view text) {
  if (threadBuffer != nullptr) {
    if (text.size() > static_cast<size_t>(threadSink.end - threadSink.next)) {
      growThreadBuffer(text.size());
    }
    std::memcpy(threadSink.next, text.data(), text.size());
    threadSink.next += text.size();
    return;
  }
  OutputStream& out = stream();
  if (out.detour != nullptr) {
    out.detour->append(text);
    return;
  }
  // Nothing after a non-finite number reaches the file: it is not completed.
  if (nonFiniteSeen.load(std::memory_order_relaxed)) return;
  if (out.buffer == nullptr) {
    out.buffer.reset(new char[FlushSize]);
    mainSink.next = out.buffer.get();
    openRoom(out);
  }
  if (text.size() > static_cast<size_t>(mainSink.end - mainSink.next)) {
    flushBuffer(out);
    // A long text (a part of a section formatted apart) goes to the file as
    // it is, behind what was buffered, instead of being copied first.
    if (text.size() >= FlushSize / 2) {
      if (out.capturing) {
        out.captured.append(text);
        return;
      }
      if (out.failed) return;
      errno = 0;
      if (out.file == nullptr ||
          std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) {
        fail(out);
      }
      lookForInterruption(out);
      return;
    }
  }
  std::memcpy(mainSink.next, text.data(), text.size());
  mainSink.next += text.size();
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
    noteNonFinite();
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

// The "%g" text of a float that is a whole multiple of 10^-d for some d
// up to 4 with at most six digits (most coordinates: 3019.5, -12, 0.0625),
// else 0. Such a value needs no rounding, so "%g" prints its decimal digits
// as they are: no table to look in, whose lines the items' own data keep
// pushing out of the cache.
size_t formatShortDecimal(char* text, float value) {
  static constexpr double Scales[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
  const double wide = static_cast<double>(value);
  for (int decimals = 0; decimals < 5; ++decimals) {
    // Exact: the float's 24 bits times at most 14 bits.
    const double scaled = wide * Scales[decimals];
    // Not a number fails here as well.
    if (!(std::fabs(scaled) < 1e6)) return 0;
    const int32_t whole = static_cast<int32_t>(scaled);
    if (static_cast<double>(whole) != scaled) continue;
    char* out = text;
    if (std::signbit(value)) *out++ = '-';
    uint32_t digits = static_cast<uint32_t>(whole < 0 ? -whole : whole);
    // The digits from the last, with zeros up to the one before the point.
    char reversed[8];
    int count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + digits % 10);
      digits /= 10;
    } while (digits != 0 || count <= decimals);
    while (count > decimals) *out++ = reversed[--count];
    if (decimals > 0) {
      *out++ = '.';
      while (count > 0) *out++ = reversed[--count];
    }
    return static_cast<size_t>(out - text);
  }
  return 0;
}

}  // namespace

size_t formatReal(char* text, float value) {
  const size_t shortLength = formatShortDecimal(text, value);
  if (shortLength != 0) return shortLength;
  if (!std::isfinite(value)) noteNonFinite();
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
  output_internal::Sink& sink = *output_internal::currentSink;
  if (static_cast<size_t>(sink.end - sink.next) >= RealTextSize &&
      !nonFiniteSeen.load(std::memory_order_relaxed)) {
    const size_t length = formatReal(sink.next, value);
    // A number that is not finite does not reach the file (outWrite).
    if (&sink != &mainSink || !nonFiniteSeen.load(std::memory_order_relaxed)) sink.next += length;
    return;
  }
  char text[RealTextSize];
  outWrite(std::string_view(text, formatReal(text, value)));
}

void outRealPair(float x, float y) {
  output_internal::Sink& sink = *output_internal::currentSink;
  if (static_cast<size_t>(sink.end - sink.next) >= RealPairTextSize &&
      !nonFiniteSeen.load(std::memory_order_relaxed)) {
    const size_t length = formatRealPair(sink.next, x, y);
    if (&sink != &mainSink || !nonFiniteSeen.load(std::memory_order_relaxed)) sink.next += length;
    return;
  }
  char text[RealPairTextSize];
  outWrite(std::string_view(text, formatRealPair(text, x, y)));
}

namespace {

// Closes the open file without flushing what is buffered; a file that was
// to replace another one is removed, so the name keeps what it had.
void discardFile(OutputStream& out) { abandonReplacement(&out.replacement); }

}  // namespace

bool openOutputFile(const char* path, const FileIdentity& input) {
  OutputStream& out = stream();
  discardFile(out);
  out.capturing = false;
  out.failed = false;
  out.error = 0;
  nonFiniteSeen.store(false, std::memory_order_relaxed);
  out.captured.clear();
  clearBuffer(out);
  beginNewGeneration();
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

void markNonFinite() { noteNonFinite(); }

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

bool outputNonFinite() { return nonFiniteSeen.load(std::memory_order_relaxed); }

void abandonOutputFile() {
  OutputStream& out = stream();
  // A test's capture keeps what was written, as a file in place would.
  if (out.capturing) return;
  if (out.replacement.temporary.empty()) {
    // What was written in place stays; the rest follows it.
    flushBuffer(out);
  }
  discardFile(out);
  clearBuffer(out);
}

void startOutputDetour(std::string* text) {
  stream().detour = text;
  openRoom(stream());
}

void stopOutputDetour() {
  stream().detour = nullptr;
  openRoom(stream());
}

int outputError() { return stream().error; }

void startOutputCapture() {
  OutputStream& out = stream();
  discardFile(out);
  out.capturing = true;
  out.failed = false;
  nonFiniteSeen.store(false, std::memory_order_relaxed);
  out.captured.clear();
  clearBuffer(out);
  beginNewGeneration();
}

std::string takeOutputCapture() {
  OutputStream& out = stream();
  // What is still buffered belongs to the text too.
  out.captured.append(out.buffer.get(), buffered(out));
  clearBuffer(out);
  beginNewGeneration();
  std::string text;
  text.swap(out.captured);
  return text;
}

void resetOutputStream() {
  OutputStream& out = stream();
  discardFile(out);
  out.replacement = FileReplacement{};
  out.capturing = false;
  out.failed = false;
  out.error = 0;
  out.buffer.reset();
  out.captured.clear();
  out.detour = nullptr;
  mainSink = {nullptr, nullptr};
  nonFiniteSeen.store(false, std::memory_order_relaxed);
  beginNewGeneration();
}
