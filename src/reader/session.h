// The session reader: a router's session file in, session() filled, every
// name it gives tied to the board's record at the moment it is read.
#ifndef ORVEX_READER_SESSION_H_
#define ORVEX_READER_SESSION_H_

#include <string_view>

struct CompInst;
struct Layer;
struct Net;
struct PadStyle;

// The board's records for the names a session gives: the names the design
// file wrote for them (after its quoting, without the enclosing quotes).
class SessionNames {
 public:
  virtual ~SessionNames() = default;
  // True, with the net (null for the name under which the design file
  // gives copper of no net), when the board has a net of that name.
  virtual bool findNet(std::string_view name, Net** net) = 0;
  // The board's signal layer of that name; null when none.
  virtual const Layer* findSignalLayer(std::string_view name) = 0;
  // The pad or via style whose padstack has that name; null when none.
  virtual PadStyle* findPadstack(std::string_view name) = 0;
  // The board's part of that name; null when none.
  virtual CompInst* findComponent(std::string_view name) = 0;
};

// Reads the session file `path` into session() (which must be fresh) and
// writes "# Reading session file PATH." and one "# Reading NAME section."
// line for its placement and routes parts. Names are looked up in `names`
// as they are read. 0 success. 1 failure: the reason is noted (a syntax
// fault, a number that is no integer or out of range, a name the board
// does not have, the end of the input inside a group) and the caller writes
// the reason and abort lines; a file that cannot be opened has had its
// lines written already. Every other group is skipped whole. REQUIRES: no
// other thread uses the session, the design or the token reader while it
// reads (reader/items.h).
int readSessionFile(const char* path, SessionNames& names);

// Session files are read with blanks and parentheses as separators, the
// double quote as quote character (until the file declares another one
// with string_quote) and no comment lines.
void installSessionSettings();

#endif  // ORVEX_READER_SESSION_H_
