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

// The added text for whole lines (their indentation included) in a group
// of that format.
std::string linesFor(const GroupFormat& format, const std::vector<std::string>& lines,
                     const std::string& lineEnd) {
  std::string text;
  for (const std::string& line : lines) {
    text += format.closingAlone ? line + lineEnd : lineEnd + line;
  }
  return text;
}

// A name as the board file writes it.
std::string quoted(const char* name) {
  return '"' + std::string(name != nullptr ? name : "") + '"';
}

std::string lineItem(const NewLine& line, const SessionLengths& lengths) {
  std::string text = "(line (pt " + lengths.text(line.from.x) + ' ' + lengths.text(line.from.y) +
                     ") (pt " + lengths.text(line.to.x) + ' ' + lengths.text(line.to.y) +
                     ") (width " + lengths.text(line.width) + ")";
  if (line.net != nullptr) text += " (netNameRef " + quoted(line.net->name) + ")";
  return text + ")";
}

std::string viaItem(const NewVia& via, const SessionLengths& lengths) {
  // A pad style used as a via is named as a pad style, or the board would
  // not read back.
  const bool viaStyle = (via.style->flags & viaDef) != 0;
  std::string text = std::string("(via (") + (viaStyle ? "viaStyleRef " : "padStyleRef ") +
                     quoted(via.style->name) + ") (pt " + lengths.text(via.x) + ' ' +
                     lengths.text(via.y) + ")";
  if (via.net != nullptr) text += " (netNameRef " + quoted(via.net->name) + ")";
  return text + ")";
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

  // The new lines of each layer, in the order of the layer list.
  std::unordered_map<const Layer*, std::vector<std::string>> itemsOf;
  for (const NewLine& line : changes.lines) itemsOf[line.layer].push_back(lineItem(line, lengths));
  std::vector<std::string> newGroups;
  GroupFormat pcbDesign;
  const bool pcbDesignKnown = formatOf(board, d.lastPcbDesign, &pcbDesign);
  // A group the board lacks is indented as the section's items, its items
  // one level deeper.
  const std::string groupIndent = pcbDesign.itemIndent;
  const std::string groupItemIndent =
      groupIndent.size() > pcbDesign.indent.size() &&
              groupIndent.compare(0, pcbDesign.indent.size(), pcbDesign.indent) == 0
          ? groupIndent + groupIndent.substr(pcbDesign.indent.size())
          : deeper(groupIndent);
  auto addGroup = [&](const std::string& head, const std::vector<std::string>& items) {
    newGroups.push_back(groupIndent + head);
    for (const std::string& item : items) newGroups.push_back(groupItemIndent + item);
    newGroups.push_back(groupIndent + ")");
  };
  auto addToGroup = [&](GroupPlace place, const std::vector<std::string>& items,
                        const char* group) {
    GroupFormat format;
    if (!formatOf(board, place, &format)) return placeNotFound(group);
    std::vector<std::string> lines;
    for (const std::string& item : items) lines.push_back(format.itemIndent + item);
    insertions->push_back(
        Insertion{static_cast<int64_t>(format.at), linesFor(format, lines, lineEnd)});
    return 0;
  };

  for (const Layer* layer = d.layers; layer != nullptr; layer = layer->next) {
    auto items = itemsOf.find(layer);
    if (items == itemsOf.end()) continue;
    auto group = std::find_if(d.firstLayerContents.begin(), d.firstLayerContents.end(),
                              [&](const auto& entry) { return entry.first == layer->number; });
    if (group == d.firstLayerContents.end()) {
      addGroup("(layerContents (layerNumRef " + std::to_string(layer->number) + ")", items->second);
    } else if (addToGroup(group->second, items->second, "layerContents group") != 0) {
      return 1;
    }
  }
  if (!changes.vias.empty()) {
    std::vector<std::string> items;
    for (const NewVia& via : changes.vias) items.push_back(viaItem(via, lengths));
    if (d.firstMultiLayer.end < 0 && d.firstMultiLayer.keyword < 0) {
      addGroup("(multiLayer", items);
    } else if (addToGroup(d.firstMultiLayer, items, "multiLayer group") != 0) {
      return 1;
    }
  }
  if (!newGroups.empty()) {
    if (d.lastPcbDesign.keyword < 0) return noPcbDesign();
    if (!pcbDesignKnown) return placeNotFound("pcbDesign section");
    insertions->push_back(
        Insertion{static_cast<int64_t>(pcbDesign.at), linesFor(pcbDesign, newGroups, lineEnd)});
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
    outWrite(bytes.substr(from, at - from));
    outWrite(insertion.text);
    from = at;
  }
  outWrite(bytes.substr(from));
  // An interruption leaves the routed board unfinished.
  if (interruptionSignal() != 0) {
    abandonOutputFile();
    return 1;
  }
  return finishOutputFile(outputName);
}
