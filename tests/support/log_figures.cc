/*
 * Copies the text piece by piece, putting N for the digits found by walking back from each memory
 * phrase.
 */
#include "support/log_figures.h"

#include <algorithm>

std::string maskMemoryFigures(const std::string& text) {
  std::string masked;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t free = text.find(" bytes free.", pos);
    size_t used = text.find(" bytes used.", pos);
    // npos is the largest size_t, so the minimum is the nearer phrase, and npos only when neither
    // is left.
    size_t at = std::min(free, used);
    if (at == std::string::npos) break;
    size_t start = at;
    while (start > pos && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    masked.append(text, pos, start - pos);
    if (start < at) masked += 'N';
    masked.append(text, at, 12);
    pos = at + 12;
  }
  masked.append(text, pos, std::string::npos);
  return masked;
}
