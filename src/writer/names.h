// Names as the design file carries them.
//
// The design file's parser section declares the double quote as the quote
// character, and no text within quotes can hold one. So a name is written
// by one rule, the same in every section:
//   - every control byte (below 0x20, and 0x7F: tabs, line ends) becomes
//     "_" and every double quote "'", since neither can stand in a name;
//   - the result is enclosed in double quotes when it is empty or holds a
//     parenthesis, a blank, an apostrophe or a byte above 0x7F, and, for a
//     component name, when it holds "-", which joins a pin reference.
// Blanks and apostrophes stay as they are inside the quotes.
#ifndef ORVEX_WRITER_NAMES_H_
#define ORVEX_WRITER_NAMES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "writer/text.h"

struct Layer;
struct PadStyle;

enum class NameKind : uint8_t {
  // Layers, nets, classes, padstacks, images, image pins, the input name and
  // the pin part of a pin reference.
  Plain,
  // Component names, in place entries and as the first part of a pin
  // reference: "-" needs quotes too.
  Component,
  // The names of the structure's via and spare lists, read there as
  // keywords or numbers unless they are quoted: always in quotes.
  Listed,
};

// The text the design file carries for `name` of that kind (the rule
// above). Pure: no log line, no state, safe on any thread; another program
// can map a name of the design file back by making this text from each
// name of the design.
std::string designName(std::string_view name, NameKind kind = NameKind::Plain);
// The text of a pin reference COMPONENT-PIN: each part by its own rule,
// designName(component, Component) + "-" + designName(pin, Plain), so a part
// is quoted only when it needs it: R2-"(2)", "R(2)"-2, "U-1"-2.
std::string designPinReference(std::string_view component, std::string_view pin);
// True when designName writes other bytes than the name's own (a control
// byte or a double quote replaced), quotes aside.
bool nameIsChanged(std::string_view name);

// What one writing of a design file knows of its names: the written
// padstack name of every used style, and the names the log has told as
// changed. writeDesignFile makes one for the file it writes (a test makes
// its own), and every DesignText of that writing refers to it, so that a
// new design file starts afresh whatever records the design holds. The
// functions below may be called on several threads at once for one
// context: each thread with a text of its own.
class WriterContext {
 public:
  enum Telling {
    Tells,   // the log says what the writing changes (a design file's)
    Silent,  // nothing is told: texts made to compare them with others,
             // outside a design file (the way back)
  };
  explicit WriterContext(Telling telling = Tells);
  ~WriterContext();
  WriterContext(const WriterContext&) = delete;
  WriterContext& operator=(const WriterContext&) = delete;

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// designName for the writer: the first time in a writing (the text's
// WriterContext) that a name is changed (nameIsChanged), the log says so,
// once per name:
//   # WARNING: the name "A\tB" is written as A_B in the design file
//   (control characters become _, double quotes ').
// (one line; the name shown with its control bytes as \t, \n, \r, \xHH).
std::string quoteName(DesignText& out, std::string_view name, NameKind kind = NameKind::Plain);
// The same for a pin reference (designPinReference).
std::string quotePinReference(DesignText& out, std::string_view component, std::string_view pin);

// The words of an attribute text copied into a rule line (layer names,
// keywords), split at white space, each through quoteName and joined by one
// blank, so that no text can unbalance the file.
std::string quoteWords(DesignText& out, std::string_view text);
// The same for a text of pin references (COMPONENT-PIN words): each word is
// cut at the "-" after which its first part names a component instance
// (preferring one that has such a pin), else at its first "-", and written
// as quotePinReference; a word without "-" is a component name.
std::string quotePinWords(DesignText& out, std::string_view text);

// Writes quoteName(name) into `out`, an absent name being empty, without
// building a string for a name written as it is: wires and vias write
// their net names this way. (Remembering the text per net costs more than
// making it again, since wires name their nets in no order and the lookup
// misses the cache.)
void writeQuotedName(DesignText& out, const char* name);

// The written padstack names of the used styles of the design as it stands
// (design()), given all at once: a style's padstackName, unless a style
// written earlier in the input's order (a used style, one whose padstack is
// written) has a padstack of that name (as the design file writes it); then
// the name with the next free suffix "_N", N from 2. Pure: it tells nothing
// and keeps nothing beyond itself, so another program can map the names of
// a design file back.
class PadstackNames {
 public:
  PadstackNames();
  // The written name of `style`; padstackName for a style that is not used
  // (or was marked used after the names were given); empty for null.
  std::string of(const PadStyle* style) const;
  // True when the names were given while `style`, marked used now, was not.
  bool lacks(const PadStyle* style) const;
  // The log lines about the renamed styles, in the input's order:
  //   # WARNING: style NAME is defined twice; the second is written as NAME_2.
  // (for a third or later one: "is defined N times; definition K is written
  // as NAME_M.").
  struct Renamed {
    const PadStyle* style;
    std::string line;
  };
  const std::vector<Renamed>& renamed() const { return renamed_; }

 private:
  std::unordered_map<const PadStyle*, std::string> names_;
  std::vector<Renamed> renamed_;
};

// PadstackNames().of(style): for one style. It gives the names of every
// style to find this one's: to map many, make one PadstackNames.
std::string writtenPadstackName(const PadStyle* style);
// The written name of the style's padstack in the writing of `out`: the
// names are given once per writing, when first asked for, and each renamed
// style is told in the log once.
std::string writtenPadstackName(DesignText& out, const PadStyle* style);
// Gives every padstack its name now, so that the log lines about renamed
// styles stand where the design file begins.
void namePadstacks(DesignText& out);

// quoteName of the padstack's written name (writtenPadstackName) and of a
// layer's name (an absent name being the empty name); empty for no record.
// Each text is made once per record for `out` (DesignText::remembered) and
// stays valid while `out` lives. The wiring threads call these, each for a
// text of its own; the padstack names and the told names of the writing
// are shared under a lock.
std::string_view quotedPadstackName(DesignText& out, const PadStyle* style);
std::string_view quotedLayerName(DesignText& out, const Layer* layer);

#endif  // ORVEX_WRITER_NAMES_H_
