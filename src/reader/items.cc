#include "reader/items.h"

#include <cstring>

#include "base/messages.h"
#include "base/text.h"

char tokenText[TokenTextSize];
int32_t tokenCode;

void resetCurrentToken() {
  std::memset(tokenText, 0, sizeof tokenText);
  tokenCode = 0;
}

int readToken() {
  if (nextToken(&tokenCode, tokenText, 0) == 0) return 0;
  noteExpected("a word", nullptr);
  return 1;
}

int expectClose() {
  int matched = matchNext(")", tokenText);
  if (matched == 0) return 0;
  noteExpected("\")\"", matched > 0 ? tokenText : nullptr);
  return 1;
}

int closedBy(int matchResult) {
  if (matchResult == 0) return 0;
  if (matchResult > 0 && equalsIgnoreCase(tokenText, ")")) return 0;
  // The loop took every "(" that came, so only ")" could end the group.
  noteExpected("\"(\" or \")\"", matchResult > 0 ? tokenText : nullptr);
  return 1;
}

bool isPointKeyword(const char* keyword) {
  return equalsIgnoreCase(keyword, "pt") || equalsIgnoreCase(keyword, "point");
}

int readWordGroup(std::string* word) {
  if (readToken() != 0) return 1;
  word->assign(tokenText);
  return expectClose();
}
