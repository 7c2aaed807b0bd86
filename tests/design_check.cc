/*
 * Reads a design file's text into a tree of words and lists, then checks that tree for misshapen
 * shapes and for padstacks and images that are defined twice or used without a definition.
 * checkDesignFile() hands the tree from Parser to Checker only when parsing found no fault, and
 * both append to the same list of faults. Checker gathers definitions and references in a single
 * walk and compares them afterwards, so a name may be used before the place that defines it.
 */
#include "design_check.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string_view>

namespace {

// One element of a list: a word or a nested list.
struct Node {
  bool isList = false;
  std::string word;  // a word, without its quotes
  int line = 0;
  // Owned through pointers, so a Node keeps its address when the vector grows; Parser holds raw
  // pointers to the open lists.
  std::vector<std::unique_ptr<Node>> items;  // a list's elements

  // The list's first word ("" when it starts with a list or is empty).
  std::string_view head() const {
    return !items.empty() && !items[0]->isList ? std::string_view(items[0]->word) : "";
  }
};

// Makes one pass and stops at the first fault, so parse() reports at most one. The text and the
// fault list belong to the caller.
class Parser {
 public:
  Parser(const std::string& text, std::vector<std::string>* faults)
      : text_(text), faults_(faults) {}

  // The top list, or null when the file holds none.
  std::unique_ptr<Node> parse() {
    std::vector<Node*> open;
    std::unique_ptr<Node> top;
    bool ended = false;
    bool quoteCharFollows = false;
    while (skipBlanks()) {
      // Taken before the word is read, since a quoted name may run over several lines and move
      // line_.
      int line = line_;
      char c = text_[pos_];
      // Tested before `ended`, so a surplus ) after the top list gets its own message.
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
      if (quoteCharFollows) {
        // (string_quote ') names the quote character itself.
        word->word = std::string(1, c);
        ++pos_;
        if (quote_ == 0) quote_ = c;
        quoteCharFollows = false;
      } else if (quote_ != 0 && c == quote_) {
        // Blanks, brackets and line breaks belong to a quoted name. For 'A B' with its quotes at
        // 10 and 14, the word is the 3 characters from 11, and reading goes on at 15.
        size_t end = text_.find(quote_, pos_ + 1);
        if (end == std::string::npos) {
          fault(line, "a quoted name that is not closed");
          return top;
        }
        word->word = text_.substr(pos_ + 1, end - pos_ - 1);
        // skipBlanks() does not see line breaks inside the quotes, so they are counted here.
        countLines(pos_, end + 1);
        pos_ = end + 1;
      } else {
        size_t end = pos_;
        while (end < text_.size() && !isBlank(text_[end]) && text_[end] != '(' &&
               text_[end] != ')') {
          ++end;
        }
        word->word = text_.substr(pos_, end - pos_);
        pos_ = end;
        // Must come before the word is added: empty items show that it is the first of its list.
        quoteCharFollows = open.back()->items.empty() && word->word == "string_quote";
      }
      open.back()->items.push_back(std::move(word));
    }
    if (!open.empty()) {
      fault(open.back()->line, std::to_string(open.size()) +
                                   " list(s) not closed at the end of the file; the innermost "
                                   "opens here");
    }
    if (!top) fault(line_, "no list at all");
    return top;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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

  // main() in check_design_files.cc cuts the first 5 characters off each fault, so the text must
  // begin with "line "; Checker::fault() keeps the same form.
  void fault(int line, const std::string& what) {
    faults_->push_back("line " + std::to_string(line) + ": " + what);
  }

  const std::string& text_;
  std::vector<std::string>* faults_;
  size_t pos_ = 0;
  int line_ = 1;
  // 0 until a string_quote entry is read; before that a quote character is an ordinary part of a
  // word.
  char quote_ = 0;
};

// A finite number as the design file writes it ("%g").
bool isNumber(const std::string& word) {
  // strtod() would also take leading blanks, hex, inf and nan, which the character test keeps out.
  // 1-2 passes that test but is refused because strtod() stops after the 1, and 1e999 because it
  // overflows to infinity.
  if (word.empty() || word.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  double value = std::strtod(word.c_str(), &end);
  return end == word.c_str() + word.size() && std::isfinite(value);
}

const std::set<std::string_view> ShapeForms = {"rect", "circle", "path", "polygon", "qarc"};
// Entries that exist to hold a shape.
const std::set<std::string_view> ShapeHolders = {"shape",        "keepout",      "via_keepout",
                                                 "wire_keepout", "bend_keepout", "plane",
                                                 "wire",         "outline",      "boundary"};

class Checker {
 public:
  explicit Checker(std::vector<std::string>* faults) : faults_(faults) {}

  void check(const Node& top) {
    if (top.head() != "PCB") fault(top.line, "the design file does not open with (PCB");
    walk(top, nullptr);
    for (const auto& [kind, names] : defined_) {
      for (const auto& [name, lines] : names) {
        if (lines.size() > 1) {
          fault(lines[1], kind + " " + name + " is defined " + std::to_string(lines.size()) +
                              " times (first at line " + std::to_string(lines[0]) + ")");
        }
      }
    }
    // Each use of an undefined name is a fault of its own, at the line of that use.
    for (const auto& [kind, name, line] : references_) {
      if (defined_[kind].count(name) == 0) {
        fault(line, kind + " " + name + " is referenced but not defined");
      }
    }
  }

 private:
  void fault(int line, const std::string& what) {
    faults_->push_back("line " + std::to_string(line) + ": " + what);
  }

  // The words of a list after its head.
  static std::vector<const Node*> words(const Node& list) {
    std::vector<const Node*> found;
    for (size_t i = 1; i < list.items.size(); ++i) {
      if (!list.items[i]->isList) found.push_back(list.items[i].get());
    }
    return found;
  }

  void refer(const std::string& kind, const Node* word) {
    if (word != nullptr) references_.push_back({kind, word->word, word->line});
  }

  // Visits the lists depth first. The parent decides what a word means: a via in wiring names its
  // padstack with the first word, a via in structure names one with each word.
  void walk(const Node& list, const Node* parent) {
    std::string head(list.head());
    std::string parentHead(parent != nullptr ? parent->head() : "");
    std::vector<const Node*> args = words(list);
    const Node* first = args.empty() ? nullptr : args[0];

    if (ShapeForms.count(head) != 0) checkShape(list, head, args);
    if (ShapeHolders.count(head) != 0) {
      bool holds = false;
      for (const auto& item : list.items) {
        // Only direct elements count: (wire (net GND)) is a fault, and a shape one list deeper
        // would not help.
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
      // In (via V1 V2 (spare V3)) words() skips the nested list, so V1 and V2 are referred to here
      // and V3 when walk() reaches the spare list.
      for (const Node* name : args) refer("padstack", name);
    } else if (head == "component" && parentHead == "placement") {
      if (first == nullptr) fault(list.line, "(component without an image");
      refer("image", first);
    }

    for (const auto& item : list.items) {
      if (item->isList) walk(*item, &list);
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
    // Starts after the layer name. The first word that is no number ends the check of this shape.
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
      // (path Top 10 0 0 100 0) has 5 numbers: the 4 after the width make 2 points. With 4 numbers
      // one coordinate would have no partner.
      sound = (numbers - 1) % 2 == 0;  // a width, then x and y pairs
    }
    if (!sound) {
      fault(list.line, "(" + form + " with " + std::to_string(numbers) + " numbers");
    }
  }

  std::vector<std::string>* faults_;
  std::map<std::string, std::map<std::string, std::vector<int>>> defined_;
  struct Reference {
    std::string kind;
    std::string name;
    int line;
  };
  std::vector<Reference> references_;
};

}  // namespace

// An empty result means that no fault was found. The faults are not sorted by line: those of the
// walk come before repeated and missing definitions.
std::vector<std::string> checkDesignFile(const std::string& text) {
  std::vector<std::string> faults;
  std::unique_ptr<Node> top = Parser(text, &faults).parse();
  // What does not parse is not read any further.
  if (top && faults.empty()) Checker(&faults).check(*top);
  return faults;
}
