#include "writer/names.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/patterns.h"
#include "design/styles.h"
#include "writer/output.h"

namespace {

// What a byte of a name asks of the design file's text.
enum : uint8_t {
  Replaced = 1,  // a control byte or a double quote: another byte is written
  Quoted = 2,    // the name needs the double quotes around it
  Dash = 4,      // "-": quoted in a component name
};

constexpr std::array<uint8_t, 256> makeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 0x20; ++c) classes[c] = Replaced;
  classes[0x7F] = Replaced;
  for (int c = 0x80; c < 0x100; ++c) classes[c] = Quoted;
  classes['('] = Quoted;
  classes[')'] = Quoted;
  classes[' '] = Quoted;
  classes['\''] = Quoted;
  classes['"'] = Replaced | Quoted;  // written as an apostrophe
  classes['-'] = Dash;
  return classes;
}
constexpr std::array<uint8_t, 256> ByteClasses = makeByteClasses();

uint8_t classesOf(std::string_view name) {
  uint8_t seen = 0;
  for (char c : name) seen |= ByteClasses[static_cast<unsigned char>(c)];
  return seen;
}

bool needsQuotes(std::string_view name, uint8_t seen, NameKind kind) {
  return kind == NameKind::Listed || name.empty() || (seen & Quoted) != 0 ||
         (kind == NameKind::Component && (seen & Dash) != 0);
}

void appendName(std::string* text, std::string_view name, uint8_t seen, NameKind kind) {
  const bool quotes = needsQuotes(name, seen, kind);
  if (quotes) *text += '"';
  if ((seen & Replaced) == 0) {
    *text += name;
  } else {
    for (char c : name) {
      const uint8_t byte = ByteClasses[static_cast<unsigned char>(c)];
      if ((byte & Replaced) == 0) {
        *text += c;
      } else {
        *text += c == '"' ? '\'' : '_';
      }
    }
  }
  if (quotes) *text += '"';
}

}  // namespace

struct WriterContext::State {
  explicit State(bool telling) : tells(telling) {}
  const bool tells;

  // The changed names the log has told. Only names that are changed come
  // here, so a lock costs nothing on the common way.
  std::mutex toldMutex;
  std::unordered_set<std::string> told;

  // The written padstack names, given when first asked for.
  std::mutex padstackMutex;
  std::unique_ptr<PadstackNames> padstacks;
  std::unordered_set<const PadStyle*> renamedTold;
};

WriterContext::WriterContext(Telling telling) : state_(std::make_unique<State>(telling == Tells)) {}
WriterContext::~WriterContext() = default;

namespace {

void tellChanged(DesignText& out, std::string_view name, const std::string& text) {
  WriterContext::State& state = out.context().state();
  if (!state.tells) return;
  std::lock_guard<std::mutex> lock(state.toldMutex);
  if (!state.told.emplace(name).second) return;
  logPrintf(
      "# WARNING: the name \"%s\" is written as %s in the design file (control characters "
      "become _, double quotes ').\n",
      visibleText(name).c_str(), text.c_str());
}

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Calls `word` for every word of `text`, split at white space.
template <typename Word>
void forEachWord(std::string_view text, Word&& word) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !isWhiteSpace(text[end])) ++end;
    if (end > i) word(text.substr(i, end - i));
    i = end;
  }
}

// Where a pin word COMPONENT-PIN of an attribute text is cut: at the first
// "-" after which the first part names a component instance with that pin,
// else one naming a component instance, else the first "-"; npos without.
size_t pinWordCut(std::string_view word) {
  const size_t first = word.find('-');
  if (first == std::string_view::npos) return first;
  size_t withInstance = std::string_view::npos;
  for (size_t cut = first; cut != std::string_view::npos; cut = word.find('-', cut + 1)) {
    const std::string component(word.substr(0, cut));
    const CompInst* inst = findCompInst(component.c_str());
    if (inst == nullptr) continue;
    const std::string pin(word.substr(cut + 1));
    int16_t padNum = 0;
    if (inst->compDef != nullptr && findPadNumberOfPin(inst->compDef, pin.c_str(), &padNum)) {
      return cut;
    }
    if (withInstance == std::string_view::npos) withInstance = cut;
  }
  return withInstance != std::string_view::npos ? withInstance : first;
}

}  // namespace

std::string designName(std::string_view name, NameKind kind) {
  std::string text;
  text.reserve(name.size() + 2);
  appendName(&text, name, classesOf(name), kind);
  return text;
}

std::string designPinReference(std::string_view component, std::string_view pin) {
  std::string text = designName(component, NameKind::Component);
  text += '-';
  appendName(&text, pin, classesOf(pin), NameKind::Plain);
  return text;
}

bool nameIsChanged(std::string_view name) { return (classesOf(name) & Replaced) != 0; }

std::string quoteName(DesignText& out, std::string_view name, NameKind kind) {
  const uint8_t seen = classesOf(name);
  std::string text;
  text.reserve(name.size() + 2);
  appendName(&text, name, seen, kind);
  if ((seen & Replaced) != 0) tellChanged(out, name, text);
  return text;
}

std::string quotePinReference(DesignText& out, std::string_view component, std::string_view pin) {
  std::string text = quoteName(out, component, NameKind::Component);
  text += '-';
  text += quoteName(out, pin, NameKind::Plain);
  return text;
}

std::string quoteWords(DesignText& out, std::string_view text) {
  std::string words;
  forEachWord(text, [&](std::string_view word) {
    if (!words.empty()) words += ' ';
    words += quoteName(out, word);
  });
  return words;
}

std::string quotePinWords(DesignText& out, std::string_view text) {
  std::string words;
  forEachWord(text, [&](std::string_view word) {
    if (!words.empty()) words += ' ';
    const size_t cut = pinWordCut(word);
    if (cut == std::string_view::npos) {
      words += quoteName(out, word, NameKind::Component);
    } else {
      words += quotePinReference(out, word.substr(0, cut), word.substr(cut + 1));
    }
  });
  return words;
}

void writeQuotedName(DesignText& out, const char* name) {
  if (name == nullptr) return;
  const std::string_view text(name);
  // The common name needs neither quotes nor replacements: written as it is.
  if (!text.empty() && classesOf(text) == 0) {
    out.write(text);
    return;
  }
  out.write(quoteName(out, text));
}

namespace {

std::string renamedLine(const PadStyle* style, int count, int definition, const std::string& name) {
  const std::string shown = visibleText(style->name != nullptr ? style->name : "");
  if (count == 2) {
    return "# WARNING: style " + shown + " is defined twice; the second is written as " +
           visibleText(name) + ".\n";
  }
  return "# WARNING: style " + shown + " is defined " + std::to_string(count) +
         " times; definition " + std::to_string(definition) + " is written as " +
         visibleText(name) + ".\n";
}

}  // namespace

// Every used style, in the input's order: the first of a name keeps it, a
// later one takes the next suffix that no padstack of the design file has.
// Names are told apart as the design file writes them (after the name
// rule).
PadstackNames::PadstackNames() {
  std::vector<const PadStyle*> styles;
  for (const PadStyle* style = design().padStyles; style != nullptr; style = style->next) {
    if ((style->flags & used) != 0) styles.push_back(style);
  }
  std::vector<std::string> bases;
  bases.reserve(styles.size());
  std::unordered_map<std::string, int> defined;  // by written text: how many styles
  for (auto style = styles.rbegin(); style != styles.rend(); ++style) {
    bases.push_back(padstackName(*style));
    ++defined[designName(bases.back())];
  }
  std::unordered_set<std::string> taken;
  for (const auto& entry : defined) taken.insert(entry.first);
  std::unordered_map<std::string, int> seen;
  for (size_t i = 0; i < bases.size(); ++i) {
    const PadStyle* style = styles[styles.size() - 1 - i];
    const std::string key = designName(bases[i]);
    const int definition = ++seen[key];
    if (definition == 1) {
      names_.emplace(style, bases[i]);
      continue;
    }
    std::string name;
    for (long suffix = 2;; ++suffix) {
      name = bases[i] + "_" + std::to_string(suffix);
      if (taken.insert(designName(name)).second) break;
    }
    renamed_.push_back(Renamed{style, renamedLine(style, defined[key], definition, name)});
    names_.emplace(style, std::move(name));
  }
}

std::string PadstackNames::of(const PadStyle* style) const {
  if (style == nullptr || style->name == nullptr) return {};
  auto found = names_.find(style);
  return found != names_.end() ? found->second : padstackName(style);
}

bool PadstackNames::lacks(const PadStyle* style) const {
  return style != nullptr && (style->flags & used) != 0 && names_.count(style) == 0;
}

std::string writtenPadstackName(const PadStyle* style) { return PadstackNames().of(style); }

namespace {

// The names of the writing of `out`, given now when they were not yet, or
// given again when a style was marked used since (a test builds its design
// as it goes); each renamed style is told once. REQUIRES: the padstack
// mutex is held.
const PadstackNames& givenNames(WriterContext::State& state, const PadStyle* wanted) {
  if (state.padstacks == nullptr || state.padstacks->lacks(wanted)) {
    state.padstacks = std::make_unique<PadstackNames>();
    for (const PadstackNames::Renamed& renamed : state.padstacks->renamed()) {
      if (state.tells && state.renamedTold.insert(renamed.style).second) logWrite(renamed.line);
    }
  }
  return *state.padstacks;
}

}  // namespace

std::string writtenPadstackName(DesignText& out, const PadStyle* style) {
  if (style == nullptr || style->name == nullptr) return {};
  WriterContext::State& state = out.context().state();
  std::lock_guard<std::mutex> lock(state.padstackMutex);
  return givenNames(state, style).of(style);
}

void namePadstacks(DesignText& out) {
  WriterContext::State& state = out.context().state();
  std::lock_guard<std::mutex> lock(state.padstackMutex);
  state.padstacks.reset();
  givenNames(state, nullptr);
}

std::string_view quotedPadstackName(DesignText& out, const PadStyle* style) {
  if (style == nullptr) return {};
  return out.remembered(style, [&] { return quoteName(out, writtenPadstackName(out, style)); });
}

std::string_view quotedLayerName(DesignText& out, const Layer* layer) {
  if (layer == nullptr) return {};
  return out.remembered(layer, [&] { return quoteName(out, orEmpty(layer->name)); });
}
