// The routed board: the bytes of the board file as they are, with the new
// copper added where the board keeps copper of its kind.
#ifndef ORVEX_ROUTEBACK_INSERT_H_
#define ORVEX_ROUTEBACK_INSERT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/platform.h"

struct CopperChanges;
class SessionLengths;

// Text added to the board just before the byte at `at`.
struct Insertion {
  int64_t at;
  std::string text;
};

// Where each new item goes in `board` (the bytes of the board file that
// design() was read from), in the order of the file: every new line at the
// end of the first layerContents group of its layer, every new via at the
// end of the first multiLayer group, each on a line of its own, indented as
// the group's items are, with the board's line end; a group the board does
// not have is added, one per layer in the order of the layer list and then
// the multiLayer group, just before the ")" that closes the last pcbDesign
// section. 0 success; 1 when a place cannot be found in `board` (a line
// of the log has said why).
int planInsertions(const CopperChanges& changes, const SessionLengths& lengths,
                   const std::string& board, std::vector<Insertion>* insertions);

// Writes `board` with the insertions (in the order of their places) into
// the file `outputName`, which takes that name only once it is complete, as
// a design file does; never over the board it was read from (`input`). 0
// success; 1 after "Unable to write to file" or the refusal has gone to the
// log.
int writeRoutedBoard(const std::string& board, const std::vector<Insertion>& insertions,
                     const char* outputName, const FileIdentity& input);

#endif  // ORVEX_ROUTEBACK_INSERT_H_
