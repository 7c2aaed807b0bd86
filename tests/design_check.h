// A check that a design file is well formed for a router that reads it: the
// parentheses balance outside quoted names and every quoted name is closed,
// no name holds a control character, every entry that holds a shape holds
// one, every shape has its coordinates, every padstack and image that is
// referenced is defined exactly once, and every pin reference of a net's
// pins names a placed component and a pin of its image.
#ifndef ORVEX_TESTS_DESIGN_CHECK_H_
#define ORVEX_TESTS_DESIGN_CHECK_H_

#include <string>
#include <vector>

struct DesignCheckOptions {
  // The translation left out pads whose padstacks have no copper (its log
  // says so): a net may still name such a pin, which its image lacks.
  bool pinsMayBeLeftOut = false;
  // Whether the pin references of the nets are looked at (off: only the
  // file's form, its numbers and its padstack and image references).
  bool checkPinReferences = true;
};

// The faults of the design file `text`, one line each ("line N: ..."), in
// the order they are found; empty when the file is well formed.
std::vector<std::string> checkDesignFile(const std::string& text,
                                         const DesignCheckOptions& options = {});

#endif  // ORVEX_TESTS_DESIGN_CHECK_H_
