// The input reader's current token and the helpers every item reader shares.
#ifndef ORVEX_READER_ITEMS_H_
#define ORVEX_READER_ITEMS_H_

#include <cstdint>

#include "tokens/cursor.h"

// The input reader's shared current token.
extern char tokenText[TokenTextSize];
extern int32_t tokenCode;

// Empties the current token (a fresh start).
void resetCurrentToken();

// Reads the next token into tokenText; non-zero when none is left.
int readToken();
// The ")" that closes the item just read must follow: 0 when it does.
int expectClose();
// A loop over "(" items has ended with `matchResult` (from matchNext); the
// token that ended it must close the group: 0 when it does.
int closedBy(int matchResult);
// The keywords of a point entry, "pt" and "point", in any letter case.
bool isPointKeyword(const char* keyword);

#endif  // ORVEX_READER_ITEMS_H_
