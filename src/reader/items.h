// The input reader's current token and the helpers every item reader shares.
//
// Every reader of src/reader shares the current token below, moves the one
// token reader (tokens/reader.h) and fills the one design (or session).
// REQUIRES: the readers run on one thread at a time, while no other thread
// uses the design.
#ifndef ORVEX_READER_ITEMS_H_
#define ORVEX_READER_ITEMS_H_

#include <cstdint>
#include <string>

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
// A loop over "(" items has ended with `matchResult` (from matchNext, or 0
// from walkItems for a group already consumed); the token that ended it must
// close the group: 0 when it does.
int closedBy(int matchResult);
// What an item reader may return besides 0 (go on with the next item) and a
// failure: it has consumed the rest of the group through its ")" itself, and
// the group ends there as if closed.
constexpr int GroupDone = 2;

// The form reader of a group whose items have no common form.
struct NoFormLine {
  int operator()() const { return 0; }
};

// The one item loop of every group: for each "(" that follows, reads the
// item's keyword into tokenText and calls `readItem()`, which consumes the
// item through its ")". The loop ends at the first other token (or the end
// of the input), whose result from matchNext (1 or -1) goes to `ended`, or
// when an item returns GroupDone (`ended` is then 0). Non-zero, and `ended`
// left alone, as soon as a keyword cannot be read or an item fails.
//
// Before each item, `readFormLine()` may take the item's whole line when it
// holds the item in a common form (tokens/ahead.h) and apply what it holds
// as `readItem()` applies what it reads: it gives 1 then, 0 when it took
// nothing, or -1 when applying failed. The current token is not set by it:
// the loop reads the next token into it before anything looks at it.
template <class ItemReader, class FormReader = NoFormLine>
int walkItems(ItemReader&& readItem, int* ended, FormReader&& readFormLine = FormReader{}) {
  int matched = 0;
  for (;;) {
    const int form = readFormLine();
    if (form < 0) return 1;
    if (form > 0) continue;
    if ((matched = matchNext("(", tokenText)) != 0) break;
    if (readToken() != 0) return 1;
    int status = readItem();
    if (status == GroupDone) {
      *ended = 0;
      return 0;
    }
    if (status != 0) return 1;
  }
  *ended = matched;
  return 0;
}

// walkItems(), then the token that ended the loop must close the group:
// 0 when every item was read and the group was closed by ")".
template <class ItemReader, class FormReader = NoFormLine>
int readItems(ItemReader&& readItem, FormReader&& readFormLine = FormReader{}) {
  int ended = 0;
  if (walkItems(readItem, &ended, readFormLine) != 0) return 1;
  return closedBy(ended);
}

// Reads the one word of a group such as (layerType Signal) into tokenText
// and keeps it in `word`, then the ")" that closes the group. 0 success.
int readWordGroup(std::string* word);

// The first token of a group read by readGroupHead().
struct GroupHead {
  bool present = false;  // the group's first token is neither "(" nor ")"
  bool number = false;   // and it is a number (not Text) ...
  float value = 0.0f;    // ... of this real value
  std::string text;      // its text (cut as every token text is)
};
// Called just after a group's keyword: consumes the rest of the group token
// for token as skipGroup() does, with the same status, and gives its first
// token. A group that opens with "(" or is empty has no first token.
int readGroupHead(GroupHead* head);

// What the reader skipped, for --list-skipped: while listing is on, every
// item passed over for its keyword (and every word passed over where only
// certain words count) is counted by kind, its keyword (in any letter case)
// and the group it stood in. Off after resetCurrentToken().
void listSkippedItems(bool on);
// Notes one skipped `word` in `group` (null: the top level of the file) at
// the current line.
void noteSkipped(const char* word, const char* group);
// skipGroup() for the item whose keyword is in tokenText, noted as skipped
// in `group`.
int skipItem(const char* group);
// Writes one line per kind, in the order of their first lines, and the
// total: "# SKIPPED: 3 x "lne" in layerContents, first at board.pcb:481.",
// "# SKIPPED: 5 items in all.". Nothing while listing is off.
void logSkippedItems();

// The file shows the newer form of the format: its leniencies act from now
// on (Design::newerDialect), and a quoted text that its line does not close
// goes on over the line ends, from the next line read.
void markNewerDialect();

// Where the group whose keyword or closing ")" was just read stands in the
// board file: the offset of that token (-1 when it is not known, or is a
// quoted word that only looks like the keyword or the parenthesis).
int64_t groupTokenOffset();

// The keywords of a point entry, "pt" and "point", in any letter case.
bool isPointKeyword(const char* keyword);

#endif  // ORVEX_READER_ITEMS_H_
