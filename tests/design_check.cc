/*
 * Turns the text of a design file into a tree of ListNode and then looks for faults in that tree.
 * Parser goes through the characters once, and gives up early at a stray parenthesis, at text
 * outside the list or at an open quote. Checker walks the tree, tests each list as it meets it and
 * notes definitions, references, placements and pins. It compares those notes only after the walk,
 * because an entry may be used before the one that defines it. Both append to one list of faults,
 * and checkDesignFile starts Checker only while that list is empty.
 */
#include "design_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string_view>

namespace {

using Node = ListNode;

// One object parses one text: the position, line and quote character are not set back between
// calls. It keeps a reference to the text, which must outlive it.
class Parser {
 public:
  Parser(const std::string& text, std::vector<std::string>* faults)
      : text_(text), faults_(faults) {}

  // The top list, or null when the file holds none.
  std::unique_ptr<Node> parse() {
    // The lists not closed yet, innermost last. The pointers stay good while `items` grows, since
    // growing moves the unique_ptrs and not the nodes they own.
    std::vector<Node*> open;
    std::unique_ptr<Node> top;
    bool ended = false;
    bool quoteCharFollows = false;
    while (skipBlanks()) {
      // Taken before the word is read, so that a fault names the line where the word starts even
      // if a quoted piece runs over several lines.
      int line = line_;
      char c = text_[pos_];
      // Tested before `ended`, so that a surplus ) after the top list is reported as closing
      // nothing and not as text after the end. It also keeps pop_back below from meeting an empty
      // stack.
      if (c == ')' && open.empty()) {
        fault(line, "a ) that closes no list");
        return top;
      }
      if (ended) {
        fault(line, "text after the list that closes the design file");
        return top;
      }
      if (c == '(') {
        ++pos_;
        auto list = std::make_unique<Node>();
        list->isList = true;
        list->line = line;
        // Must be fetched before the move below, which leaves `list` null.
        Node* raw = list.get();
        if (open.empty()) {
          top = std::move(list);
        } else {
          open.back()->items.push_back(std::move(list));
        }
        open.push_back(raw);
        continue;
      }
      if (c == ')') {
        ++pos_;
        open.pop_back();
        if (open.empty()) ended = true;
        continue;
      }
      if (open.empty()) {
        fault(line, "text outside the list of the design file");
        return top;
      }
      auto word = std::make_unique<Node>();
      word->line = line;
      // Taken as it stands, without readWord, which would see the start of a quoted piece in a
      // second declaration of the same character.
      if (quoteCharFollows) {
        // (string_quote ") names the quote character itself.
        word->word = std::string(1, c);
        ++pos_;
        // The first declaration wins; a later one is stored as a word but changes nothing.
        if (quote_ == 0) quote_ = c;
        quoteCharFollows = false;
      } else {
        if (!readWord(word.get())) return top;
        // `items` is still empty here if the word is the list's first, because the word is
        // appended below. So string_quote counts as a keyword only at the head of a list.
        quoteCharFollows = open.back()->items.empty() && word->word == "string_quote";
      }
      open.back()->items.push_back(std::move(word));
    }
    if (!open.empty()) {
      fault(open.back()->line, std::to_string(open.size()) +
                                   " list(s) not closed at the end of the file; the innermost "
                                   "opens here");
    }
    // `top` is still null here only if the text is empty or all blanks: a word or a ) before the
    // first list has returned above.
    if (!top) fault(line_, "no list at all");
    return top;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  // Reads the word at pos_: pieces in quotes and pieces without, with no
  // blank or parenthesis between them (R2-"(2)" is one word). False when a
  // quoted piece is not closed.
  bool readWord(Node* word) {
    bool control = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (quote_ != 0 && c == quote_) {
        // The next quote character closes the piece; there is no escape for one inside a name.
        size_t end = text_.find(quote_, pos_ + 1);
        if (end == std::string::npos) {
          // The caller stops at this false and drops the unfinished word, since what follows an
          // open quote cannot be told apart from the name.
          fault(word->line, "a quoted name that is not closed");
          return false;
        }
        for (size_t i = pos_ + 1; i < end; ++i) control = control || isControl(text_[i]);
        word->word += text_.substr(pos_ + 1, end - pos_ - 1);
        // skipBlanks does not see line ends inside quotes, so they are counted here to keep later
        // line numbers right.
        countLines(pos_, end + 1);
        pos_ = end + 1;
        continue;
      }
      if (isBlank(c) || c == '(' || c == ')') break;
      control = control || isControl(c);
      // An offset into the word without its quotes, taken before the dash is appended. For "U-1"-1
      // the word becomes U-1-1 and the cut is 3: the dash in quotes was added by the branch above,
      // which does not set it.
      if (c == '-' && word->pinCut == std::string::npos) word->pinCut = word->word.size();
      word->word += c;
      ++pos_;
    }
    // Not a reason to stop: the word is kept and parsing goes on, so several such names can be
    // reported in one run.
    if (control) fault(word->line, "a name holding a control character: " + visible(word->word));
    return true;
  }

  // The word with its control bytes as \xHH.
  static std::string visible(const std::string& word) {
    std::string shown;
    for (char c : word) {
      if (!isControl(c)) {
        shown += c;
        continue;
      }
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      shown += hex;
    }
    return shown;
  }

  // The cast matters where char is signed: bytes from 0x80 up would compare as negative, and so as
  // below 0x20.
  static bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  }

  // Steps over blanks; false at the end of the text.
  bool skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    return pos_ < text_.size();
  }

  void countLines(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) line_ += text_[i] == '\n' ? 1 : 0;
  }

  void fault(int line, const std::string& what) {
    faults_->push_back("line " + std::to_string(line) + ": " + what);
  }

  const std::string& text_;
  std::vector<std::string>* faults_;
  size_t pos_ = 0;
  int line_ = 1;
  // While this is 0, quote characters are ordinary parts of a word.
  char quote_ = 0;
};

// A finite number as the design file writes it ("%g").
bool isNumber(const std::string& word) {
  // Limits the characters first because strtod also takes leading blanks, hexadecimal numbers,
  // "inf" and "nan".
  if (word.empty() || word.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  double value = std::strtod(word.c_str(), &end);
  // The whole word must be used up: "1-2" passes the test of its characters, but strtod stops
  // after the 1. "1e999" is read to its end but overflows to infinity, which isfinite refuses.
  return end == word.c_str() + word.size() && std::isfinite(value);
}

// Entries that hold numbers only (after their keyword): rule values and
// placement properties.
const std::set<std::string_view> NumberEntries = {"width", "spacing", "height", "power_dissipation",
                                                  "length"};

const std::set<std::string_view> ShapeForms = {"rect", "circle", "path", "polygon", "qarc"};
// Entries that exist to hold a shape.
const std::set<std::string_view> ShapeHolders = {"shape",        "keepout",      "via_keepout",
                                                 "wire_keepout", "bend_keepout", "plane",
                                                 "wire",         "outline",      "boundary"};

// Meant for one call of check, as the notes of a walk are not cleared. pinReferences_ points into
// the tree, which must outlive the check.
class Checker {
 public:
  Checker(const DesignCheckOptions& options, std::vector<std::string>* faults)
      : options_(options), faults_(faults) {}

  void check(const Node& top) {
    // A wrong keyword does not end the check; the rest of the tree is still walked.
    if (top.head() != "PCB") fault(top.line, "the design file does not open with (PCB");
    walk(top, nullptr);
    // Goes by kind and then by name, as the maps are sorted, not by line. A name gives one fault
    // however often it is repeated, placed at its second definition.
    for (const auto& [kind, names] : defined_) {
      for (const auto& [name, lines] : names) {
        if (lines.size() > 1) {
          fault(lines[1], kind + " " + name + " is defined " + std::to_string(lines.size()) +
                              " times (first at line " + std::to_string(lines[0]) + ")");
        }
      }
    }
    for (const auto& [kind, name, line] : references_) {
      // operator[] adds an empty map for a kind without definitions, so its names count as
      // undefined. Adding is harmless here, as the loop over defined_ has ended.
      if (defined_[kind].count(name) == 0) {
        fault(line, kind + " " + name + " is referenced but not defined");
      }
    }
    // Needs the finished imageOf_ and imagePins_, so it cannot be done while walking.
    if (options_.checkPinReferences) {
      for (const Node* pin : pinReferences_) checkPinReference(*pin);
    }
  }

 private:
  void fault(int line, const std::string& what) {
    faults_->push_back("line " + std::to_string(line) + ": " + what);
  }

  // The words of a list after its head.
  static std::vector<const Node*> words(const Node& list) {
    // Nested lists are left out, so (pin P (rotate 90) 1 0 0) gives P, 1, 0, 0 and the positions
    // of the words do not depend on the rotation.
    std::vector<const Node*> found;
    for (size_t i = 1; i < list.items.size(); ++i) {
      if (!list.items[i]->isList) found.push_back(list.items[i].get());
    }
    return found;
  }

  // A null word is passed over, because the caller has already reported the missing name.
  void refer(const std::string& kind, const Node* word) {
    if (word != nullptr) references_.push_back({kind, word->word, word->line});
  }

  // Handles a list before the lists in it, so faults found here come in the order of the file. The
  // parent's keyword is needed because the same keyword differs by place: a via in the structure
  // lists padstacks, one in the wiring has a padstack and a position.
  void walk(const Node& list, const Node* parent) {
    std::string head(list.head());
    std::string parentHead(parent != nullptr ? parent->head() : "");
    std::vector<const Node*> args = words(list);
    const Node* first = args.empty() ? nullptr : args[0];

    // Every entry opens with its keyword.
    if (list.items.empty()) {
      fault(list.line, "an empty entry ()");
    } else if (list.items[0]->isList) {
      fault(list.line, "an entry without a keyword");
    }
    checkNumbers(head, parentHead, args);

    if (ShapeForms.count(head) != 0) checkShape(list, head, args);
    if (ShapeHolders.count(head) != 0) {
      bool holds = false;
      // Only direct children count, and one shape is enough.
      for (const auto& item : list.items) {
        holds = holds || (item->isList && ShapeForms.count(item->head()) != 0);
      }
      if (!holds) fault(list.line, "(" + head + " holds no shape");
    }

    if ((head == "padstack" || head == "image") && parentHead == "library") {
      if (first == nullptr) {
        fault(list.line, "(" + head + " without a name");
      } else {
        defined_[head][first->word].push_back(first->line);
      }
    } else if (head == "pin" && parentHead == "image") {
      if (first == nullptr) fault(list.line, "(pin without a padstack");
      refer("padstack", first);
    } else if (head == "via" && parentHead == "wiring") {
      if (first == nullptr) fault(list.line, "(via without a padstack");
      refer("padstack", first);
    } else if ((head == "via" && parentHead == "structure") ||
               (head == "spare" && parentHead == "via") || head == "use_via") {
      // `args` lacks the nested (spare ...) list, whose names are noted when the walk reaches it,
      // so they are not noted twice.
      for (const Node* name : args) refer("padstack", name);
    } else if (head == "component" && parentHead == "placement") {
      if (first == nullptr) fault(list.line, "(component without an image");
      refer("image", first);
      // Read from the component, since a place entry does not hold the name of its image.
      for (const auto& item : list.items) {
        if (!item->isList || item->head() != "place") continue;
        std::vector<const Node*> place = words(*item);
        if (first != nullptr && !place.empty()) imageOf_[place[0]->word] = first->word;
      }
    } else if (head == "pins" && parentHead == "net") {
      pinReferences_.insert(pinReferences_.end(), args.begin(), args.end());
    }
    if (head == "image" && parentHead == "library" && first != nullptr) {
      std::set<std::string>& pins = imagePins_[first->word];
      for (const auto& item : list.items) {
        if (!item->isList || item->head() != "pin") continue;
        std::vector<const Node*> pin = words(*item);
        // The first word is the padstack, the second the pin's name.
        if (pin.size() >= 2) pins.insert(pin[1]->word);
      }
    }

    for (const auto& item : list.items) {
      if (item->isList) walk(*item, &list);
    }
  }

  // COMPONENT-PIN, cut at the first "-" outside quotes: a placed component
  // and a pin of its image (or, when pads were left out, any pin).
  void checkPinReference(const Node& reference) {
    const std::string& text = reference.word;
    if (reference.pinCut == std::string::npos) {
      fault(reference.line, "pin reference " + text + " has no - between component and pin");
      return;
    }
    const std::string component = text.substr(0, reference.pinCut);
    const std::string pin = text.substr(reference.pinCut + 1);
    auto image = imageOf_.find(component);
    if (image == imageOf_.end()) {
      fault(reference.line, "pin reference " + text + " names no placed component");
      return;
    }
    // Comes after the component test, which holds even when pads were left out.
    if (options_.pinsMayBeLeftOut) return;
    auto pins = imagePins_.find(image->second);
    // An image that is placed but not defined has no entry here, so its pin references are
    // reported besides the missing image.
    if (pins == imagePins_.end() || pins->second.count(pin) == 0) {
      fault(reference.line, "pin reference " + text + " names no pin of image " + image->second);
    }
  }

  // The entries whose words, from a place on, are numbers (rule values,
  // places, pin and via positions) hold finite ones: a router cannot read
  // "inf" or "nan". Shapes are checked by checkShape.
  void checkNumbers(const std::string& head, const std::string& parentHead,
                    const std::vector<const Node*>& args) {
    size_t from = args.size();  // no numbers
    size_t to = args.size();
    if (NumberEntries.count(head) != 0) {
      from = 0;
    } else if (head == "place" && parentHead == "component") {
      from = 1;  // (place REF X Y SIDE ROTATION)
      // With too few words the range shrinks: for one without words `from` is 1 and `to` is 0, and
      // the loop does not run.
      to = std::min<size_t>(args.size(), 3);
    } else if (head == "pin" && parentHead == "image" && args.size() >= 2) {
      from = args.size() - 2;  // (pin PADSTACK [(rotate R)] NAME X Y)
    } else if (head == "via" && parentHead == "wiring") {
      from = 1;  // (via PADSTACK X Y ...)
      to = std::min<size_t>(args.size(), 3);
    }
    for (size_t i = from; i < to; ++i) {
      if (!isNumber(args[i]->word)) {
        fault(args[i]->line,
              "(" + head + " holds \"" + args[i]->word + "\" where a finite number belongs");
        // One fault for an entry is enough; its later words are not tested.
        return;
      }
    }
  }

  // A layer name, then the numbers of the form.
  void checkShape(const Node& list, const std::string& form, const std::vector<const Node*>& args) {
    // The first word is the layer, whatever its name.
    if (args.empty()) {
      fault(list.line, "(" + form + " without a layer");
      return;
    }
    size_t numbers = 0;
    for (size_t i = 1; i < args.size(); ++i) {
      if (!isNumber(args[i]->word)) {
        fault(args[i]->line,
              "(" + form + " holds \"" + args[i]->word + "\" where a number belongs");
        return;
      }
      ++numbers;
    }
    bool sound = true;
    if (form == "rect") {
      sound = numbers == 4;
    } else if (form == "circle") {
      sound = numbers == 1 || numbers == 3;
    } else if (form == "qarc") {
      sound = numbers == 7;
    } else if (numbers < 3) {
      fault(list.line, "(" + form + " without coordinates");
      return;
    } else {
      // (path signal 0 0 0 10 0) has 5 numbers, and 4 without the width is even. With 4 numbers 3
      // are left, so one coordinate lacks its partner.
      sound = (numbers - 1) % 2 == 0;  // a width, then x and y pairs
    }
    if (!sound) {
      fault(list.line, "(" + form + " with " + std::to_string(numbers) + " numbers");
    }
  }

  const DesignCheckOptions options_;
  std::vector<std::string>* faults_;
  // By kind ("padstack" or "image") and name: the lines of its definitions, in the order of the
  // walk.
  std::map<std::string, std::map<std::string, std::vector<int>>> defined_;
  std::map<std::string, std::string> imageOf_;              // placed component: its image
  std::map<std::string, std::set<std::string>> imagePins_;  // image: its pin names
  std::vector<const Node*> pinReferences_;
  struct Reference {
    std::string kind;
    std::string name;
    int line;
  };
  std::vector<Reference> references_;
};

}  // namespace

std::unique_ptr<ListNode> parseLists(const std::string& text, std::vector<std::string>* faults) {
  // The tree owns copies of its words, so it may outlive `text`.
  return Parser(text, faults).parse();
}

std::vector<std::string> checkDesignFile(const std::string& text,
                                         const DesignCheckOptions& options) {
  std::vector<std::string> faults;
  std::unique_ptr<Node> top = parseLists(text, &faults);
  // What does not parse is not read any further.
  if (top && faults.empty()) Checker(options, &faults).check(*top);
  return faults;
}
