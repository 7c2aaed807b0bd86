#include "base/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

uint64_t availableMemoryIn(const char* meminfo) {
  if (meminfo == nullptr) return 0;
  static const char Key[] = "MemAvailable:";
  for (const char* line = meminfo; *line != '\0';) {
    if (std::strncmp(line, Key, sizeof Key - 1) == 0) {
      // strtoull saturates a figure too large for it instead of overflowing.
      unsigned long long kilobytes = std::strtoull(line + sizeof Key - 1, nullptr, 10);
      constexpr uint64_t Largest = std::numeric_limits<uint64_t>::max();
      if (kilobytes > Largest / 1024) return Largest;
      return static_cast<uint64_t>(kilobytes) * 1024;
    }
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) break;
    line = end + 1;
  }
  return 0;
}

uint64_t availableMemory() {
  FILE* meminfo = std::fopen("/proc/meminfo", "r");
  if (meminfo == nullptr) return 0;
  std::string text;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, meminfo)) > 0) text.append(chunk, got);
  std::fclose(meminfo);
  return availableMemoryIn(text.c_str());
}

uint64_t peakResidentMemory() {
  struct rusage usage;
  if (::getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0) return 0;
  // Linux keeps the figure in kilobytes.
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

namespace {

// A table smaller than a large page gains nothing from one.
constexpr size_t LargePage = size_t{2} << 20;

}  // namespace

void* allocateTable(size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes >= LargePage && bytes <= SIZE_MAX - 2 * LargePage) {
    // Mapped with room to start on a large page's boundary; the rest is
    // given back at once.
    const size_t length = (bytes + LargePage - 1) & ~(LargePage - 1);
    void* mapped = ::mmap(nullptr, length + LargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(mapped);
    char* table = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + LargePage - 1) &
                                          ~uintptr_t{LargePage - 1});
    if (table > start) ::munmap(start, static_cast<size_t>(table - start));
    const size_t after = static_cast<size_t>(start + length + LargePage - (table + length));
    if (after > 0) ::munmap(table + length, after);
    // Only a hint: without large pages the table works the same.
    ::madvise(table, length, MADV_HUGEPAGE);
    return table;
  }
#endif
  return std::calloc(1, bytes == 0 ? 1 : bytes);
}

void releaseTable(void* table, size_t bytes) {
  if (table == nullptr) return;
#ifdef MADV_HUGEPAGE
  if (bytes >= LargePage && bytes <= SIZE_MAX - 2 * LargePage) {
    ::munmap(table, (bytes + LargePage - 1) & ~(LargePage - 1));
    return;
  }
#endif
  std::free(table);
}

bool sameExistingFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (a == nullptr || b == nullptr) return false;
  if (::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Writing a file by replacing it.

FileKind fileKind(const char* path) {
  struct stat info;
  if (path == nullptr || ::stat(path, &info) != 0) return FileKind::Absent;
  return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

namespace {

// The folder part of `path` with its "/" ("" for a name without folder).
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// True when the link `path` stands in a folder /proc/.../fd: it stands for
// an open descriptor of a process rather than for a name of its own.
bool isDescriptorLink(const std::string& path) {
  std::string folder = folderOf(path);
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (real == nullptr) return false;
  std::string resolved = real;
  std::free(real);
  return resolved.rfind("/proc/", 0) == 0 && resolved.size() >= 3 &&
         resolved.compare(resolved.size() - 3, 3, "/fd") == 0;
}

// Follows the links at the end of `path` as followLinks does; *descriptor
// tells whether one of them was the link of an open descriptor.
std::string followLinkChain(const char* path, bool* descriptor) {
  *descriptor = false;
  if (path == nullptr) return "";
  std::string current = path;
  // The system's own limit of links in a row.
  for (int links = 0; links < 40; ++links) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (isDescriptorLink(current)) *descriptor = true;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    ssize_t length;
    // A text that fills the buffer may be cut: the buffer grows until it
    // holds the whole text.
    while ((length = ::readlink(current.c_str(), target.data(), target.size())) >= 0 &&
           static_cast<size_t>(length) == target.size()) {
      target.resize(target.size() * 2);
    }
    if (length <= 0) return current;
    target.resize(static_cast<size_t>(length));
    current = target[0] == '/' ? target : folderOf(current) + target;
  }
  return "";
}

}  // namespace

std::string followLinks(const char* path) {
  bool descriptor;
  return followLinkChain(path, &descriptor);
}

bool namesOpenDescriptor(const char* path) {
  bool descriptor;
  followLinkChain(path, &descriptor);
  return descriptor;
}

bool mayWriteFile(const char* path) {
  // Asked for the effective user, as opening the file would be.
  return path != nullptr && ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

unsigned fileMode(const char* path) {
  struct stat info;
  if (path == nullptr || ::stat(path, &info) != 0) return 0;
  return static_cast<unsigned>(info.st_mode) & 07777u;
}

unsigned newFileMode() {
  // The umask can only be read by setting it; it is set back at once.
  mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

FILE* createFileBeside(const std::string& name, unsigned mode, std::string* created) {
  created->clear();
  size_t slash = name.rfind('/');
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  // Room for ".", the random part and the limit of 255 bytes a name.
  if (last.size() > 200) last.resize(200);
  std::string pattern = folderOf(name) + "." + last + ".XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  FILE* file = nullptr;
  if (::fchmod(fd, static_cast<mode_t>(mode)) == 0) file = ::fdopen(fd, "w");
  if (file == nullptr) {
    int error = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    errno = error;
    return nullptr;
  }
  *created = pattern;
  return file;
}

bool replaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

namespace {

// The folder of a path for looking it up ("." when it has none, "/" for the
// root).
std::string folderToLookUp(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return ".";
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

// The last name of a path, after its last "/".
const char* lastNameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

}  // namespace

bool sameNewFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (a == nullptr || b == nullptr) return false;
  if (::lstat(a, &sa) == 0 || ::lstat(b, &sb) == 0) return false;
  const char* nameA = lastNameOf(a);
  if (*nameA == '\0' || std::strcmp(nameA, lastNameOf(b)) != 0) return false;
  return sameExistingFile(folderToLookUp(a).c_str(), folderToLookUp(b).c_str());
}

FILE* openFileForReading(const char* path, int* error) {
  *error = 0;
  if (path == nullptr) {
    *error = ENOENT;
    return nullptr;
  }
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    *error = errno;
    return nullptr;
  }
  // A directory opens like a file but gives no bytes: it is refused here,
  // before anything is read.
  struct stat info;
  if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    *error = EISDIR;
    return nullptr;
  }
  return file;
}

namespace {

FILE* openDuplicate(int descriptor, const char* mode, int* error) {
  *error = 0;
  errno = 0;
  int fd = ::dup(descriptor);
  FILE* file = fd >= 0 ? ::fdopen(fd, mode) : nullptr;
  if (file == nullptr) {
    *error = errno != 0 ? errno : EBADF;
    if (fd >= 0) ::close(fd);
  }
  return file;
}

}  // namespace

FILE* openStandardInput(int* error) { return openDuplicate(STDIN_FILENO, "rb", error); }

FILE* openStandardOutput(int* error) { return openDuplicate(STDOUT_FILENO, "w", error); }

bool readWholeFile(const char* path, std::string* bytes, int* error) {
  bytes->clear();
  FILE* file = openFileForReading(path, error);
  if (file == nullptr) return false;
  char block[1 << 16];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes->append(block, got);
  const bool failed = std::ferror(file) != 0;
  if (failed) *error = errno != 0 ? errno : EIO;
  std::fclose(file);
  return !failed;
}

const char* errorText(int error) { return std::strerror(error); }

FileIdentity identityOf(const char* path) {
  struct stat info;
  if (path == nullptr || ::stat(path, &info) != 0) return {};
  return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

FileIdentity identityOfOpenFile(FILE* file) {
  struct stat info;
  if (file == nullptr || ::fstat(::fileno(file), &info) != 0) return {};
  return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

bool sameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

unsigned linkCount(const char* path) {
  struct stat info;
  if (path == nullptr || ::stat(path, &info) != 0) return 0;
  return static_cast<unsigned>(info.st_nlink);
}

void takeOwnerOf(FILE* file, const char* like, unsigned mode) {
  struct stat info;
  if (file == nullptr || like == nullptr || ::stat(like, &info) != 0) return;
  const int fd = ::fileno(file);
  // Only the owner's own group may be given by one who is not the owner's
  // keeper; the group alone is tried when both are refused.
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
      // The file keeps this process's owner and group.
    }
  }
  ::fchmod(fd, static_cast<mode_t>(mode));
}

int syncFile(FILE* file) {
  if (file == nullptr) return EBADF;
  errno = 0;
  if (std::fflush(file) != 0) return errno != 0 ? errno : EIO;
  if (::fsync(::fileno(file)) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

void startWriteOut(FILE* file) {
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
  if (file == nullptr) return;
  // From the start to the end of the file: the pages written out already
  // are passed over.
  if (::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE) != 0) {
    // Not a file the system writes out this way: the sync does it all.
  }
#else
  (void)file;
#endif
}

void syncFolderOf(const std::string& path) {
  std::string folder = folderOf(path);
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int copyIntoFile(const std::string& from, const std::string& to, bool* started) {
  *started = false;
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) {
    int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  struct stat info;
  if (::fstat(in, &info) != 0) error = errno;
  const off_t size = error == 0 ? info.st_size : 0;
#ifdef FALLOC_FL_KEEP_SIZE
  // Room for the whole text before a byte changes; a file system that
  // cannot say is written all the same.
  if (error == 0 && size > 0 && ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    error = errno;
  }
#endif
  static constexpr size_t ChunkSize = size_t{1} << 20;
  std::unique_ptr<char[]> chunk;
  if (error == 0) chunk.reset(new char[ChunkSize]);
  off_t at = 0;
  while (error == 0 && at < size) {
    ssize_t got = ::pread(in, chunk.get(), ChunkSize, at);
    if (got <= 0) {
      error = got < 0 ? errno : EIO;
      break;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      *started = true;
      ssize_t put = ::pwrite(out, chunk.get() + done, static_cast<size_t>(got - done), at + done);
      if (put < 0) {
        error = errno;
      } else {
        done += put;
      }
    }
    at += got;
  }
  if (error == 0) {
    *started = true;
    if (::ftruncate(out, size) != 0 || ::fsync(out) != 0) error = errno;
  }
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  return error;
}

// Signals.

namespace {

volatile sig_atomic_t pendingSignal = 0;
// The file a second interruption removes: set before it is armed, cleared
// after it is disarmed, so that the handler never reads a name being written.
char removalName[4096];
volatile sig_atomic_t removalArmed = 0;

constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int WriteSignals[] = {SIGPIPE, SIGXFSZ};
struct sigaction savedInterrupt[3];
struct sigaction savedWrite[2];
bool caught = false;

// Only async-signal-safe calls: a store, unlink, signal and raise.
extern "C" void onInterruption(int signal) {
  if (pendingSignal == 0) {
    pendingSignal = signal;
    return;
  }
  // The run did not stop at the first one: its new file goes, and so does
  // the process.
  if (removalArmed != 0) ::unlink(removalName);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void catchSignals() {
  if (caught) return;
  caught = true;
  pendingSignal = 0;
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < 2; ++i) ::sigaction(WriteSignals[i], &action, &savedWrite[i]);
  action.sa_handler = onInterruption;
  for (int signal : InterruptSignals) sigaddset(&action.sa_mask, signal);
  // No restarting: a write blocked on a pipe or a read on a terminal returns,
  // and the run looks at the flag.
  action.sa_flags = 0;
  for (size_t i = 0; i < 3; ++i) ::sigaction(InterruptSignals[i], &action, &savedInterrupt[i]);
}

void releaseSignals() {
  if (!caught) return;
  caught = false;
  for (size_t i = 0; i < 3; ++i) ::sigaction(InterruptSignals[i], &savedInterrupt[i], nullptr);
  for (size_t i = 0; i < 2; ++i) ::sigaction(WriteSignals[i], &savedWrite[i], nullptr);
}

int interruptionSignal() { return pendingSignal; }

void clearInterruption() { pendingSignal = 0; }

void setInterruptRemoval(const std::string& path) {
  removalArmed = 0;
  if (path.empty() || path.size() >= sizeof removalName) return;
  std::memcpy(removalName, path.c_str(), path.size() + 1);
  removalArmed = 1;
}

std::string signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE";
    case SIGXFSZ:
      return "SIGXFSZ";
    default:
      return "signal " + std::to_string(signal);
  }
}

void endBySignal(int signal) {
  std::fflush(nullptr);
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  // A signal whose default action does not end the process.
  ::_exit(128 + signal);
}
