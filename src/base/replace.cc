#include "base/replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Notes the first failure: its error number and the text that says why.
void fail(FileReplacement* out, int error, std::string reason = {}) {
  if (out->error != 0) return;
  out->error = error != 0 ? error : EIO;
  out->reason = reason.empty() ? std::string(errorText(out->error)) : std::move(reason);
}

// The folder of `path` as the reason names it ("./" for a name without one).
std::string folderNamed(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Opens a file that cannot be replaced, in place.
bool openInPlace(const char* path, FileReplacement* out) {
  errno = 0;
  out->file = std::fopen(path, "w");
  if (out->file == nullptr) fail(out, errno);
  return out->file != nullptr;
}

}  // namespace

bool openReplacement(const char* path, const FileIdentity& input, FileReplacement* out) {
  *out = FileReplacement{};
  if (path == nullptr) path = "";
  if (std::strcmp(path, "-") == 0) {
    // Standard output, on a descriptor of its own that closing ends.
    int error = 0;
    out->file = openStandardOutput(&error);
    if (out->file == nullptr) fail(out, error);
    return out->file != nullptr;
  }
  FileKind kind = fileKind(path);
  if (kind == FileKind::Other || namesOpenDescriptor(path)) {
    // A device or a pipe cannot be replaced, and /dev/stdout means what the
    // process has open, even when that is a regular file: written in place,
    // unless that is the input.
    if (sameIdentity(identityOf(path), input)) {
      out->isInput = true;
      return false;
    }
    return openInPlace(path, out);
  }
  // The name may be a link; the file it leads to is the one replaced.
  const std::string target = followLinks(path);
  if (target.empty()) {
    fail(out, ELOOP);  // the links go round in a loop
    return false;
  }
  // Looked at now, when the file is opened: a link pointed at the input
  // while the input was read is refused here.
  if (sameIdentity(identityOf(target.c_str()), input)) {
    out->isInput = true;
    return false;
  }
  unsigned mode = newFileMode();
  if (kind == FileKind::Regular) {
    // A file this process may not write is not replaced either.
    if (!mayWriteFile(target.c_str())) {
      fail(out, EACCES);
      return false;
    }
    mode = fileMode(target.c_str());
    out->copyIntoTarget = linkCount(target.c_str()) > 1;
  }
  errno = 0;
  out->file = createFileBeside(target, mode, &out->temporary);
  if (out->file == nullptr) {
    int error = errno != 0 ? errno : EIO;
    // The file itself may be writable: it is its folder that refuses.
    fail(out, error, "cannot create a file in " + folderNamed(target) + ": " + errorText(error));
    out->copyIntoTarget = false;
    return false;
  }
  if (kind == FileKind::Regular) takeOwnerOf(out->file, target.c_str(), mode);
  out->target = target;
  // A second interruption, which ends the process at once, takes it along.
  setInterruptRemoval(out->temporary);
  return true;
}

bool commitReplacement(FileReplacement* out) {
  if (out->file == nullptr) {
    if (out->error == 0) fail(out, EBADF);
    abandonReplacement(out);
    return false;
  }
  if (out->temporary.empty()) {
    errno = 0;
    if (std::fflush(out->file) != 0 || std::ferror(out->file)) fail(out, errno);
    errno = 0;
    if (std::fclose(out->file) != 0) fail(out, errno);
    out->file = nullptr;
    return out->error == 0;
  }
  // On the storage before it takes the name: after a crash the name holds
  // the old text or the new one, never an empty file.
  if (int error = syncFile(out->file); error != 0) fail(out, error);
  errno = 0;
  if (std::fclose(out->file) != 0) fail(out, errno);
  out->file = nullptr;
  // An interruption up to here leaves the name as it was.
  if (out->error == 0 && interruptionSignal() != 0) fail(out, EINTR);
  if (out->error != 0) {
    abandonReplacement(out);
    return false;
  }
  if (out->copyIntoTarget) {
    bool started = false;
    if (int error = copyIntoFile(out->temporary, out->target, &started); error != 0) {
      if (started) {
        // The target is spoilt; the complete text is not lost with it.
        fail(out, error,
             std::string(errorText(error)) + "; the complete text is kept in " + out->temporary);
        setInterruptRemoval("");
        out->temporary.clear();
        return false;
      }
      fail(out, error);
      abandonReplacement(out);
      return false;
    }
    removeFile(out->temporary);
  } else {
    errno = 0;
    if (!replaceFile(out->temporary, out->target)) {
      fail(out, errno);
      abandonReplacement(out);
      return false;
    }
  }
  setInterruptRemoval("");
  syncFolderOf(out->target);
  out->temporary.clear();
  return true;
}

void abandonReplacement(FileReplacement* out) {
  if (out->file != nullptr) std::fclose(out->file);
  out->file = nullptr;
  if (!out->temporary.empty()) {
    setInterruptRemoval("");
    removeFile(out->temporary);
    out->temporary.clear();
  }
}
