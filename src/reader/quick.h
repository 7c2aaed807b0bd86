// Reading the common form of an item straight from the token table of the
// current line. A board holds a million lines and vias written the same
// way; their readers try the quick form first and, for any other form (a
// unit after a number, an item the quick form does not know, a net that does
// not exist, an item that goes on beyond the line's tokens), read the item
// the general way from where it began, which the quick form leaves as it was.
#ifndef ORVEX_READER_QUICK_H_
#define ORVEX_READER_QUICK_H_

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/text.h"
#include "tokens/cursor.h"
#include "tokens/split.h"

class QuickItem {
 public:
  // Looks at the tokens that follow the cursor; nothing is handed out until
  // take().
  QuickItem();

  // The next token is `literal` (ignoring case): passes it and gives true.
  bool word(std::string_view literal) {
    if (at_ >= count_ || !same(tokens_[at_], literal)) return false;
    ++at_;
    return true;
  }
  // The next token is "(" followed by a word: passes both and gives the word.
  bool openItem(std::string_view* keyword) {
    if (at_ + 1 >= count_ || !same(tokens_[at_], "(")) return false;
    const Token& token = tokens_[at_ + 1];
    *keyword = view(token);
    lastCode_ = token.code;
    at_ += 2;
    return true;
  }
  // A length as readLength() reads one that has no unit after it: a finite
  // number followed by a token that is no unit name.
  bool length(float* value) {
    if (at_ + 1 >= count_) return false;
    const Token& token = tokens_[at_];
    if (token.code == Text || !std::isfinite(token.realValue)) return false;
    // readLength() looks at the token after the number for a unit: a unit
    // is a word, so a number or a ")" there is none. Anything else is left
    // to it.
    const Token& after = tokens_[at_ + 1];
    if (after.code == Text && !same(after, ")")) return false;
    *value = token.realValue;
    lastCode_ = after.code;
    ++at_;
    return true;
  }
  // Any token that fits the current token's buffer (a name); nameText()
  // then holds it with an end mark.
  bool name() {
    if (at_ >= count_) return false;
    const Token& token = tokens_[at_];
    // A longer name is cut in the current token: the general way knows how.
    if (token.length >= TokenTextSize) return false;
    std::memcpy(nameText_, line_ + token.start, static_cast<size_t>(token.length));
    nameText_[token.length] = '\0';
    nameLength_ = static_cast<size_t>(token.length);
    lastCode_ = token.code;
    ++at_;
    return true;
  }
  const char* nameText() const { return nameText_; }
  std::string_view nameView() const { return std::string_view(nameText_, nameLength_); }
  // The text after `keyword` when it stands `offset` tokens ahead, or
  // empty: for a lookup to prepare while the items before it are read.
  std::string_view textAfter(int32_t offset, std::string_view keyword) const {
    const int32_t at = at_ + offset;
    if (at + 1 >= count_ || !same(tokens_[at], keyword)) return {};
    return view(tokens_[at + 1]);
  }

  // Hands out every token passed so far and leaves the current token as the
  // general item loop leaves it after the item's ")".
  void take();

 private:
  std::string_view view(const Token& token) const {
    return std::string_view(line_ + token.start, static_cast<size_t>(token.length));
  }
  // The token's text equals `literal` ignoring case.
  bool same(const Token& token, std::string_view literal) const {
    if (static_cast<size_t>(token.length) != literal.size()) return false;
    const char* text = line_ + token.start;
    for (size_t i = 0; i < literal.size(); ++i) {
      if (foldCase(text[i]) != foldCase(literal[i])) return false;
    }
    return true;
  }

  const Token* tokens_ = nullptr;
  const char* line_ = nullptr;
  int32_t count_ = 0;
  int32_t at_ = 0;
  int32_t lastCode_;  // the current token's code as the general way would leave it
  size_t nameLength_ = 0;
  char nameText_[TokenTextSize];  // set by name(); left unfilled until then
};

// Keyword compares of the quick readers: the length first.
inline bool isKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (foldCase(text[i]) != foldCase(keyword[i])) return false;
  }
  return true;
}

#endif  // ORVEX_READER_QUICK_H_
