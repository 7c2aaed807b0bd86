// Runs a program over every design in its folder (the translator over
// tests/designs, korvanth2orvex over tests/routed) and compares what it
// writes with the expected files beside the design. Every design is run
// twice, by the program and by the program with every fast path switched
// off (tests/support/switched.cc), and both runs must give the expected
// files.
//
// The translator's runner also translates inputs that have no expected
// files both ways and compares the two runs (status, standard output and
// error, design file and log): the example, every input kept in
// fuzz/regressions, and the two boards of the benchmark's generator
// (bench/generate_board.cc; the one of about 10 MB and the same with its
// nets in scrambled order), which are also translated with each fast path
// alone switched off and with the wiring section on one thread and on eight.
//
// For a design NAME the folder may hold:
//   NAME.pcb     the ORVEX ASCII input (required); copied into a fresh
//                temporary directory, where the program runs.
//   NAME.session a session file, copied beside the input as NAME.session.
//   NAME.input   where in that directory the input is copied to, on its first
//                line (default NAME.pcb); folders on the way are made, "../"
//                included.
//   NAME.args    the command-line arguments, one per line (an empty line is an
//                empty argument). Default: ORVEX_DEFAULT_ARGS with NAME for
//                the design's name (NAME.pcb -o NAME.dsn -log NAME.log for
//                the translator).
//   NAME.stdin   what standard input holds (default: nothing).
//   NAME.status  the expected exit status (default 0).
//   NAME.output  where the design file is expected, on its first line
//                (default ORVEX_DEFAULT_OUTPUT with NAME for the name:
//                NAME.dsn for the translator).
//   NAME.dsn     the expected design file at that place (NAME then
//                ORVEX_OUTPUT_SUFFIX: NAME.routed for korvanth2orvex,
//                whose output is a board). When it is absent,
//                no file may exist there after the run (or, with
//                NAME.before, the file placed there must be left as it was).
//   NAME.before  a file placed where the design file is expected before the
//                run, with the permission bits 0640.
//   NAME.link    a symbolic link made before the run: its name on the first
//                line, the text it holds on the second. After the run it must
//                still be that link.
//   NAME.fsize   a limit in bytes on the size of every file the translator
//                writes, so that writing beyond it fails as on a full disk
//                (the translator runs with SIGXFSZ at its default action, so
//                it must ignore the signal itself).
//   NAME.log     the expected log file NAME.log; when absent, no NAME.log may
//                exist after the run.
//   NAME.stdout  what standard output must show (default: nothing).
//   NAME.stderr  what standard error must show (default: nothing, so that a
//                sanitizer report fails the design).
// Every comparison is byte for byte, except that the numbers of the memory
// lines ("... bytes free.", "... bytes used.") are replaced by N on both
// sides. The input file must be left as it was. The translator runs with the
// umask 022: a design file it creates must have the permission bits 0644, one
// that replaces NAME.before keeps 0640. After the run the directory must hold
// no file but the input, the link and the expected files (no temporary file
// left behind).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/log_figures.h"

namespace {

const std::string DesignsDir = ORVEX_DESIGNS;

// `pattern` with every NAME replaced by the design's name.
std::string withName(std::string pattern, const std::string& name) {
  for (size_t at = pattern.find("NAME"); at != std::string::npos; at = pattern.find("NAME", at)) {
    pattern.replace(at, 4, name);
    at += name.size();
  }
  return pattern;
}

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

// How a translation runs: the program itself (no switches), or the program
// with the fast paths the switches name switched off.
struct Mode {
  std::string name;  // for the test's name; empty for the program itself
  std::vector<std::string> switches;
};
const Mode FastPathsOn = {"", {}};
// The switched program runs the program of this runner (ORVEX_PROGRAM).
const Mode FastPathsOff = {"FastPathsOff", {"--program", ORVEX_PROGRAM, "--off", "all"}};

void PrintTo(const Mode& mode, std::ostream* out) {
  *out << (mode.name.empty() ? "the program" : mode.name);
}

// Runs the translator in `dir` with the given arguments; standard input comes
// from `stdinPath`, standard output and error go to the given files. A
// `fileSizeLimit` above 0 limits the size of every file it writes.
RunResult runTranslator(const std::string& dir, const std::vector<std::string>& args,
                        const std::string& stdinPath, const std::string& stdoutPath,
                        const std::string& stderrPath, long fileSizeLimit,
                        const Mode& mode = FastPathsOn) {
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
    umask(022);
    // The translator must not die of a write beyond the limit (or of a
    // closed pipe) by itself: the signals keep their default actions here.
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    if (fileSizeLimit > 0) {
      rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
    }
    // A sanitizer report must not pass for the translator's own status 1.
    setenv("ASAN_OPTIONS", "exitcode=99", 1);
    setenv("UBSAN_OPTIONS", "exitcode=99:print_stacktrace=1", 1);
    // A translator that hangs is stopped.
    alarm(120);
    std::vector<char*> argv;
    std::string program = mode.switches.empty() ? ORVEX_BINARY : ORVEX_SWITCHED;
    argv.push_back(program.data());
    std::vector<std::string> copies = mode.switches;
    if (!copies.empty()) copies.push_back("--");
    copies.insert(copies.end(), args.begin(), args.end());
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

// The first line of a text, without its line end.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// `path` with its "." parts dropped and every ".." taken back with the part
// before it.
std::string normalPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
  return joined;
}

// Makes every folder on the way to the file `path` (below `base`).
bool makeFolders(const std::string& base, const std::string& path) {
  size_t slash = 0;
  while ((slash = path.find('/', slash)) != std::string::npos) {
    std::string folder = base + "/" + path.substr(0, slash);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    ++slash;
  }
  return true;
}

// Every entry below `dir` that is not a folder, as a path from `dir`.
void listFiles(const std::string& dir, const std::string& prefix, std::set<std::string>* files) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return;
  while (dirent* entry = readdir(handle)) {
    std::string file = entry->d_name;
    if (file == "." || file == "..") continue;
    struct stat info;
    if (lstat((dir + "/" + file).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      listFiles(dir + "/" + file, prefix + file + "/", files);
    } else {
      files->insert(prefix + file);
    }
  }
  closedir(handle);
}

std::optional<std::string> linkText(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
  std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
  ssize_t length = readlink(path.c_str(), text.data(), text.size());
  if (length < 0) return std::nullopt;
  text.resize(static_cast<size_t>(length));
  return text;
}

class Design : public testing::TestWithParam<std::tuple<std::string, Mode>> {};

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
  const std::string name = std::get<0>(GetParam());
  const Mode& mode = std::get<1>(GetParam());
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
  // Places below the run directory, as paths from `work`.
  auto place = [](const std::string& path) { return normalPath("run/" + path); };

  const std::string inputPath = firstLine(readFile(source + ".input").value_or(name + ".pcb"));
  ASSERT_TRUE(makeFolders(runDir, inputPath));
  ASSERT_TRUE(writeFile(work + "/" + place(inputPath), *input));

  const std::optional<std::string> session = readFile(source + ".session");
  if (session) {
    ASSERT_TRUE(writeFile(runDir + "/" + name + ".session", *session));
  }

  const std::string outputPath =
      firstLine(readFile(source + ".output").value_or(withName(ORVEX_DEFAULT_OUTPUT, name)));
  const std::string output = work + "/" + place(outputPath);
  std::optional<std::string> before = readFile(source + ".before");
  if (before) {
    ASSERT_TRUE(makeFolders(runDir, outputPath));
    ASSERT_TRUE(writeFile(output, *before));
    ASSERT_EQ(chmod(output.c_str(), 0640), 0);
  }

  std::optional<std::string> linkName, linkTarget;
  if (std::optional<std::string> linkSpec = readFile(source + ".link")) {
    std::vector<std::string> lines = argumentLines(*linkSpec);
    ASSERT_GE(lines.size(), 2u) << name << ".link needs the link's name and its text";
    linkName = lines[0];
    linkTarget = lines[1];
    ASSERT_TRUE(makeFolders(runDir, *linkName));
    ASSERT_EQ(symlink(linkTarget->c_str(), (runDir + "/" + *linkName).c_str()), 0);
  }
  long fileSizeLimit = std::atol(readFile(source + ".fsize").value_or("0").c_str());

  std::vector<std::string> args;
  for (std::istringstream words(withName(ORVEX_DEFAULT_ARGS, name)); !words.eof();) {
    std::string word;
    if (words >> word) args.push_back(word);
  }
  if (std::optional<std::string> argsText = readFile(source + ".args")) {
    args = argumentLines(*argsText);
  }
  std::string stdinPath = work + "/stdin";
  ASSERT_TRUE(writeFile(stdinPath, readFile(source + ".stdin").value_or("")));
  int expectedStatus = 0;
  if (std::optional<std::string> statusText = readFile(source + ".status")) {
    expectedStatus = std::atoi(statusText->c_str());
  }

  RunResult run = runTranslator(runDir, args, stdinPath, work + "/stdout", work + "/stderr",
                                fileSizeLimit, mode);
  EXPECT_EQ(run.status, expectedStatus) << run.description;

  expectSameFile("standard error", readFile(source + ".stderr").value_or(""),
                 readFile(work + "/stderr").value_or(""));
  expectSameFile("standard output", readFile(source + ".stdout").value_or(""),
                 readFile(work + "/stdout").value_or(""));
  std::optional<std::string> expectedDesign = readFile(source + ORVEX_OUTPUT_SUFFIX);
  expectSameFile(outputPath, expectedDesign ? expectedDesign : before, readFile(output));
  expectSameFile(name + ".log", readFile(source + ".log"), readFile(runDir + "/" + name + ".log"));
  EXPECT_TRUE(readFile(work + "/" + place(inputPath)) == input) << "the input file was changed";
  if (session) {
    EXPECT_TRUE(readFile(runDir + "/" + name + ".session") == session)
        << "the session file was changed";
  }

  // A replaced or untouched file keeps its permission bits; a new one gets
  // 0666 less the umask.
  struct stat info;
  if ((expectedDesign || before) && stat(output.c_str(), &info) == 0) {
    EXPECT_EQ(info.st_mode & 07777, before ? 0640u : 0644u) << outputPath << " permission bits";
  }
  if (linkName) {
    EXPECT_TRUE(linkText(runDir + "/" + *linkName) == linkTarget)
        << *linkName << " is no longer the link to " << *linkTarget;
  }

  // Nothing else may be left: no temporary file beside the design file.
  std::set<std::string> allowed = {"stdin", "stdout", "stderr", place(inputPath)};
  if (session) allowed.insert(place(name + ".session"));
  if (expectedDesign || before) allowed.insert(place(outputPath));
  if (readFile(source + ".log")) allowed.insert(place(name + ".log"));
  if (linkName) allowed.insert(place(*linkName));
  std::set<std::string> found;
  listFiles(work, "", &found);
  for (const std::string& file : found) {
    EXPECT_TRUE(allowed.count(file) != 0) << "the run left " << file << " behind";
  }

  if (HasFailure()) {
    std::printf("the run is kept in %s\n", work.c_str());
  } else {
    removeTree(work);
  }
}

// `text` with every byte but letters and digits made "_".
std::string identifier(std::string text) {
  for (char& c : text) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) c = '_';
  }
  return text;
}

std::string testName(const testing::TestParamInfo<std::tuple<std::string, Mode>>& info) {
  const Mode& mode = std::get<1>(info.param);
  return identifier(std::get<0>(info.param)) + (mode.name.empty() ? "" : "_" + mode.name);
}

INSTANTIATE_TEST_SUITE_P(Designs, Design,
                         testing::Combine(testing::ValuesIn(designNames()),
                                          testing::Values(FastPathsOn, FastPathsOff)),
                         testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Design);

// An input of the both-ways runs: a file, or a board the benchmark's
// generator makes from `board` (its arguments).
struct BothWaysInput {
  std::string name;
  std::string path;
  std::string board;
};

void PrintTo(const BothWaysInput& input, std::ostream* out) { *out << input.name; }

std::vector<BothWaysInput> bothWaysInputs() {
  const std::string source = ORVEX_SOURCE;
  std::vector<BothWaysInput> inputs = {{"example", source + "/examples/demo.pcb", ""}};
  std::vector<std::string> kept;
  if (DIR* dir = opendir((source + "/fuzz/regressions").c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') kept.emplace_back(entry->d_name);
    }
    closedir(dir);
  }
  std::sort(kept.begin(), kept.end());
  for (const std::string& file : kept) {
    inputs.push_back({"regression_" + file, source + "/fuzz/regressions/" + file, ""});
  }
  // The parts, wires and outline pieces of the smallest board bench/run times.
  inputs.push_back({"board", "", "1350 67500 5400"});
  inputs.push_back({"scrambled_board", "", "1350 67500 5400 scrambled"});
  return inputs;
}

// What one translation gives; the log without its memory figures.
struct Outcome {
  std::string run;  // how it ended
  std::string standardOutput, standardError, design, log;
};

// Translates `input` as in.pcb into in.dsn with the log in.log, in a fresh
// folder below `work`.
Outcome translateInFolder(const std::string& work, const std::string& input, const Mode& mode) {
  const std::string dir = work + "/" + (mode.name.empty() ? "program" : mode.name);
  Outcome outcome;
  if (mkdir(dir.c_str(), 0755) != 0 || !writeFile(dir + "/in.pcb", input) ||
      !writeFile(dir + "/stdin", "")) {
    outcome.run = "cannot prepare " + dir;
    return outcome;
  }
  RunResult run = runTranslator(dir, {"in.pcb", "-o", "in.dsn", "-log", "in.log"}, dir + "/stdin",
                                dir + "/stdout", dir + "/stderr", 0, mode);
  outcome.run = run.description;
  outcome.standardOutput = readFile(dir + "/stdout").value_or("<absent>");
  outcome.standardError = readFile(dir + "/stderr").value_or("<absent>");
  outcome.design = readFile(dir + "/in.dsn").value_or("<absent>");
  outcome.log = maskMemoryFigures(readFile(dir + "/in.log").value_or("<absent>"));
  removeTree(dir);
  return outcome;
}

void expectSameOutcome(const std::string& what, const Outcome& expected, const Outcome& actual) {
  EXPECT_EQ(actual.run, expected.run) << what;
  const std::pair<const char*, const std::string Outcome::*> parts[] = {
      {"standard output", &Outcome::standardOutput},
      {"standard error", &Outcome::standardError},
      {"design file", &Outcome::design},
      {"log", &Outcome::log},
  };
  for (const auto& [part, text] : parts) {
    EXPECT_TRUE(actual.*text == expected.*text) << what << ": the " << part << " differs:\n"
                                                << describeDifference(expected.*text, actual.*text);
  }
}

class BothWays : public testing::TestWithParam<BothWaysInput> {};

TEST_P(BothWays, TranslatesAlikeWithAndWithoutFastPaths) {
  const BothWaysInput& param = GetParam();
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/orvex-both-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string work = pattern;
  std::string path = param.path;
  if (!param.board.empty()) {
    path = work + "/board.pcb";
    const std::string command = std::string(ORVEX_GENERATOR) + " " + param.board + " >" + path;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::optional<std::string> input = readFile(path);
  ASSERT_TRUE(input.has_value()) << "cannot read " << path;

  std::vector<Mode> modes = {FastPathsOff};
  if (!param.board.empty()) {
    // Each fast path alone off too, and thousands of wires and vias: enough
    // chunks for every thread.
    for (const char* fastPath : {"numberTiers", "commonForms", "wiringThreads"}) {
      modes.push_back({std::string(fastPath) + "Off", {"--off", fastPath}});
    }
    modes.push_back({"OneWiringThread", {"--wiring-threads", "1"}});
    modes.push_back({"EightWiringThreads", {"--wiring-threads", "8"}});
  }
  const Outcome program = translateInFolder(work, *input, FastPathsOn);
  for (const Mode& mode : modes) {
    expectSameOutcome(mode.name, program, translateInFolder(work, *input, mode));
  }
  removeTree(work);
}

std::string inputName(const testing::TestParamInfo<BothWaysInput>& input) {
  return identifier(input.param.name);
}

// Only the translator's runner has inputs without expected files.
INSTANTIATE_TEST_SUITE_P(Inputs, BothWays,
                         testing::ValuesIn(ORVEX_BOTH_WAYS ? bothWaysInputs()
                                                           : std::vector<BothWaysInput>{}),
                         inputName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BothWays);

}  // namespace
