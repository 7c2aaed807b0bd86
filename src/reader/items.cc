#include "reader/items.h"

#include <cstring>

#include "base/text.h"

char tokenText[TokenTextSize];
int32_t tokenCode;

void resetCurrentToken() {
  std::memset(tokenText, 0, sizeof tokenText);
  tokenCode = 0;
}

int readToken() { return nextToken(&tokenCode, tokenText, 0); }

int expectClose() { return matchNext(")", tokenText) == 0 ? 0 : 1; }

int closedBy(int matchResult) {
  if (matchResult == 0) return 0;
  return matchResult > 0 && equalsIgnoreCase(tokenText, ")") ? 0 : 1;
}

bool isPointKeyword(const char* keyword) {
  return equalsIgnoreCase(keyword, "pt") || equalsIgnoreCase(keyword, "point");
}

int readWordGroup(std::string* word) {
  if (readToken() != 0) return 1;
  word->assign(tokenText);
  return expectClose();
}
