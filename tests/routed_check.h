// A check that a routed board is the board it was made from with items
// added only: with the added lines and vias (and groups made for them) taken
// out again it is the board byte for byte, and what was added balances its
// parentheses. Added items are written in the forms korvanth2orvex
// writes, numbers without exponent or trailing zeros, one to a line with the
// board's line end.
#ifndef ORVEX_TESTS_ROUTED_CHECK_H_
#define ORVEX_TESTS_ROUTED_CHECK_H_

#include <string>
#include <vector>

// The routed board `routed` with every added item (and every group added
// for them) taken out, and in `added` what was taken out; `faults` gets a
// line for each line of `routed` that is neither the board's nor an added
// item.
std::string withoutAddedItems(const std::string& board, const std::string& routed,
                              std::string* added, std::vector<std::string>* faults);

// The faults of `routed` against `board`, one line each; empty when it is
// well formed.
std::vector<std::string> checkRoutedBoard(const std::string& board, const std::string& routed);

#endif  // ORVEX_TESTS_ROUTED_CHECK_H_
