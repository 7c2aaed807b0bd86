#include "routeback/insert.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "base/messages.h"
#include "base/platform.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/nets.h"
#include "design/styles.h"
#include "routeback/copper.h"
#include "routeback/units.h"
#include "writer/output.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The line end the board uses: that of its first line.
std::string lineEndOf(const std::string& board) {
  size_t end = board.find('\n');
  if (end != std::string::npos && end > 0 && board[end - 1] == '\r') return "\r\n";
  return "\n";
}

size_t lineStartOf(const std::string& board, size_t at) {
  size_t before = at == 0 ? std::string::npos : board.rfind('\n', at - 1);
  return before == std::string::npos ? 0 : before + 1;
}

std::string indentAt(const std::string& board, size_t lineStart) {
  size_t end = lineStart;
  while (end < board.size() && isBlank(board[end])) ++end;
  return board.substr(lineStart, end - lineStart);
}

// One more level of indentation below `indent`.
std::string deeper(const std::string& indent) {
  return indent + (indent.find('\t') != std::string::npos ? "\t" : "  ");
}

// How items are added to one group of the board.
struct GroupFormat {
  size_t at = 0;  // where the added text goes
  // The group's ")" stands alone on its line: the items go before that line,
  // each followed by a line end; otherwise just before the ")", each after a
  // line end.
  bool closingAlone = false;
  std::string indent;      // of the group's own line
  std::string itemIndent;  // of its items
};

// The format of the group at `place`; false when the place is not one of
// `board` (the file changed since it was read, or the place is not known).
bool formatOf(const std::string& board, GroupPlace place, GroupFormat* format) {
  if (place.keyword < 0 || place.end <= place.keyword ||
      static_cast<uint64_t>(place.end) >= board.size() ||
      board[static_cast<size_t>(place.end)] != ')') {
    return false;
  }
  const size_t end = static_cast<size_t>(place.end);
  const size_t closingLine = lineStartOf(board, end);
  format->closingAlone = true;
  for (size_t i = closingLine; i < end; ++i) format->closingAlone &= isBlank(board[i]);
  format->at = format->closingAlone ? closingLine : end;
  const size_t openingLine = lineStartOf(board, static_cast<size_t>(place.keyword));
  format->indent = indentAt(board, openingLine);
  // The items are indented as the first line after the group's own that
  // begins with an item.
  format->itemIndent = deeper(format->indent);
  size_t line = board.find('\n', static_cast<size_t>(place.keyword));
  for (; line != std::string::npos && line + 1 <= end; line = board.find('\n', line + 1)) {
    const std::string indent = indentAt(board, line + 1);
    const size_t first = line + 1 + indent.size();
    if (first < board.size() && board[first] == '(' && first < end) {
      format->itemIndent = indent;
      break;
    }
  }
  return true;
}

// Whole lines added to a group of a format, appended to one text.
class AddedLines {
 public:
  AddedLines(const GroupFormat& format, const std::string& lineEnd, std::string* text)
      : alone_(format.closingAlone), lineEnd_(lineEnd), text_(*text) {}
  // Begins a line indented by `indent`; the caller appends the rest of it
  // to the text given, then calls end().
  std::string& begin(const std::string& indent) {
    if (!alone_) text_ += lineEnd_;
    text_ += indent;
    return text_;
  }
  void end() {
    if (alone_) text_ += lineEnd_;
  }
  // A line of its own.
  void line(const std::string& indent, std::string_view text) {
    begin(indent) += text;
    end();
  }

 private:
  bool alone_;
  const std::string& lineEnd_;
  std::string& text_;
};

// A name as the board file writes it.
void appendQuoted(const char* name, std::string* out) {
  out->push_back('"');
  if (name != nullptr) out->append(name);
  out->push_back('"');
}

void appendPoint(int32_t x, int32_t y, const SessionLengths& lengths, std::string* out) {
  out->append("(pt ");
  lengths.appendText(x, out);
  out->push_back(' ');
  lengths.appendText(y, out);
  out->push_back(')');
}

void appendLineItem(const NewLine& line, const SessionLengths& lengths, std::string* out) {
  out->append("(line ");
  appendPoint(line.from.x, line.from.y, lengths, out);
  out->push_back(' ');
  appendPoint(line.to.x, line.to.y, lengths, out);
  out->append(" (width ");
  lengths.appendText(line.width, out);
  out->push_back(')');
  if (line.net != nullptr) {
    out->append(" (netNameRef ");
    appendQuoted(line.net->name, out);
    out->push_back(')');
  }
  out->push_back(')');
}

void appendViaItem(const NewVia& via, const SessionLengths& lengths, std::string* out) {
  // A pad style used as a via is named as a pad style, or the board would
  // not read back.
  out->append((via.style->flags & viaDef) != 0 ? "(via (viaStyleRef " : "(via (padStyleRef ");
  appendQuoted(via.style->name, out);
  out->append(") ");
  appendPoint(via.x, via.y, lengths, out);
  if (via.net != nullptr) {
    out->append(" (netNameRef ");
    appendQuoted(via.net->name, out);
    out->push_back(')');
  }
  out->push_back(')');
}

int placeNotFound(const char* group) {
  logPrintf("#\n# ERROR: the end of the board's %s cannot be found in the board file.\n", group);
  return 1;
}

int noPcbDesign() {
  logWrite("#\n# ERROR: the board has no pcbDesign section to add the new copper to.\n");
  return 1;
}

}  // namespace

int planInsertions(const CopperChanges& changes, const SessionLengths& lengths,
                   const std::string& board, std::vector<Insertion>* insertions) {
  const Design& d = design();
  const std::string lineEnd = lineEndOf(board);
  insertions->clear();

  // The new lines of each layer, taken in the order of the layer list.
  std::unordered_map<const Layer*, std::vector<uint32_t>> linesOf;
  for (size_t i = 0; i < changes.lines.size(); ++i) {
    linesOf[changes.lines[i].layer].push_back(static_cast<uint32_t>(i));
  }
  // A group the board lacks goes before the ")" of the last pcbDesign
  // section, indented as the section's items, its items one level deeper.
  GroupFormat pcbDesign;
  const bool pcbDesignKnown = formatOf(board, d.lastPcbDesign, &pcbDesign);
  const std::string& groupIndent = pcbDesign.itemIndent;
  const std::string groupItemIndent =
      groupIndent.size() > pcbDesign.indent.size() &&
              groupIndent.compare(0, pcbDesign.indent.size(), pcbDesign.indent) == 0
          ? groupIndent + groupIndent.substr(pcbDesign.indent.size())
          : deeper(groupIndent);
  std::string newGroups;
  AddedLines newGroupLines(pcbDesign, lineEnd, &newGroups);

  // The items of one kind: into the group at `place`, or into a new group
  // that `head` opens when the board has none. 1 when the place is not one
  // of the board file.
  auto addItems = [&](const GroupPlace* place, const std::string& head, size_t count,
                      const char* group, auto appendItem) {
    if (place == nullptr) {
      newGroupLines.line(groupIndent, head);
      for (size_t i = 0; i < count; ++i) {
        appendItem(i, &newGroupLines.begin(groupItemIndent));
        newGroupLines.end();
      }
      newGroupLines.line(groupIndent, ")");
      return 0;
    }
    GroupFormat format;
    if (!formatOf(board, *place, &format)) return placeNotFound(group);
    Insertion& insertion = insertions->emplace_back();
    insertion.at = static_cast<int64_t>(format.at);
    AddedLines lines(format, lineEnd, &insertion.text);
    for (size_t i = 0; i < count; ++i) {
      appendItem(i, &lines.begin(format.itemIndent));
      lines.end();
    }
    return 0;
  };

  for (const Layer* layer = d.layers; layer != nullptr; layer = layer->next) {
    auto numbers = linesOf.find(layer);
    if (numbers == linesOf.end()) continue;
    auto group = std::find_if(d.firstLayerContents.begin(), d.firstLayerContents.end(),
                              [&](const auto& entry) { return entry.first == layer->number; });
    const std::vector<uint32_t>& lines = numbers->second;
    if (addItems(group != d.firstLayerContents.end() ? &group->second : nullptr,
                 "(layerContents (layerNumRef " + std::to_string(layer->number) + ")", lines.size(),
                 "layerContents group", [&](size_t i, std::string* out) {
                   appendLineItem(changes.lines[lines[i]], lengths, out);
                 }) != 0) {
      return 1;
    }
  }
  if (!changes.vias.empty()) {
    const bool hasGroup = d.firstMultiLayer.end >= 0 || d.firstMultiLayer.keyword >= 0;
    if (addItems(hasGroup ? &d.firstMultiLayer : nullptr, "(multiLayer", changes.vias.size(),
                 "multiLayer group", [&](size_t i, std::string* out) {
                   appendViaItem(changes.vias[i], lengths, out);
                 }) != 0) {
      return 1;
    }
  }
  if (!newGroups.empty()) {
    if (d.lastPcbDesign.keyword < 0) return noPcbDesign();
    if (!pcbDesignKnown) return placeNotFound("pcbDesign section");
    insertions->push_back(Insertion{static_cast<int64_t>(pcbDesign.at), std::move(newGroups)});
  }
  std::stable_sort(insertions->begin(), insertions->end(),
                   [](const Insertion& a, const Insertion& b) { return a.at < b.at; });
  return 0;
}

int writeRoutedBoard(const std::string& board, const std::vector<Insertion>& insertions,
                     const char* outputName, const FileIdentity& input) {
  if (!openOutputFile(outputName, input)) {
    if (outputIsInput()) {
      // The name was pointed at the board while it was read.
      logWrite("#\n# ERROR: Input and output files have same names.\n");
      return 1;
    }
    return reportUnwritable(outputName);
  }
  const std::string_view bytes(board);
  size_t from = 0;
  for (const Insertion& insertion : insertions) {
    const size_t at = static_cast<size_t>(insertion.at);
    writeOutputBytes(bytes.substr(from, at - from));
    writeOutputBytes(insertion.text);
    from = at;
  }
  writeOutputBytes(bytes.substr(from));
  // An interruption leaves the routed board unfinished.
  if (interruptionSignal() != 0) {
    abandonOutputFile();
    return 1;
  }
  return finishOutputFile(outputName);
}
