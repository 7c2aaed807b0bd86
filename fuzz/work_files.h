// The files of a fuzz target's runs: a private temporary folder that the
// target's files are written into, removed with them when the fuzzer ends,
// and whole files read and written. A failure of the folder or a write
// aborts: the target cannot go on without them.
#ifndef ORVEX_FUZZ_WORK_FILES_H_
#define ORVEX_FUZZ_WORK_FILES_H_

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz_files {

struct Folder {
  std::string path;
  std::vector<std::string> files;  // the names the runs write in it
};

inline Folder& folder() {
  static Folder made;
  return made;
}

inline void removeWorkFolder() {
  for (const std::string& file : folder().files) std::remove((folder().path + file).c_str());
  rmdir(folder().path.c_str());
}

// The folder (under $TMPDIR, else /tmp), made at the first call; `files`
// ("/in.pcb", ...) are the names the runs write in it, removed with it at
// the end.
inline const std::string& workFolder(std::initializer_list<const char*> files) {
  Folder& made = folder();
  if (made.path.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/orvex-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    made.path = pattern;
    made.files.assign(files.begin(), files.end());
    std::atexit(removeWorkFolder);
  }
  return made.path;
}

// The bytes of the file `path`, or "<absent>".
inline std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<absent>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `bytes` as the whole file `path`.
inline void writeFile(const std::string& path, const char* bytes, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(bytes, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
}
inline void writeFile(const std::string& path, const std::string& bytes) {
  writeFile(path, bytes.data(), bytes.size());
}

}  // namespace fuzz_files

#endif  // ORVEX_FUZZ_WORK_FILES_H_
