// Whole translations in this process over inputs no tool would write: every
// prefix of small complete designs, and every input the fuzzer ever failed
// on (fuzz/regressions). Each ends with status 0 and a complete design file,
// or status 1 with its reason in the log and no design file; every prefix of
// a copper design also ends the same way with and without the fast paths.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/fastpaths.h"
#include "driver/run.h"
#include "support/log_figures.h"

namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class Hostile : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvex-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    input_ = dir_ + "/in.pcb";
    output_ = dir_ + "/in.dsn";
    log_ = dir_ + "/in.log";
  }
  void TearDown() override {
    resetAllState();
    EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }

  // Translates `bytes` as the input file, with every fast path on or, with
  // `withFastPaths` false, off; gives the exit status.
  int translate(const std::string& bytes, bool withFastPaths = true) {
    {
      std::ofstream out(input_, std::ios::binary);
      out << bytes;
    }
    std::remove(output_.c_str());
    resetAllState();
    if (!withFastPaths) disableFastPaths();
    const char* argv[] = {"orvex2korvanth", input_.c_str(), "-o",
                          output_.c_str(),  "-log",         log_.c_str()};
    return runTranslator(6, argv);
  }

  // The run ended either complete or with its reason; a failed run leaves
  // no design file.
  void expectSound(int status, const std::string& what) {
    std::string log = readWhole(log_);
    if (status == 0) {
      EXPECT_TRUE(contains(log, "# The ORVEX to Korvanth translation is complete.\n")) << what;
      std::string design = readWhole(output_);
      EXPECT_TRUE(design.size() >= 2 && design.compare(design.size() - 2, 2, ")\n") == 0) << what;
      return;
    }
    ASSERT_EQ(status, 1) << what;
    bool readFailed = contains(log, "# ERROR: reading of file ");
    EXPECT_TRUE(readFailed || contains(log, "# ERROR: No board outline.") ||
                contains(log, "# ERROR: a coordinate or size of the design is not a finite"))
        << what << "\n"
        << log;
    EXPECT_FALSE(exists(output_)) << what;
  }

  // The status, the design file and the log of translate(), the log
  // without the figures of its memory lines.
  std::string outcome(const std::string& bytes, bool withFastPaths) {
    const int status = translate(bytes, withFastPaths);
    const std::string log = maskMemoryFigures(readWhole(log_));
    return "status " + std::to_string(status) + "\n" +
           (exists(output_) ? readWhole(output_) : "<no design file>\n") + log;
  }

  std::string dir_, input_, output_, log_;
};

TEST_F(Hostile, EveryPrefixOfASmallDesignEndsSoundly) {
  for (const char* name : {"outline.pcb", "arcs.pcb"}) {
    std::string design = readWhole(std::string(ORVEX_SOURCE_DIR) + "/tests/designs/" + name);
    ASSERT_GT(design.size(), 100u) << name;
    for (size_t cut = 0; cut <= design.size(); ++cut) {
      int status = translate(design.substr(0, cut));
      expectSound(status, std::string(name) + " cut at " + std::to_string(cut));
      if (cut == design.size()) {
        EXPECT_EQ(status, 0) << name;
      }
    }
  }
}

TEST_F(Hostile, EveryPrefixOfACopperDesignTranslatesAlikeWithoutFastPaths) {
  // Board lines and vias of the common forms, cut at every byte: inside a
  // form, between its line and the next, and at the end of the file.
  std::string design = readWhole(std::string(ORVEX_SOURCE_DIR) + "/tests/designs/copper.pcb");
  ASSERT_GT(design.size(), 1000u);
  for (size_t cut = 0; cut <= design.size(); ++cut) {
    const std::string prefix = design.substr(0, cut);
    ASSERT_EQ(outcome(prefix, false), outcome(prefix, true)) << "copper.pcb cut at " << cut;
  }
}

TEST_F(Hostile, EveryKeptFuzzerFindingEndsSoundly) {
  std::string folder = std::string(ORVEX_SOURCE_DIR) + "/fuzz/regressions";
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    expectSound(translate(readWhole(folder + "/" + name)), name);
  }
}

}  // namespace
