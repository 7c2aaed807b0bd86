/*
 * Implements the shared text operations. splitPath() alone decides where a name's extension
 * starts, and setExtension() and addBeforeExtension() cut or insert at the place it finds. The
 * case-insensitive functions all fold through foldCase(), so comparisons and index keys agree on
 * which names are equal. Only copyString() allocates from the arena and can give null.
 */
#include "base/text.h"

#include <cstdint>
#include <cstring>

#include "base/memory.h"
#include "base/messages.h"

char* copyString(std::string_view text) {
  // The size plus its NUL must fit an int32_t: 2147483646 bytes are the longest text accepted, as
  // one more would make the sum 2147483648.
  if (text.size() >= static_cast<size_t>(INT32_MAX)) {
    logMessage(MessageCode::MemoryShortage, nullptr, nullptr, -1);
    return nullptr;
  }
  char* copy = static_cast<char*>(allocZeroed(static_cast<int32_t>(text.size() + 1)));
  // The zero-filled block already holds the closing NUL. An empty view may have a null data(),
  // which memcpy() must not be given.
  if (copy != nullptr && !text.empty()) std::memcpy(copy, text.data(), text.size());
  return copy;
}

char* copyString(const char* text) {
  if (text == nullptr) return nullptr;
  return copyString(std::string_view(text));
}

PathParts splitPath(std::string_view path) {
  const size_t separator = path.find_last_of("/\\");
  const size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  // A dot in a folder name is no extension of the file.
  size_t dot = path.rfind('.');
  // In "boards.v2/cpu" the name starts at 10 and the last dot is at 6, so `dot` becomes 13, the
  // size, and the extension is empty.
  if (dot == std::string_view::npos || dot < nameStart) dot = path.size();
  return PathParts{path.substr(0, nameStart), path.substr(nameStart, dot - nameStart),
                   path.substr(dot)};
}

void setExtension(std::string& path, const char* extension) {
  PathParts parts = splitPath(path);
  // The parts are views into `path`, so only their sizes are used, and before the text changes.
  path.resize(parts.folder.size() + parts.stem.size());
  path += '.';
  path += extension;
}

void addBeforeExtension(std::string& path, const char* text) {
  PathParts parts = splitPath(path);
  path.insert(parts.folder.size() + parts.stem.size(), text);
}

void stripQuotes(std::string& text) {
  // Only quotes that wrap the whole name go: a quote inside a name, or one
  // that opens it without closing it, is part of the name.
  while (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    // Each pass takes one pair. Three quotes alone become one, which is too short for another pass
    // and stays.
    text = text.substr(1, text.size() - 2);
  }
}

std::string unquoted(const char* text) {
  std::string name = text;
  stripQuotes(name);
  return name;
}

std::string visibleText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // As a plain char a byte such as 0xC4 may be negative; it would then count as a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      static const char Digits[] = "0123456789ABCDEF";
      shown += "\\x";
      // High half first: byte 0x1B gives digits 1 and 11, written \x1B.
      shown += Digits[byte >> 4];
      shown += Digits[byte & 0xF];
    }
  }
  return shown;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  // The size test comes first, so that substr() yields exactly as many bytes as the prefix has.
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string foldedKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) c = foldCase(c);
  return key;
}
