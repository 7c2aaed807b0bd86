#include "writer/text.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "writer/output.h"

namespace {

// A text for the output file hands its bytes to the file in blocks of this
// size.
constexpr size_t FlushSize = 1 << 20;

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

// The texts of recently formatted floats, by their bits: coordinates and
// widths repeat, and a copy is far cheaper than formatting again. The texts
// depend on nothing but the bits, so each thread keeps a cache of its own
// for as long as it runs.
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

DesignText::DesignText(WriterContext& context, Destination destination)
    : context_(context), destination_(destination) {}

DesignText::~DesignText() = default;

void DesignText::makeRoom(size_t size) {
  const size_t used = static_cast<size_t>(next_ - buffer_.get());
  size_t capacity = used + size;
  // Beyond the room there is, the text at least doubles.
  if (capacity < 2 * capacity_) capacity = 2 * capacity_;
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (used > 0) std::memcpy(grown.get(), buffer_.get(), used);
  buffer_ = std::move(grown);
  capacity_ = capacity;
  next_ = buffer_.get() + used;
  end_ = nonFinite_ ? next_ : buffer_.get() + capacity_;
}

void DesignText::writeSlowly(std::string_view text) {
  // Nothing after a number that is not finite is written.
  if (nonFinite_) return;
  if (destination_ == OutputFile) {
    // The room for a block, made at the first write.
    if (buffer_ == nullptr) makeRoom(FlushSize);
    const size_t used = static_cast<size_t>(next_ - buffer_.get());
    if (used + text.size() > FlushSize) {
      flush();
      // A long text (a part of a section formatted apart) goes to the file
      // as it is, behind what was handed over, instead of being copied first.
      if (text.size() >= FlushSize / 2) {
        writeOutputBytes(text);
        return;
      }
    }
  }
  if (text.size() > static_cast<size_t>(end_ - next_)) makeRoom(text.size());
  std::memcpy(next_, text.data(), text.size());
  next_ += text.size();
}

void DesignText::real(float value) {
  if (!std::isfinite(value)) {
    markNonFinite();
    return;
  }
  if (static_cast<size_t>(end_ - next_) >= RealTextSize) {
    next_ += formatReal(next_, value);
    return;
  }
  char text[RealTextSize];
  writeSlowly(std::string_view(text, formatReal(text, value)));
}

void DesignText::realPair(float x, float y) {
  // A pair with a number that is not finite is dropped whole.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    markNonFinite();
    return;
  }
  if (static_cast<size_t>(end_ - next_) >= RealPairTextSize) {
    next_ += formatRealPair(next_, x, y);
    return;
  }
  char text[RealPairTextSize];
  writeSlowly(std::string_view(text, formatRealPair(text, x, y)));
}

void DesignText::printf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  va_list check;
  va_copy(check, args);
  const bool nonFinite = hasNonFiniteArgument(format, check);
  va_end(check);
  if (nonFinite) {
    markNonFinite();
    va_end(args);
    va_end(again);
    return;
  }
  int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    write(std::string_view(small, static_cast<size_t>(length)));
  } else if (length >= 0) {
    std::vector<char> large(static_cast<size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    write(std::string_view(large.data(), static_cast<size_t>(length)));
  }
  va_end(again);
}

void DesignText::append(const DesignText& part) {
  write(part.view());
  if (part.nonFinite()) markNonFinite();
}

void DesignText::markNonFinite() {
  nonFinite_ = true;
  // No room: every later write comes to writeSlowly, which drops it.
  end_ = next_;
}

std::string DesignText::take() {
  std::string text(view());
  clear();
  return text;
}

void DesignText::clear() {
  nonFinite_ = false;
  next_ = buffer_.get();
  end_ = buffer_.get() + capacity_;
}

void DesignText::flush() {
  if (destination_ != OutputFile) return;
  const std::string_view text = view();
  if (!text.empty()) writeOutputBytes(text);
  next_ = buffer_.get();
  end_ = nonFinite_ ? next_ : buffer_.get() + capacity_;
}
