// A check that a design file is well formed for a router that reads it: the
// parentheses balance outside quoted names, every entry that holds a shape
// holds one, every shape has its coordinates, and every padstack and image
// that is referenced is defined exactly once.
#ifndef ORVEX_TESTS_DESIGN_CHECK_H_
#define ORVEX_TESTS_DESIGN_CHECK_H_

#include <string>
#include <vector>

// The faults of the design file `text`, one line each ("line N: ..."), in
// the order they are found; empty when the file is well formed.
std::vector<std::string> checkDesignFile(const std::string& text);

#endif  // ORVEX_TESTS_DESIGN_CHECK_H_
