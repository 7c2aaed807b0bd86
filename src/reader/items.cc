/*
 * Keeps the current token and builds the shared reading steps on it: take a word, demand a closing
 * parenthesis, pass over a group. A later read overwrites the token, so a word needed afterwards
 * must be copied first. Skipped items go through noteSkipped() into a tally kept beside the token,
 * which logSkippedItems() writes out at the end.
 */
#include "reader/items.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "tokens/sources.h"
#include "tokens/split.h"

char tokenText[TokenTextSize];
int32_t tokenCode;

namespace {

// One kind of skipped item: its word as first met, where, and how often.
struct SkippedKind {
  std::string word;
  std::string group;  // empty: the top level
  std::string source;
  long line = 0;
  long count = 0;
};

struct SkippedItems {
  bool listing = false;
  std::vector<SkippedKind> kinds;  // in the order of their first lines
  // Holds positions in `kinds`, not pointers, because push_back() may move the elements.
  std::unordered_map<std::string, size_t> byKey;
};

SkippedItems& skippedItems() {
  static SkippedItems items;
  return items;
}

}  // namespace

void resetCurrentToken() {
  std::memset(tokenText, 0, sizeof tokenText);
  tokenCode = 0;
  // This also turns listing off, so listSkippedItems(true) must come after the reset.
  skippedItems() = SkippedItems{};
}

void listSkippedItems(bool on) { skippedItems().listing = on; }

void noteSkipped(const char* word, const char* group) {
  SkippedItems& items = skippedItems();
  if (!items.listing) return;
  if (word == nullptr) word = "";
  const std::string groupName = group != nullptr ? group : "";
  // Neither part can contain a NUL, so the separator keeps "ab" in "c" apart from "a" in "bc". The
  // group's letter case counts, the word's does not.
  const std::string key = foldedKey(word) + '\0' + groupName;
  // For a new key, kinds.size() is the index push_back() is about to fill; a known key keeps its
  // old index.
  auto [at, added] = items.byKey.try_emplace(key, items.kinds.size());
  if (added) {
    items.kinds.push_back(SkippedKind{word, groupName, currentSourceName(),
                                      static_cast<long>(currentLineNumber()), 0});
  }
  ++items.kinds[at->second].count;
}

int skipItem(const char* group) {
  // Noted before skipGroup() reads on, since the note takes the reader's current line.
  noteSkipped(tokenText, group);
  return skipGroup();
}

void logSkippedItems() {
  const SkippedItems& items = skippedItems();
  if (!items.listing) return;
  long total = 0;
  for (const SkippedKind& kind : items.kinds) {
    std::string where =
        kind.group.empty() ? std::string("at the top level") : "in " + shownText(kind.group);
    logPrintf("# SKIPPED: %ld x \"%s\" %s, first at %s:%ld.\n", kind.count,
              shownText(kind.word).c_str(), where.c_str(), shownText(kind.source).c_str(),
              kind.line);
    total += kind.count;
  }
  logPrintf("# SKIPPED: %ld item%s in all.\n", total, total == 1 ? "" : "s");
}

int readToken() {
  if (nextToken(&tokenCode, tokenText, 0) == 0) return 0;
  noteExpected("a word", nullptr);
  return 1;
}

int expectClose() {
  int matched = matchNext(")", tokenText);
  if (matched == 0) return 0;
  // A negative result means the input ended, so there is no found token to name.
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

int readGroupHead(GroupHead* head) {
  *head = GroupHead{};
  if (readToken() != 0) return -1;
  // This ")" already closed the group; skipGroup() here would consume the rest of the enclosing
  // one.
  if (equalsIgnoreCase(tokenText, ")")) return 0;
  if (std::strcmp(tokenText, "(") == 0) {
    // A nested group first: it and the rest of the group are passed over.
    if (skipGroup() != 0) return -1;
    // In "(a b) c)" the first skip ends after "(a b)" and this one after "c)".
    return skipGroup();
  }
  head->present = true;
  // Copied now, because the reads below move on to other tokens.
  head->text = tokenText;
  if (tokenCode != Text) {
    // Read again as a number, for the real value its classification gave.
    unreadToken();
    // A failed conversion only leaves `number` false; the group is still consumed.
    head->number = readReal(&head->value, 0) == 0;
  }
  return skipGroup();
}

bool isPointKeyword(const char* keyword) {
  return equalsIgnoreCase(keyword, "pt") || equalsIgnoreCase(keyword, "point");
}

int64_t groupTokenOffset() { return lastTokenQuoted() != 0 ? -1 : lastTokenOffset(); }

int readWordGroup(std::string* word) {
  if (readToken() != 0) return 1;
  word->assign(tokenText);
  return expectClose();
}

void markNewerDialect() {
  design().newerDialect = true;
  setQuotesSpanLines(true);
}
