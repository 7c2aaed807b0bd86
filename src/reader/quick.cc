#include "reader/quick.h"

#include <cstring>

#include "reader/items.h"
#include "tokens/cursor.h"

QuickItem::QuickItem() : lastCode_(tokenCode) {
  tokens_ = tokensAhead(&count_, &line_);
  nameText_[0] = '\0';
}

void QuickItem::take() {
  passTokens(at_);
  // The item loop ends at the item's ")", the last token passed.
  std::memcpy(tokenText, ")", 2);
  tokenCode = lastCode_;
}
