#include "reader/quick.h"

#include <cmath>
#include <cstring>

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

WholeLine::WholeLine() : ahead_(peekLineAhead()) {
  begin_ = ahead_.bytes.data();
  p_ = begin_;
  end_ = begin_ + ahead_.bytes.size();
  name_[0] = '\0';
}

bool WholeLine::number(float* value, char after) {
  const char* start = p_;
  // The NUL byte behind the bytes given is no plain byte.
  while (classOf(*p_) == ScanPlain) ++p_;
  if (p_ == start || *p_ != after) return false;
  int32_t code = Text;
  int32_t intValue = 0;
  float realValue = 0.0f;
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

void WholeLine::take(int32_t code) {
  takeLineAhead(length_);
  std::memcpy(tokenText, ")", 2);
  tokenCode = code;
}
