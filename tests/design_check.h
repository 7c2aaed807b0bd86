// A check that a design file is well formed for a router that reads it: the
// parentheses balance outside quoted names and every quoted name is closed,
// no name holds a control character, every entry that holds a shape holds
// one, every shape has its coordinates, every padstack and image that is
// referenced is defined exactly once, and every pin reference of a net's
// pins names a placed component and a pin of its image.
#ifndef ORVEX_TESTS_DESIGN_CHECK_H_
#define ORVEX_TESTS_DESIGN_CHECK_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One element of a parenthesised text: a word or a nested list.
struct ListNode {
  bool isList = false;
  std::string word;  // a word, without its quotes
  // Where a pin reference of the word is cut: its first "-" outside quotes
  // (npos when it has none).
  size_t pinCut = std::string::npos;
  int line = 0;
  std::vector<std::unique_ptr<ListNode>> items;  // a list's elements

  // The list's first word ("" when it starts with a list or is empty).
  std::string_view head() const {
    return !items.empty() && !items[0]->isList ? std::string_view(items[0]->word) : "";
  }
};

// The top list of a text in the syntax of design and session files (words,
// lists, names in the quote character a string_quote entry declares); null
// when it holds none. Faults of the syntax go to `faults`, one line each.
std::unique_ptr<ListNode> parseLists(const std::string& text, std::vector<std::string>* faults);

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
