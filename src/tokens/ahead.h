// The commonest lines of a large board, described once as data and matched
// on the bytes of the next line before that line is split: a board holds a
// million copper lines and vias, written one to a line with single blanks.
// A reader takes a matched line in one step and applies what it holds as it
// applies what its item reader reads; a line written any other way (another
// spacing or letter case, a unit, a quote inside a name, an item that goes on
// to the next line) is read by the token cursor and the item reader, to the
// same effect. The matcher looks ahead in the one token reader, and a line
// taken moves it: REQUIRES one thread at a time (tokens/reader.h).
#ifndef ORVEX_TOKENS_AHEAD_H_
#define ORVEX_TOKENS_AHEAD_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// The forms, each on a line of its own in any indentation; NAME is a name
// between double quotes or without them, X, Y and W numbers without a unit.
enum class CommonForm : uint8_t {
  NetLine,  // (line (pt X Y) (pt X Y) (width W) (netNameRef NAME))
  Line,     // (line (pt X Y) (pt X Y) (width W))
  Via,      // (via (viaStyleRef NAME) (pt X Y) (netNameRef NAME))
  Pad,      // (pad (padStyleRef NAME) (pt X Y) (netNameRef NAME))
};

// What a matched line holds, in the order it stands in its form: the real
// value the token cursor would give each number token, and the text it would
// give each name token (the quotes left out). The names lie in the bytes of
// the line: valid until the line is taken.
struct FormFields {
  CommonForm form;
  float numbers[5];
  std::string_view names[2];
  std::string_view line;  // the matched line with its line end
};

// Matches the next line of the current source against `forms`, tried in
// turn: true, with `fields` filled, when that line holds exactly one item
// of one of them. REQUIRES: every token of the current line has been handed
// out. Nothing is read: false leaves the line to the token cursor, and so
// does true until takeFormLine(). Always false with the commonForms fast path
// off (base/fastpaths.h), under settings that do not split lines as the board
// format does, in statement mode, after a failure of the source, and for a
// line that does not lie whole in the block read from the source.
bool matchFormLine(std::initializer_list<CommonForm> forms, FormFields* fields);

// Takes the line matchFormLine() gave in `fields` as read, counted and split,
// with every token of it handed out: the next token comes from the line after
// it. REQUIRES: nothing was read since the match.
void takeFormLine(const FormFields& fields);

#endif  // ORVEX_TOKENS_AHEAD_H_
