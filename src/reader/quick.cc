#include "reader/quick.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/fastpaths.h"
#include "design/nets.h"
#include "reader/items.h"
#include "tokens/cursor.h"

QuickItem::QuickItem() : lastCode_(tokenCode) {
  tokens_ = tokensAhead(&count_, &line_);
  nameText_[0] = '\0';
}

void QuickItem::take() {
  passTokens(at_);
  // The item loop ends at the item's ")", the last token passed.
  std::memcpy(tokenText, ")", 2);
  tokenCode = lastCode_;
}

WholeLine::WholeLine() : ahead_(fastPaths().wholeLines ? peekLineAhead() : LineAhead{}) {
  begin_ = ahead_.bytes.data();
  p_ = begin_;
  end_ = begin_ + ahead_.bytes.size();
  name_[0] = '\0';
}

bool WholeLine::number(float* value, char after) {
  int32_t code = Text;
  int32_t intValue = 0;
  float realValue = 0.0f;
  // The commonest form in one pass: the byte after it ends the plain run,
  // since digits, points and signs are plain bytes wherever whole lines
  // are read (and `after` is none).
  const char* common = readCommonNumber(p_, &code, &intValue, &realValue);
  if (common != nullptr && *common == after) {
    p_ = common;
    *value = realValue;
    return true;
  }
  const char* start = p_;
  // The NUL byte behind the bytes given is no plain byte.
  while (classOf(*p_) == ScanPlain) ++p_;
  if (p_ == start || *p_ != after) return false;
  classifyToken(std::string_view(start, static_cast<size_t>(p_ - start)), &code, &intValue,
                &realValue);
  if (code == Text || !std::isfinite(realValue)) return false;
  *value = realValue;
  return true;
}

bool WholeLine::name(char after) {
  const bool quoted = classOf(*p_) == ScanQuote && *p_ == '"';
  if (quoted) ++p_;
  const char* start = p_;
  while (classOf(*p_) == ScanPlain) ++p_;
  const size_t length = static_cast<size_t>(p_ - start);
  // An empty string gives no token; a name the current token would cut is
  // the readers' to read.
  if (length == 0 || length >= TokenTextSize - 1) return false;
  if (quoted) {
    if (*p_ != '"') return false;
    ++p_;
  }
  if (*p_ != after) return false;
  std::memcpy(name_, start, length);
  name_[length] = '\0';
  nameLength_ = length;
  int32_t intValue = 0;
  float realValue = 0.0f;
  classifyToken(nameView(), &nameCode_, &intValue, &realValue);
  return true;
}

bool WholeLine::lineEnd() {
  blanks();
  if (*p_ == '\n') {
    length_ = static_cast<size_t>(p_ + 1 - begin_);
    return true;
  }
  if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') {
    length_ = static_cast<size_t>(p_ + 2 - begin_);
    return true;
  }
  return false;
}

namespace {

// How far past the line just taken the net names are looked for.
constexpr size_t NetLookAhead = 640;
// The address where the last look for net names ended, in the read block
// or in one read before it.
uintptr_t netsLookedTo = 0;

}  // namespace

void WholeLine::prefetchNetsAhead() const {
  if (!fastPaths().prefetch) return;
  const char* from = begin_ + length_;
  const char* to = from + std::min(NetLookAhead, static_cast<size_t>(end_ - from));
  // Within a block the look goes on where it ended; a look that ended
  // before this line or beyond its window was in an earlier block.
  const char* at = from;
  const uintptr_t lookedTo = netsLookedTo;
  if (lookedTo > reinterpret_cast<uintptr_t>(from) && lookedTo <= reinterpret_cast<uintptr_t>(to)) {
    at = from + (lookedTo - reinterpret_cast<uintptr_t>(from));
  }
  constexpr std::string_view Key = "netNameRef \"";
  while (at < to) {
    const char* quote =
        static_cast<const char*>(std::memchr(at, '"', static_cast<size_t>(to - at)));
    if (quote == nullptr) break;
    at = quote + 1;
    if (static_cast<size_t>(at - from) < Key.size() ||
        std::memcmp(at - Key.size(), Key.data(), Key.size()) != 0) {
      continue;
    }
    // A name is looked for as far as a token can reach.
    const size_t room =
        std::min(static_cast<size_t>(end_ - at), static_cast<size_t>(TokenTextSize));
    const char* close = static_cast<const char*>(std::memchr(at, '"', room));
    if (close == nullptr) continue;
    prefetchNet(std::string_view(at, static_cast<size_t>(close - at)));
    at = close + 1;
  }
  netsLookedTo = reinterpret_cast<uintptr_t>(at);
}

void WholeLine::take(int32_t code) {
  prefetchNetsAhead();
  takeLineAhead(length_);
  std::memcpy(tokenText, ")", 2);
  tokenCode = code;
}
