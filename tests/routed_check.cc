/*
 * Checks that a routed board is the original board's text with nothing but wire and via items
 * inserted. The two texts are walked line by line in step; recognised insertions go into one
 * string and the rest rebuilds the board. The rebuilt text must then equal the board byte for
 * byte, and the insertions must balance their parentheses. Findings are gathered as messages, so
 * an empty list means the board passed.
 */
#include "routed_check.h"

#include <regex>
#include <string_view>

namespace {

// The lines of a text, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line end is kept as it is, so joining the lines gives back the exact
    // text: "a\nb" becomes "a\n" and "b".
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// Judged by the first line alone; a text without any line end counts as using "\n".
std::string lineEndOf(const std::string& board) {
  size_t end = board.find('\n');
  return end != std::string::npos && end > 0 && board[end - 1] == '\r' ? "\r\n" : "\n";
}

// A number as the added items write it: no exponent, no trailing zeros, no
// "-0".
const std::string Number = "(?:-?[1-9][0-9]*(?:\\.[0-9]*[1-9])?|-?0\\.[0-9]*[1-9]|0)";
const std::string Name = "\"[^\"]*\"";
const std::regex AddedItem("[ \\t]*(?:\\(line \\(pt " + Number + " " + Number + "\\) \\(pt " +
                           Number + " " + Number + "\\) \\(width " + Number +
                           "\\)(?: \\(netNameRef " + Name + "\\))?\\)" +
                           "|\\(via \\((?:viaStyleRef|padStyleRef) " + Name + "\\) \\(pt " +
                           Number + " " + Number + "\\)(?: \\(netNameRef " + Name + "\\))?\\))");
// These lines open or close a group around items and don't balance one by one, which is why the
// added text is checked for balance as a whole.
const std::regex AddedGroupLine(
    "[ \\t]*(?:\\(layerContents \\(layerNumRef -?[0-9]+\\)|\\(multiLayer|\\))");

bool isAdded(std::string_view line, bool groupLines) {
  const std::string text(line);
  return std::regex_match(text, AddedItem) ||
         (groupLines && std::regex_match(text, AddedGroupLine));
}

// The depth of parentheses outside quoted names at the end of `text`, or -1
// when a ")" closes nothing.
long depthAtEnd(const std::string& text) {
  long depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Skips the escaped character, so a \" does not end the name.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth < 0) {
      return -1;
    }
  }
  return depth;
}

}  // namespace

std::string withoutAddedItems(const std::string& board, const std::string& routed,
                              std::string* added, std::vector<std::string>* faults) {
  const std::vector<std::string> want = linesOf(board);
  const std::vector<std::string> have = linesOf(routed);
  const std::string lineEnd = lineEndOf(board);
  // Strips the board's line end and fails if the line ends otherwise, so an added line must use
  // the board's own line ending. The view points into `line`.
  auto body = [&](const std::string& line, std::string_view* text) {
    if (line.size() < lineEnd.size() ||
        line.compare(line.size() - lineEnd.size(), lineEnd.size(), lineEnd) != 0) {
      return false;
    }
    *text = std::string_view(line).substr(0, line.size() - lineEnd.size());
    return true;
  };
  std::string kept;
  size_t j = 0;
  for (size_t i = 0; i < have.size(); ++i) {
    const std::string& line = have[i];
    // `j` is the next board line still expected. The board is tried before the added items, so a
    // lone ")" that fits both is credited to the board.
    if (j < want.size() && line == want[j]) {
      kept += want[j++];
      continue;
    }
    std::string_view text;
    if (body(line, &text) && isAdded(text, true)) {
      *added += line;
      continue;
    }
    // Items added just before a ")" that does not stand alone on its line:
    // the board's line is cut there, the items follow on lines of their own,
    // and the rest of the board's line follows the last one.
    if (body(line, &text) && j < want.size() && want[j].size() > text.size() &&
        want[j].compare(0, text.size(), text) == 0 && want[j][text.size()] == ')') {
      // `rest` includes the line end. If the board's "(net (x))" is cut after "(net (x)", it is
      // ")" plus the line end, and the last added item must end with it.
      const std::string rest = want[j].substr(text.size());
      size_t k = i + 1;
      for (; k < have.size(); ++k) {
        const std::string& item = have[k];
        if (item.size() > rest.size() &&
            item.compare(item.size() - rest.size(), rest.size(), rest) == 0 &&
            isAdded(std::string_view(item).substr(0, item.size() - rest.size()), false)) {
          break;
        }
        std::string_view itemText;
        if (!body(item, &itemText) || !isAdded(itemText, false)) {
          // Marks the attempt as failed, so the line is reported below.
          k = have.size();
          break;
        }
      }
      if (k < have.size()) {
        for (size_t m = i + 1; m < k; ++m) *added += have[m];
        *added += have[k].substr(0, have[k].size() - rest.size());
        // The board's line is restored whole, and the loop resumes after the last item.
        kept += want[j++];
        i = k;
        continue;
      }
    }
    // `j` stays put, so the board's line is still expected next.
    faults->push_back("line " + std::to_string(i + 1) +
                      " is neither the board's nor an added item");
    kept += line;
  }
  return kept;
}

// Line faults come before the byte comparison, so the first message names the earliest offending
// line when there is one.
std::vector<std::string> checkRoutedBoard(const std::string& board, const std::string& routed) {
  std::vector<std::string> faults;
  std::string added;
  const std::string restored = withoutAddedItems(board, routed, &added, &faults);
  if (restored != board) {
    size_t at = 0;
    while (at < restored.size() && at < board.size() && restored[at] == board[at]) ++at;
    faults.push_back("without its added items it differs from the board from byte " +
                     std::to_string(at) + " on");
  }
  // The board's own parentheses are the board's business.
  if (depthAtEnd(added) != 0) faults.push_back("the added items do not balance their parentheses");
  return faults;
}
