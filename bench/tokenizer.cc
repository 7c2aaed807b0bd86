// The yardstick the translator's reading speed is compared with: the least
// work any reader of a board file must do. It splits the file into
// parenthesis, word and quoted-string tokens and parses every word that
// starts like a number, then prints how many tokens and numbers it found and
// their sum, so that none of the work can be optimised away.
//
//   tokenizer FILE
//
// The file is read through one large buffer; a token cut by the end of a
// block is moved to the front and completed by the next read.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

enum ByteClass : unsigned char { Word, Blank, Paren, Quote };

struct ByteTable {
  ByteClass of[256];
  constexpr ByteTable() : of{} {
    for (auto& c : of) c = Word;
    of[static_cast<unsigned char>(' ')] = Blank;
    of[static_cast<unsigned char>('\t')] = Blank;
    of[static_cast<unsigned char>('\r')] = Blank;
    of[static_cast<unsigned char>('\n')] = Blank;
    of[static_cast<unsigned char>('(')] = Paren;
    of[static_cast<unsigned char>(')')] = Paren;
    of[static_cast<unsigned char>('"')] = Quote;
  }
};
constexpr ByteTable kTable;

inline ByteClass classOf(char c) { return kTable.of[static_cast<unsigned char>(c)]; }

struct Counts {
  unsigned long tokens = 0;
  unsigned long numbers = 0;
  double sum = 0;
};

inline void word(const char* begin, const char* end, Counts& counts) {
  ++counts.tokens;
  char first = *begin;
  if (first == '+' && end - begin > 1) first = *++begin;
  if ((first >= '0' && first <= '9') || first == '-' || first == '.') {
    double value;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc() && ptr == end) {
      ++counts.numbers;
      counts.sum += value;
    }
  }
}

// Tokens of [p, end); returns where the unfinished last token starts (end
// when none is unfinished). At the end of the file every token is finished.
const char* scan(const char* p, const char* end, bool atEnd, Counts& counts) {
  while (p < end) {
    switch (classOf(*p)) {
      case Blank:
        ++p;
        break;
      case Paren:
        ++counts.tokens;
        ++p;
        break;
      case Quote: {
        const void* close = std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1));
        if (close == nullptr) {
          if (!atEnd) return p;
          ++counts.tokens;
          return end;
        }
        ++counts.tokens;
        p = static_cast<const char*>(close) + 1;
        break;
      }
      case Word: {
        const char* start = p;
        while (p < end && classOf(*p) == Word) ++p;
        if (p == end && !atEnd) return start;
        word(start, p, counts);
        break;
      }
    }
  }
  return end;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tokenizer FILE\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);
  const size_t block = size_t{4} << 20;
  std::vector<char> buffer(block);
  size_t carried = 0;
  Counts counts;
  for (;;) {
    if (buffer.size() < carried + block) buffer.resize(carried + block);
    size_t got = std::fread(buffer.data() + carried, 1, block, file);
    if (got == 0 && std::ferror(file)) {
      std::perror(argv[1]);
      return 1;
    }
    bool atEnd = got == 0;
    const char* begin = buffer.data();
    const char* end = begin + carried + got;
    const char* rest = scan(begin, end, atEnd, counts);
    if (atEnd) break;
    carried = static_cast<size_t>(end - rest);
    std::memmove(buffer.data(), rest, carried);
  }
  std::fclose(file);
  std::printf("%lu tokens, %lu numbers, sum %.17g\n", counts.tokens, counts.numbers, counts.sum);
  return 0;
}
