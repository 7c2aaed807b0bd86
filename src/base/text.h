// The small text operations the whole program shares: owned copies, letter
// case folding, and the path and quote handling of file names.
//
// Each operation reads only its arguments and changes only what it is given:
// safe on any thread, except copyString(), which takes its copy from the
// arena (REQUIRES one thread at a time, base/memory.h).
#ifndef ORVEX_BASE_TEXT_H_
#define ORVEX_BASE_TEXT_H_

#include <string>
#include <string_view>

// An owned copy of `text` (null for null); null when memory runs out.
char* copyString(const char* text);
char* copyString(std::string_view text);

// The parts of a path: its folders with the last folder separator ("/" or
// "\\"), the file's name up to its extension, and the extension from the
// last "." of the name on ("" when the name has none). Views into `path`.
struct PathParts {
  std::string_view folder, stem, extension;
};
PathParts splitPath(std::string_view path);

// Replaces the extension of the path held in `path` by `extension`: cuts at
// the last "." when it stands after the last folder separator ("/" or "\\"),
// then appends "." and the extension.
void setExtension(std::string& path, const char* extension);
// Puts `text` just before the extension of the path held in `path`
// (board.pcb gives board_routed.pcb for "_routed"), or at its end when the
// name has no extension.
void addBeforeExtension(std::string& path, const char* text);

// Removes the double quotes that wrap a whole name (as a shell may pass them
// on), in place: "my board.pcb" becomes my board.pcb, ""a"" becomes a. A
// quote inside the name, or one that opens it without closing it, stays.
void stripQuotes(std::string& text);
// A name as the user gave it, without the double quotes a shell may pass on.
std::string unquoted(const char* text);

// `text` as one log line can show it: every control byte (below 0x20, and
// 0x7F) written as \n, \r, \t or \xHH (two capital hex digits).
std::string visibleText(std::string_view text);

// The name "-", which stands for standard input as the input and for
// standard output as the output.
inline bool isStandardStream(std::string_view name) { return name == "-"; }

// `text`, or the empty text for null: for a name a record may lack.
inline const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Letter case is folded for A-Z only; bytes above 0x7F are never folded.
inline char foldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// The same for two texts that end with a NUL byte (null counts as empty),
// compared without measuring either first: most comparisons of a token with
// a keyword end at the first byte.
inline bool equalsIgnoreCase(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    if (foldCase(*a) != foldCase(*b)) return false;
    if (*a == '\0') return true;
  }
}
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
// The key under which case-insensitive indexes file a name.
std::string foldedKey(std::string_view text);

#endif  // ORVEX_BASE_TEXT_H_
