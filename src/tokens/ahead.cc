#include "tokens/ahead.h"

#include <cmath>

#include "base/fastpaths.h"
#include "tokens/reader.h"
#include "tokens/settings.h"
#include "tokens/sources.h"
#include "tokens/split.h"

namespace {

// Each form as its line stands, by CommonForm: "#" stands for a number token,
// "$" for a name token; every other byte stands for itself.
constexpr std::string_view FormTexts[] = {
    "(line (pt # #) (pt # #) (width #) (netNameRef $))",
    "(line (pt # #) (pt # #) (width #))",
    "(via (viaStyleRef $) (pt # #) (netNameRef $))",
    "(pad (padStyleRef $) (pt # #) (netNameRef $))",
};

// Reads the bytes of one line as the splitter would split them under the
// settings of SplitTables::wholeLines (a blank splits, "(" and ")" are tokens
// of their own, the double quote opens a string). The bytes end with a NUL
// byte, which matches nothing.
class LineMatcher {
 public:
  LineMatcher(const SplitTables& tables, const char* begin)
      : plain_(tables.blockPlain.data()), plainQuoted_(tables.blockPlainQuoted.data()), p_(begin) {}

  // The bytes that follow hold `form` and the line end, after blanks.
  bool matches(std::string_view form, FormFields* fields) {
    while (*p_ == ' ' || *p_ == '\t') ++p_;
    int numbers = 0;
    int names = 0;
    for (size_t i = 0; i < form.size(); ++i) {
      // What ends a number or a name: the byte the form has after it.
      const char after = i + 1 < form.size() ? form[i + 1] : '\0';
      if (form[i] == '#') {
        if (!number(after, &fields->numbers[numbers++])) return false;
      } else if (form[i] == '$') {
        if (!name(after, &fields->names[names++])) return false;
      } else if (*p_ != form[i]) {
        return false;
      } else {
        ++p_;
      }
    }
    while (*p_ == ' ' || *p_ == '\t') ++p_;
    if (*p_ == '\r' && p_[1] == '\n') ++p_;
    return *p_++ == '\n';
  }

  const char* end() const { return p_; }

 private:
  bool plain(char c) const { return plain_[static_cast<unsigned char>(c)]; }

  // A number token ended by `after`, with the value the token cursor gives
  // it. A number that is not finite is the readers' to refuse.
  bool number(char after, float* value) {
    int32_t code = Text;
    int32_t intValue = 0;
    float realValue = 0.0f;
    // The commonest form is read in one pass; digits, points and signs are
    // plain bytes, so the byte after it ends the token.
    if (const char* common = readCommonNumber(p_, &code, &intValue, &realValue);
        common != nullptr && *common == after) {
      p_ = common;
      *value = realValue;
      return true;
    }
    const char* start = p_;
    while (plain(*p_)) ++p_;
    if (p_ == start || *p_ != after) return false;
    classifyToken(std::string_view(start, static_cast<size_t>(p_ - start)), &code, &intValue,
                  &realValue);
    if (code == Text || !std::isfinite(realValue)) return false;
    *value = realValue;
    return true;
  }

  // A name token ended by `after`: a run of plain bytes, or a run of the
  // bytes plain inside a quoted string between double quotes. An empty
  // string gives no token, and a name the cursor would cut is the readers'.
  bool name(char after, std::string_view* text) {
    const bool quoted = *p_ == '"';
    const char* start = quoted ? ++p_ : p_;
    if (quoted) {
      while (plainQuoted_[static_cast<unsigned char>(*p_)]) ++p_;
    } else {
      while (plain(*p_)) ++p_;
    }
    const size_t length = static_cast<size_t>(p_ - start);
    if (length == 0 || length >= TokenTextSize) return false;
    if (quoted && *p_++ != '"') return false;
    if (*p_ != after) return false;
    *text = std::string_view(start, length);
    return true;
  }

  const bool* plain_;
  const bool* plainQuoted_;
  const char* p_;
};

// The bytes of the next line, from its first byte to the end of what the
// block holds (a NUL byte follows them); null when there is no such line
// the forms can be matched on.
const char* nextLineInPlace(const TokenReader& r) {
  if (!fastPaths().commonForms || !r.tables.wholeLines || r.settings.statementMode != 0 ||
      r.cursor < r.table.count || r.table.splitFrom >= 0 || readerFailed()) {
    return nullptr;
  }
  const CharSource& s = r.source;
  const char* begin = nullptr;
  if (s.file != nullptr) {
    if (s.fileBuffer == nullptr || s.filePos >= s.fileLen) return nullptr;
    begin = s.fileBuffer.get() + s.filePos;
  } else if (s.hasText && s.textPos < s.text.size()) {
    begin = s.text.data() + s.textPos;
  } else {
    return nullptr;
  }
  // A comment line is the line reading's to pass over.
  const char comment = r.settings.commentChar;
  if (comment != '\0' && *begin == comment) return nullptr;
  return begin;
}

}  // namespace

bool matchFormLine(std::initializer_list<CommonForm> forms, FormFields* fields) {
  const TokenReader& r = tokenReader();
  const char* begin = nextLineInPlace(r);
  if (begin == nullptr) return false;
  for (CommonForm form : forms) {
    LineMatcher matcher(r.tables, begin);
    if (matcher.matches(FormTexts[static_cast<size_t>(form)], fields)) {
      fields->form = form;
      fields->line = std::string_view(begin, static_cast<size_t>(matcher.end() - begin));
      return true;
    }
  }
  return false;
}

void takeFormLine(const FormFields& fields) {
  TokenReader& r = tokenReader();
  CharSource& s = r.source;
  // The line stays where it lies, as the current line without its line end.
  const std::string_view line = fields.line;
  const size_t lineEnd = line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1;
  startLineAt(r);
  r.line = line.substr(0, line.size() - lineEnd);
  if (s.file != nullptr) {
    s.filePos += line.size();
  } else {
    s.textPos += line.size();
  }
  r.hasLine = true;
  countLine(r);
  r.table.count = 0;
  r.table.splitFrom = -1;
  r.cursor = 0;
}
