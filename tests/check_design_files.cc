// Checks that design files are well formed for a router (design_check.h).
//
//   check_design_files PATH...
//
// A PATH that is a folder stands for every NAME.dsn in it that the
// end-to-end runner expects as the design file of a run that succeeds: a
// NAME.dsn beside a NAME.status other than 0 is what a failed run leaves at
// the output name (the translator writes none then), not a design file.
// When a NAME.log beside NAME.dsn says that pads with padstacks without
// copper were left out, a net may name such a pin (DesignCheckOptions).
// Prints every fault as FILE:LINE: FAULT and exits 1 when there is any, 2 when
// a file cannot be read or no file was checked.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "design_check.h"

namespace {

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The design files of the successful runs in `dir`, sorted.
std::vector<std::string> designFilesIn(const std::string& dir) {
  std::vector<std::string> files;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return files;
  while (dirent* entry = readdir(handle)) {
    std::string file = entry->d_name;
    if (!endsWith(file, ".dsn")) continue;
    std::string stem = dir + "/" + file.substr(0, file.size() - 4);
    std::optional<std::string> status = readFile(stem + ".status");
    if (status && std::atoi(status->c_str()) != 0) continue;
    files.push_back(dir + "/" + file);
  }
  closedir(handle);
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    struct stat info;
    if (stat(argv[i], &info) == 0 && S_ISDIR(info.st_mode)) {
      std::vector<std::string> found = designFilesIn(argv[i]);
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "check_design_files: no design file to check\n");
    return 2;
  }
  int status = 0;
  for (const std::string& file : files) {
    std::optional<std::string> text = readFile(file);
    if (!text) {
      std::fprintf(stderr, "check_design_files: cannot read %s\n", file.c_str());
      return 2;
    }
    DesignCheckOptions options;
    if (endsWith(file, ".dsn")) {
      std::optional<std::string> log = readFile(file.substr(0, file.size() - 4) + ".log");
      options.pinsMayBeLeftOut =
          log && log->find("use padstacks without copper and were left out.") != std::string::npos;
    }
    for (const std::string& fault : checkDesignFile(*text, options)) {
      // Each fault reads "line N: ...": FILE:N: ... as compilers write it.
      std::printf("%s:%s\n", file.c_str(), fault.c_str() + 5);
      status = 1;
    }
  }
  std::printf("%zu design file(s) checked, %s\n", files.size(),
              status == 0 ? "all well formed" : "faults found");
  return status;
}
