#include "tokens/sources.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "base/messages.h"
#include "base/platform.h"
#include "tokens/split.h"

namespace {

// Files are read in large blocks; the byte view is handed out from the block.
constexpr size_t FileBlockSize = 1 << 20;

bool hasSource(const TokenReader& r) { return r.source.file != nullptr || r.source.hasText; }

void closeSource(CharSource& source) {
  if (source.file != nullptr) std::fclose(source.file);
  source = CharSource{};
}

// Refills the file block; false at the end of the file, and on a read
// error, which fails the source (readError). A UTF-8 byte order mark at the
// start of the file is passed over.
bool refill(CharSource& s) {
  if (s.fileEnded) return false;
  s.blockStart += s.fileLen;
  s.filePos = 0;
  errno = 0;
  // An interruption ends the reading at the next block, as a failed read.
  s.fileLen =
      interruptionSignal() != 0 ? 0 : std::fread(s.fileBuffer.get(), 1, s.fileBufferSize, s.file);
  if (interruptionSignal() != 0) {
    errno = EINTR;
    s.fileLen = 0;
    s.readError = EINTR;
  } else if (s.fileLen < s.fileBufferSize && std::ferror(s.file)) {
    // What came with the failed read is not handed out: the input is cut.
    s.readError = errno != 0 ? errno : EIO;
    s.fileLen = 0;
  }
  s.fileBuffer[s.fileLen] = '\0';
  if (s.fileLen == 0) {
    s.fileEnded = true;
    return false;
  }
  if (!s.fileStarted) {
    s.fileStarted = true;
    if (s.fileLen >= 3 && std::memcmp(s.fileBuffer.get(), "\xEF\xBB\xBF", 3) == 0) {
      s.filePos = 3;
      if (s.filePos == s.fileLen) return refill(s);
    }
  }
  return true;
}

int rawByte(CharSource& s) {
  if (s.file != nullptr) {
    if (s.filePos == s.fileLen && !refill(s)) return -1;
    return static_cast<unsigned char>(s.fileBuffer[s.filePos++]);
  }
  if (s.hasText) {
    if (s.textPos >= s.text.size()) return -1;  // stays on the end mark
    return static_cast<unsigned char>(s.text[s.textPos++]);
  }
  return -1;
}

// The next byte without consuming it, or -1.
int peekByte(CharSource& s) {
  if (s.file != nullptr) {
    if (s.filePos == s.fileLen && !refill(s)) return -1;
    return static_cast<unsigned char>(s.fileBuffer[s.filePos]);
  }
  if (s.hasText) {
    if (s.textPos >= s.text.size()) return -1;
    return static_cast<unsigned char>(s.text[s.textPos]);
  }
  return -1;
}

// Appends one character to the line; false when the line has reached the
// longest line the reader holds, and then the reader gives no further line.
// A shortage of memory goes up to the run sequence.
bool appendToLine(TokenReader& r, char c) {
  if (r.lineText.size() >= MaxLineLength) {
    noteLastingFailure("a line longer than %zu characters cannot be held", MaxLineLength);
    logMessage(MessageCode::MemoryShortage, nullptr, nullptr, static_cast<long>(MaxLineLength));
    r.outOfMemory = true;
    r.table.count = 0;
    r.table.splitFrom = -1;
    return false;
  }
  r.lineText.push_back(c);
  return true;
}

// The bytes that end a plain run of a line: the line end, a carriage return,
// the backslash of a continuation and the NUL byte.
constexpr std::array<bool, 256> needsLook = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {'\n', '\r', '\\', '\0'}) table[c] = true;
  return table;
}();

// Appends the bytes up to the next backslash, line feed, carriage return or
// NUL byte (or the end of what is buffered, or the longest line) in one step;
// those bytes need no look of their own.
void appendPlainRun(TokenReader& r) {
  CharSource& s = r.source;
  const char* begin = nullptr;
  const char* end = nullptr;
  if (s.file != nullptr) {
    begin = s.fileBuffer.get() + s.filePos;
    end = s.fileBuffer.get() + s.fileLen;
  } else if (s.hasText && s.textPos < s.text.size()) {
    begin = s.text.data() + s.textPos;
    end = s.text.data() + s.text.size();
  }
  if (begin == end) return;
  // Only what still fits the longest line is taken; the byte after it goes
  // through appendToLine, which reports the line that is too long.
  size_t room = MaxLineLength - std::min(r.lineText.size(), MaxLineLength);
  if (static_cast<size_t>(end - begin) > room) end = begin + room;
  // One pass up to the first byte that needs a look: every byte is looked at
  // once, however many carriage returns or backslashes a line holds (a
  // search for each kind of byte would pass over the same bytes again after
  // every one of them).
  const char* stop = begin;
  while (stop != end && !needsLook[static_cast<unsigned char>(*stop)]) ++stop;
  size_t count = static_cast<size_t>(stop - begin);
  if (count == 0) return;
  r.lineText.append(begin, count);
  if (s.file != nullptr) {
    s.filePos += count;
  } else {
    s.textPos += count;
  }
}

void installDefaults(const char* separators) {
  setReaderSettings(0, 0, 0, '\'', '#', separators, nullptr);
}

// Splits the line in the line text into the token table; a line whose
// tokens cannot be held fails the source.
void splitCurrentLine(TokenReader& r) {
  r.line = r.lineText;
  r.cursor = 0;
  r.hasLine = true;
  if (splitLine(r.settings, r.tables, r.line, &r.table) != 0) r.outOfMemory = true;
}

}  // namespace

bool splitRestOfLine() {
  TokenReader& r = tokenReader();
  if (r.table.splitFrom < 0) return false;
  // A few tokens of the window before stay, so that a token can be unread
  // across the seam.
  constexpr int32_t Kept = 4;
  const int32_t keep = std::min(r.table.count, Kept);
  if (splitLine(r.settings, r.tables, r.line, &r.table, r.table.splitFrom, keep) != 0) {
    r.outOfMemory = true;
  }
  r.cursor = keep + 1;
  return true;
}

namespace {

SourceFrame* takeFrame(TokenReader& r) {
  if (r.freeFrames != nullptr) {
    SourceFrame* frame = r.freeFrames;
    r.freeFrames = frame->below;
    frame->below = nullptr;
    return frame;
  }
  return new SourceFrame();
}

void deleteFrames(SourceFrame* frame) {
  while (frame != nullptr) {
    SourceFrame* below = frame->below;
    closeSource(frame->source);
    delete frame;
    frame = below;
  }
}

}  // namespace

TokenReader tokenReaderState;

void resetTokenReader() {
  TokenReader& r = tokenReader();
  closeSource(r.source);
  deleteFrames(r.stack);
  deleteFrames(r.freeFrames);
  r = TokenReader{};
}

void refreshSettingsTables() {
  TokenReader& r = tokenReader();
  deriveSplitTables(r.settings, &r.tables);
}

void splitText(std::string_view text) {
  TokenReader& r = tokenReader();
  r.lineText.assign(text);
  r.lineOffset = -1;
  r.lineJoins.clear();
  splitCurrentLine(r);
}

int pushFileSource(const char* path) {
  int error = 0;
  FILE* file = openFileForReading(path, &error);
  if (file == nullptr) {
    logMessage(MessageCode::CannotOpenFile, path != nullptr ? path : "", errorText(error));
    // The caller may name the reason too.
    errno = error;
    return 1;
  }
  pushOpenedFile(path, file);
  return 0;
}

void pushOpenedFile(const char* name, FILE* file) {
  // The file is closed with the source, also when memory runs short here.
  struct Closer {
    FILE* file;
    ~Closer() {
      if (file != nullptr) std::fclose(file);
    }
  } closer{file};
  pushSource(name, file, nullptr, "# ();");
  closer.file = nullptr;
  setReaderSettings(0, 1, 1, '\'', '#', "# ();\"", nullptr);
}

int pushSource(const char* name, FILE* file, const char* text, const char* separators) {
  TokenReader& r = tokenReader();
  // Everything that can run out of memory is prepared before the reader
  // changes; a frame taken for it goes back to the free frames if that fails.
  struct FrameGuard {
    TokenReader& r;
    SourceFrame* frame = nullptr;
    ~FrameGuard() {
      if (frame == nullptr) return;
      frame->below = r.freeFrames;
      r.freeFrames = frame;
    }
  } guard{r};
  CharSource next;
  std::string nextName;
  std::string nextSeparators;
  if (file != nullptr) {
    next.file = file;
    // One byte more for the mark behind the bytes read.
    next.fileBuffer = std::make_unique_for_overwrite<char[]>(FileBlockSize + 1);
    next.fileBufferSize = FileBlockSize;
  } else {
    next.hasText = true;
    if (text != nullptr) next.text = text;
  }
  if (name != nullptr) nextName = name;
  if (separators != nullptr) nextSeparators = separators;
  if (hasSource(r)) {
    guard.frame = takeFrame(r);
    SourceFrame* frame = guard.frame;
    frame->hasRest = r.hasLine;
    frame->rest.clear();
    if (r.hasLine && r.cursor < r.table.count) {
      frame->rest.assign(r.line,
                         static_cast<size_t>(r.table.resumeAt[static_cast<size_t>(r.cursor + 1)]));
    } else if (r.hasLine && r.table.splitFrom >= 0) {
      frame->rest.assign(r.line, static_cast<size_t>(r.table.splitFrom));
    }
    frame->sourceName = r.sourceName;
    frame->settings = r.settings;
  }
  SourceFrame* frame = guard.frame;
  guard.frame = nullptr;

  if (frame != nullptr) {
    frame->source = std::move(r.source);
    frame->lineNumber = r.lineNumber;
    frame->below = r.stack;
    r.stack = frame;
  }
  r.source = std::move(next);
  r.sourceName = std::move(nextName);
  r.settings.separators = std::move(nextSeparators);
  refreshSettingsTables();
  r.table.count = 0;
  r.table.splitFrom = -1;
  r.cursor = 0;
  r.lineNumber = 0;
  r.outOfMemory = false;
  r.badByte = false;
  return 0;
}

int popSource() {
  TokenReader& r = tokenReader();
  if (!hasSource(r)) return 1;
  // The line stays readable when it lay in the block that goes now.
  if (r.line.data() != r.lineText.data()) {
    r.lineText.assign(r.line);
    r.line = r.lineText;
  }
  closeSource(r.source);
  r.table.count = 0;
  r.table.splitFrom = -1;
  r.cursor = 0;
  r.outOfMemory = false;
  r.badByte = false;
  if (r.stack == nullptr) {
    r.sourceName.clear();
    installDefaults("# ();");
    return -1;
  }
  SourceFrame* frame = r.stack;
  r.stack = frame->below;
  r.source = std::move(frame->source);
  frame->source = CharSource{};
  r.sourceName.swap(frame->sourceName);
  r.settings = std::move(frame->settings);
  refreshSettingsTables();
  r.lineNumber = frame->lineNumber;
  // Reading goes on with the first token that had not been handed out.
  splitText(frame->rest);
  frame->rest.clear();
  frame->sourceName.clear();
  frame->below = r.freeFrames;
  r.freeFrames = frame;
  return 0;
}

void setReaderSettings(int32_t statementMode, int32_t blanksSplitQuoted, int32_t keepQuotes,
                       char quoteChar, char commentChar, const char* separators,
                       const char* const* operators) {
  TokenReader& r = tokenReader();
  ReaderSettings& s = r.settings;
  s.statementMode = statementMode;
  s.blanksSplitQuoted = blanksSplitQuoted;
  s.keepQuotes = keepQuotes;
  s.quoteChar = quoteChar;
  s.commentChar = commentChar;
  {
    bool ended = operators == nullptr;
    for (int i = 0; i < OperatorSlots; ++i) {
      if (!ended && (operators[i] == nullptr || operators[i][0] == '\0')) ended = true;
      if (ended) {
        s.operators[i].clear();
      } else {
        // Only the first two characters make the operator.
        const char* op = operators[i];
        s.operators[i].assign(op, op[1] == '\0' ? 1 : 2);
      }
    }
    s.separators = separators != nullptr ? separators : "";
  }
  refreshSettingsTables();
  r.lineNumber = 0;
}

int readChar() {
  CharSource& s = tokenReader().source;
  int c = rawByte(s);
  if (c == '\r' && peekByte(s) == '\n') c = rawByte(s);
  return c;
}

int readNextLine() {
  TokenReader& r = tokenReader();
  r.table.count = 0;
  r.table.splitFrom = -1;
  r.cursor = 0;
  if (!hasSource(r) || readerFailed()) return 1;
  r.hasLine = true;
  r.lineText.clear();
  startLineAt(r);
  // Where the line has been looked at for an open quoted string, and whether
  // one is open there.
  size_t quotesSeen = 0;
  bool quoted = false;
  for (;;) {
    appendPlainRun(r);
    int c = readChar();
    if (c == '\\') {
      int after = readChar();
      if (after == '\n') {
        // The line goes on with the next physical line.
        r.lineJoins.emplace_back(static_cast<int32_t>(r.lineText.size()), sourcePosition(r.source));
        continue;
      }
      if (!appendToLine(r, '\\')) break;
      if (after == 0) {
        c = 0;
      } else if (after != -1) {
        if (!appendToLine(r, static_cast<char>(after))) break;
        continue;
      } else {
        c = -1;  // a backslash ends the file: it stays, and the line ends with it
      }
    }
    if (c == '\n' || c == -1) {
      countLine(r);
      char comment = r.settings.commentChar;
      bool isComment = comment != '\0' && !r.lineText.empty() && r.lineText[0] == comment;
      if (c == '\n' && !isComment && r.quotesSpanLines) {
        quoted =
            quoteOpenAfter(r.settings, std::string_view(r.lineText).substr(quotesSeen), quoted);
        if (quoted) {
          // The line end belongs to the quoted string.
          if (!appendToLine(r, '\n')) break;
          quotesSeen = r.lineText.size();
          r.lineJoins.emplace_back(static_cast<int32_t>(quotesSeen), sourcePosition(r.source));
          continue;
        }
      }
      if (!isComment) splitCurrentLine(r);
      if (c == -1 || r.table.count > 0 || r.outOfMemory) break;
      r.lineText.clear();
      startLineAt(r);
      quotesSeen = 0;
      quoted = false;
      continue;
    }
    if (c == 0) {
      // A text file of this format never holds a NUL byte; names cut at it
      // would be written as other names.
      countLine(r);
      noteLastingFailure("NUL byte in the input");
      r.badByte = true;
      r.table.count = 0;
      r.table.splitFrom = -1;
      break;
    }
    if (!appendToLine(r, static_cast<char>(c))) break;
  }
  r.line = r.lineText;
  if (r.source.readError != 0) {
    noteLastingFailure("cannot read %s (%s)", r.sourceName.c_str(), errorText(r.source.readError));
    r.table.count = 0;
    r.table.splitFrom = -1;
  }
  return r.table.count > 0 && !readerFailed() ? 0 : 1;
}

void setQuotesSpanLines(bool on) { tokenReader().quotesSpanLines = on; }

bool readerFailed() {
  const TokenReader& r = tokenReader();
  return r.outOfMemory || r.badByte || r.source.readError != 0;
}

FileIdentity currentSourceIdentity() { return identityOfOpenFile(tokenReader().source.file); }

const char* currentSourceName() { return tokenReader().sourceName.c_str(); }
int32_t currentLineNumber() { return tokenReader().lineNumber; }

void logReadingAborted(const char* nameIfNone) {
  const char* source = currentSourceName();
  if (source[0] == '\0' && nameIfNone != nullptr) source = nameIfNone;
  long line = static_cast<long>(currentLineNumber());
  logReadFailure(source, line);
  logMessage(MessageCode::ReadingAborted, source, nullptr, line);
}
