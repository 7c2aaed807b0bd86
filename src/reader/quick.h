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
#include "tokens/settings.h"
#include "tokens/sources.h"
#include "tokens/split.h"

// Keyword compares of the quick readers: the length first.
inline bool isKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (foldCase(text[i]) != foldCase(keyword[i])) return false;
  }
  return true;
}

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
    return isKeyword(view(token), literal);
  }

  const Token* tokens_ = nullptr;
  const char* line_ = nullptr;
  int32_t count_ = 0;
  int32_t at_ = 0;
  int32_t lastCode_;  // the current token's code as the general way would leave it
  size_t nameLength_ = 0;
  char nameText_[TokenTextSize];  // set by name(); left unfilled until then
};

// Matching a whole line of a common form on its bytes, before it is split:
// a board's million lines and vias are mostly written one to a line, with
// single blanks, as (line (pt X Y) (pt X Y) (width W) (netNameRef "NAME")).
// Each step passes what it matches; nothing is taken until take(). A step
// that fails leaves the line to the token reader.
class WholeLine {
 public:
  WholeLine();
  bool present() const { return !ahead_.bytes.empty(); }
  // Blanks, none or more.
  void blanks() {
    while (classOf(*p_) == ScanBlank) ++p_;
  }
  // The next bytes are exactly `text`.
  bool literal(std::string_view text) {
    if (static_cast<size_t>(end_ - p_) < text.size() ||
        std::memcmp(p_, text.data(), text.size()) != 0) {
      return false;
    }
    p_ += text.size();
    return true;
  }
  // A number token ended by the byte `after`, with the value the token
  // reader gives it; a number that is not finite is left to the readers.
  bool number(float* value, char after);
  // A name ended by the byte `after`: a run of plain bytes, or such a run
  // between quotes; nameText() then holds its token text and nameCode() the
  // token's code.
  bool name(char after);
  const char* nameText() const { return name_; }
  std::string_view nameView() const { return std::string_view(name_, nameLength_); }
  int32_t nameCode() const { return nameCode_; }
  // Blanks and the line end: the whole line has matched.
  bool lineEnd();
  // Takes the matched line as read and split, every token of it handed out,
  // and leaves the current token as the item loop leaves it after the
  // item's ")" when `code` is the code of the token read last.
  void take(int32_t code);

 private:
  // Starts loading the index slots of the nets the next lines name, so that
  // their lookups find them in the cache: with many nets named in no order
  // nearly every lookup would wait for memory.
  void prefetchNetsAhead() const;

  uint8_t classOf(char c) const { return ahead_.classOf[static_cast<unsigned char>(c)]; }

  LineAhead ahead_;
  const char* begin_ = nullptr;
  const char* p_ = nullptr;
  const char* end_ = nullptr;  // the end of the bytes given: a NUL byte stands there
  size_t length_ = 0;          // of the matched line with its line end
  size_t nameLength_ = 0;
  int32_t nameCode_ = Text;
  char name_[TokenTextSize];  // set by name()
};

#endif  // ORVEX_READER_QUICK_H_
