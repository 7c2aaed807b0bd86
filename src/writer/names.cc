#include "writer/names.h"

std::string substituteNameChars(std::string_view name) {
  std::string text(name);
  for (char& c : text) {
    if (c == ' ') {
      c = '\x1f';
    } else if (c == '\'') {
      c = '\x1e';
    }
  }
  return text;
}

std::string quoteName(std::string_view name) {
  std::string text = substituteNameChars(name);
  if (text.find_first_of("()") != std::string::npos) return "'" + text + "'";
  return text;
}
