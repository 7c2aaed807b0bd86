// Runs the translator over every design in tests/designs and compares what it
// writes with the expected files beside the design.
//
// For a design NAME the folder may hold:
//   NAME.pcb     the ORVEX ASCII input (required); copied into a fresh
//                temporary directory, where the translator runs.
//   NAME.args    the command-line arguments, one per line (an empty line is an
//                empty argument). Default: NAME.pcb -o NAME.dsn -log NAME.log
//   NAME.stdin   what standard input holds (default: nothing).
//   NAME.status  the expected exit status (default 0).
//   NAME.dsn     the expected design file NAME.dsn. When it is absent, no file
//                NAME.dsn may exist after the run.
//   NAME.log     the expected log file NAME.log; when absent, no NAME.log may
//                exist after the run.
//   NAME.stdout  what standard output must show (default: nothing).
// Every comparison is byte for byte, except that the numbers of the memory
// lines ("... bytes free.", "... bytes used.") are replaced by N on both
// sides. Standard error must stay empty (a sanitizer report lands there), and
// the input file must be left as it was.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string DesignsDir = ORVEX_DESIGNS;

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::vector<std::string> designNames() {
  std::vector<std::string> names;
  DIR* dir = opendir(DesignsDir.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string file = entry->d_name;
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pcb") == 0) {
      names.push_back(file.substr(0, file.size() - 4));
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Replaces the figure in every "<digits> bytes free." and "<digits> bytes
// used." by N: the memory of the machine is not part of the expectation.
std::string maskMemoryFigures(const std::string& text) {
  std::string masked;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t free = text.find(" bytes free.", pos);
    size_t used = text.find(" bytes used.", pos);
    size_t at = std::min(free, used);
    if (at == std::string::npos) break;
    size_t start = at;
    while (start > pos && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    masked.append(text, pos, start - pos);
    if (start < at) masked += 'N';
    masked.append(text, at, 12);
    pos = at + 12;
  }
  masked.append(text, pos, std::string::npos);
  return masked;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

// A line with its control bytes spelled out, so that blanks turned into
// 0x1F and missing line ends can be seen.
std::string visible(const std::string& line) {
  std::string out;
  for (unsigned char c : line) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The first differing line with a few lines around it on both sides.
std::string describeDifference(const std::string& expected, const std::string& actual) {
  std::vector<std::string> want = splitLines(expected);
  std::vector<std::string> got = splitLines(actual);
  size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  size_t from = first >= 3 ? first - 3 : 0;
  std::ostringstream out;
  out << "first difference at line " << first + 1 << " (expected " << want.size() << " lines, got "
      << got.size() << ")\n";
  for (size_t i = from; i < std::max(want.size(), got.size()) && i < first + 6; ++i) {
    bool same = i < want.size() && i < got.size() && want[i] == got[i];
    if (same) {
      out << "    " << i + 1 << "  " << visible(want[i]) << "\n";
      continue;
    }
    if (i < want.size()) out << "  - " << i + 1 << "  " << visible(want[i]) << "\n";
    if (i < got.size()) out << "  + " << i + 1 << "  " << visible(got[i]) << "\n";
  }
  return out.str();
}

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string description;
};

// Runs the translator in `dir` with the given arguments; standard input comes
// from `stdinPath`, standard output and error go to the given files.
RunResult runTranslator(const std::string& dir, const std::vector<std::string>& args,
                        const std::string& stdinPath, const std::string& stdoutPath,
                        const std::string& stderrPath) {
  RunResult result;
  pid_t child = fork();
  if (child < 0) {
    result.description = "fork failed";
    return result;
  }
  if (child == 0) {
    int in = open(stdinPath.c_str(), O_RDONLY);
    int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // A sanitizer report must not pass for the translator's own status 1.
    setenv("ASAN_OPTIONS", "exitcode=99", 1);
    setenv("UBSAN_OPTIONS", "exitcode=99:print_stacktrace=1", 1);
    // A translator that hangs is stopped.
    alarm(120);
    std::vector<char*> argv;
    std::string program = ORVEX_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(121);
  }
  int raw = 0;
  if (waitpid(child, &raw, 0) != child) {
    result.description = "waitpid failed";
  } else if (WIFEXITED(raw)) {
    result.status = WEXITSTATUS(raw);
    result.description = "exit status " + std::to_string(result.status);
  } else if (WIFSIGNALED(raw)) {
    result.description = "killed by signal " + std::to_string(WTERMSIG(raw));
  }
  return result;
}

std::vector<std::string> argumentLines(const std::string& text) {
  std::vector<std::string> args;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

void removeTree(const std::string& dir) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return;
  while (dirent* entry = readdir(handle)) {
    std::string file = entry->d_name;
    if (file == "." || file == "..") continue;
    std::string path = dir + "/" + file;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      removeTree(path);
    } else {
      unlink(path.c_str());
    }
  }
  closedir(handle);
  rmdir(dir.c_str());
}

class Design : public testing::TestWithParam<std::string> {};

// Compares one produced file with its expectation; an absent expectation
// means the file must not exist.
void expectSameFile(const std::string& what, const std::optional<std::string>& expected,
                    const std::optional<std::string>& actual) {
  if (!expected) {
    EXPECT_FALSE(actual.has_value())
        << what << " was written but no expectation exists; it holds:\n"
        << visible(*actual);
    return;
  }
  if (!actual) {
    ADD_FAILURE() << what << " was not written";
    return;
  }
  std::string want = maskMemoryFigures(*expected);
  std::string got = maskMemoryFigures(*actual);
  EXPECT_TRUE(want == got) << what << " differs:\n" << describeDifference(want, got);
}

TEST_P(Design, MatchesExpectedFiles) {
  const std::string name = GetParam();
  const std::string source = DesignsDir + "/" + name;
  std::optional<std::string> input = readFile(source + ".pcb");
  ASSERT_TRUE(input.has_value()) << "cannot read " << source << ".pcb";

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/orvex-design-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string work = pattern;
  const std::string runDir = work + "/run";
  ASSERT_EQ(mkdir(runDir.c_str(), 0755), 0);
  ASSERT_TRUE(writeFile(runDir + "/" + name + ".pcb", *input));

  std::vector<std::string> args = {name + ".pcb", "-o", name + ".dsn", "-log", name + ".log"};
  if (std::optional<std::string> argsText = readFile(source + ".args")) {
    args = argumentLines(*argsText);
  }
  std::string stdinPath = work + "/stdin";
  ASSERT_TRUE(writeFile(stdinPath, readFile(source + ".stdin").value_or("")));
  int expectedStatus = 0;
  if (std::optional<std::string> statusText = readFile(source + ".status")) {
    expectedStatus = std::atoi(statusText->c_str());
  }

  RunResult run = runTranslator(runDir, args, stdinPath, work + "/stdout", work + "/stderr");
  EXPECT_EQ(run.status, expectedStatus) << run.description;

  std::string errors = readFile(work + "/stderr").value_or("");
  EXPECT_TRUE(errors.empty()) << "standard error:\n" << errors;
  expectSameFile("standard output", readFile(source + ".stdout").value_or(""),
                 readFile(work + "/stdout").value_or(""));
  expectSameFile(name + ".dsn", readFile(source + ".dsn"), readFile(runDir + "/" + name + ".dsn"));
  expectSameFile(name + ".log", readFile(source + ".log"), readFile(runDir + "/" + name + ".log"));
  EXPECT_TRUE(readFile(runDir + "/" + name + ".pcb") == input) << "the input file was changed";

  if (HasFailure()) {
    std::printf("the run is kept in %s\n", work.c_str());
  } else {
    removeTree(work);
  }
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
  std::string text = info.param;
  for (char& c : text) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) c = '_';
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(Designs, Design, testing::ValuesIn(designNames()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Design);

}  // namespace
