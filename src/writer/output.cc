#include "writer/output.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr size_t FlushSize = 1 << 20;

struct OutputStream {
  FILE* file = nullptr;
  bool capturing = false;
  bool failed = false;
  std::string buffer;
};

OutputStream& stream() {
  static OutputStream instance;
  return instance;
}

void flushBuffer(OutputStream& out) {
  if (out.capturing || out.buffer.empty()) return;
  if (out.file == nullptr ||
      std::fwrite(out.buffer.data(), 1, out.buffer.size(), out.file) != out.buffer.size()) {
    out.failed = true;
  }
  out.buffer.clear();
}

}  // namespace

void outWrite(std::string_view text) {
  OutputStream& out = stream();
  out.buffer.append(text);
  if (out.buffer.size() >= FlushSize) flushBuffer(out);
}

void outPrintf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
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

size_t formatReal(char* text, float value) {
  // Six significant digits in general form are exactly what "%g" prints, in
  // a fraction of the time the formatted-output routines take.
  std::to_chars_result result = std::to_chars(text, text + RealTextSize, static_cast<double>(value),
                                              std::chars_format::general, 6);
  return static_cast<size_t>(result.ptr - text);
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

bool openOutputFile(const char* path) {
  OutputStream& out = stream();
  out.capturing = false;
  out.failed = false;
  out.buffer.clear();
  out.buffer.reserve(FlushSize + 4096);
  out.file = std::fopen(path, "w");
  return out.file != nullptr;
}

bool closeOutputFile() {
  OutputStream& out = stream();
  flushBuffer(out);
  if (out.file != nullptr) {
    if (std::fflush(out.file) != 0 || std::ferror(out.file)) out.failed = true;
    if (std::fclose(out.file) != 0) out.failed = true;
    out.file = nullptr;
  }
  return !out.failed;
}

bool outputFailed() { return stream().failed; }

void flushOutput() {
  OutputStream& out = stream();
  flushBuffer(out);
  if (out.file != nullptr && std::fflush(out.file) != 0) out.failed = true;
}

void startOutputCapture() {
  OutputStream& out = stream();
  if (out.file != nullptr) {
    std::fclose(out.file);
    out.file = nullptr;
  }
  out.capturing = true;
  out.failed = false;
  out.buffer.clear();
}

std::string takeOutputCapture() {
  std::string text;
  text.swap(stream().buffer);
  return text;
}

void resetOutputStream() {
  OutputStream& out = stream();
  if (out.file != nullptr) std::fclose(out.file);
  out = OutputStream{};
}
