// The text of a design file as the section writers make it. Every section
// writer takes the DesignText it writes into: the design file's own (its
// bytes go to the open output file, writer/output.h) or one kept in memory
// (a part of the wiring formatted on a thread of its own, a padstack entry
// compared with another, a test's). A text belongs to one writing of a
// design file (WriterContext, writer/names.h), whose names it writes.
//
// A text is used by one thread at a time; the texts of one writing may be
// written on several threads at once, each thread its own text.
#ifndef ORVEX_WRITER_TEXT_H_
#define ORVEX_WRITER_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class WriterContext;

// Room for the "%g" text of any float, and for two of them with a blank.
constexpr size_t RealTextSize = 32;
constexpr size_t RealPairTextSize = 2 * RealTextSize;
// Writes the "%g" text of the float widened to double into `text` (at least
// RealTextSize characters, no end mark) and returns its length. Pure: safe
// on any thread.
size_t formatReal(char* text, float value);
// Writes "%g %g" of the two floats into `text` (at least RealPairTextSize
// characters, no end mark) and returns its length.
size_t formatRealPair(char* text, float x, float y);

class DesignText {
 public:
  enum Destination {
    Memory,      // the text is kept, for view() and take()
    OutputFile,  // the text goes to the open output file as it grows
  };
  // REQUIRES: `context` outlives the text; for OutputFile, the output file
  // is open (openOutputFile) until flush() (or the text's end) has been
  // called.
  explicit DesignText(WriterContext& context, Destination destination = Memory);
  ~DesignText();
  DesignText(const DesignText&) = delete;
  DesignText& operator=(const DesignText&) = delete;

  WriterContext& context() const { return context_; }

  // The common case, a text that fits the room left, is copied right here.
  void write(std::string_view text) {
    if (text.size() <= static_cast<size_t>(end_ - next_)) {
      std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
      return;
    }
    writeSlowly(text);
  }
  void put(char c) {
    if (next_ != end_) {
      *next_++ = c;
      return;
    }
    writeSlowly(std::string_view(&c, 1));
  }
  // "%g" of a float widened to double, the form of every real in the file.
  void real(float value);
  // "%g %g" of the two floats.
  void realPair(float x, float y);
  // Formatted output; the conversions d, i, u, c, s and g, e, f (length
  // modifiers l and ll) are the ones the writers use.
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The text of `part` (another text of the same writing), up to where a
  // number that was not finite stood in it: as if it had been written here.
  void append(const DesignText& part);

  // A number that is not finite was to be written: that text and everything
  // after it are dropped, and the design file must not be completed (the
  // routers cannot read "inf" or "nan"). real(), realPair() and printf()
  // mark it themselves.
  void markNonFinite();
  bool nonFinite() const { return nonFinite_; }

  // Memory: the text so far. (OutputFile: what is not yet handed to the
  // file.)
  std::string_view view() const {
    return std::string_view(buffer_.get(), static_cast<size_t>(next_ - buffer_.get()));
  }
  // Memory: the text so far, which starts empty again (the names it
  // remembers and the list state stay).
  std::string take();
  // Empties the text and forgets a number that was not finite.
  void clear();
  // OutputFile: hands everything written so far to the file.
  void flush();
  // Makes room for `size` more bytes at once.
  void reserve(size_t size) { makeRoom(size); }

  // The open wrapped list (writer/lists.h): the length of its line so far
  // and the indent of its continuation lines.
  struct ListState {
    int16_t column = 0;
    int16_t indent = 0;
  };
  ListState& list() { return list_; }

  // The text made for a record (a quoted layer or padstack name): make()
  // the first time the record is asked for, the same text from then on.
  // The text stays valid while this DesignText lives.
  template <class Make>
  std::string_view remembered(const void* record, Make&& make) {
    if (record == lastRecord_ && record != nullptr) return lastText_;
    auto found = remembered_.find(record);
    if (found == remembered_.end()) found = remembered_.emplace(record, make()).first;
    lastRecord_ = record;
    lastText_ = found->second;
    return lastText_;
  }

 private:
  void writeSlowly(std::string_view text);
  // Room for `size` more bytes; the written text stays.
  void makeRoom(size_t size);

  WriterContext& context_;
  Destination destination_;
  // The text lies at the start of buffer_ (capacity_ bytes, made at the
  // first write); next_ to end_ is the free room. No room at all sends
  // every write through writeSlowly: after a number that was not finite the
  // text has none for good.
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  char* next_ = nullptr;
  char* end_ = nullptr;
  bool nonFinite_ = false;
  ListState list_;
  std::unordered_map<const void*, std::string> remembered_;
  const void* lastRecord_ = nullptr;
  std::string_view lastText_;
};

#endif  // ORVEX_WRITER_TEXT_H_
