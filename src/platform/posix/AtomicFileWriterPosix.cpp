// Writing files on POSIX systems: the streaming atomic writer, which
// WriteFileAtomic also goes through.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <new>

#include "platform/IoFaults.h"
#include "platform/AtomicFileWriter.h"
#include "platform/posix/NativePath.h"
#include "jw/Utf.h"

namespace jw {

struct AtomicFileWriter::Impl {
  Mode mode = Mode::Closed;
  int fd = -1;
  bool ownsFd = true;   // false for the process's own descriptor
  bool failed = false;
  bool exists = false;  // the target was there: a refused rename falls back to rewriting it
  mode_t permissions = 0;  // the replaced file's, given to the temporary file
  off_t written = 0, syncStarted = 0;  // bytes written, and those sent on their way to the disk
  std::string target, tmp;
  std::function<void(const std::u16string&)> hook;
};

namespace {

using posix::FromNative;
using posix::ToNativePath;

std::string FolderOf(const std::string& target) {
  const auto slash = target.rfind('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

// Root may write anything, so the mode bits stand for the read-only
// attribute as well.
bool ReadOnly(const struct stat& st, const std::string& target) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0;
}

// The error of a refusal by permission: the folder's, or an immutable one.
bool IsRefusal(int err) { return err == EACCES || err == EPERM; }

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    std::size_t chunk = n;
    if (!io_faults::LimitWrite(chunk)) {
      errno = EIO;
      return false;
    }
    const ssize_t done = ::write(fd, p, chunk);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    io_faults::Wrote(static_cast<std::size_t>(done));
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

// A reader that goes away (a FIFO's, a pipe's) must fail the write, not end
// the process: SIGPIPE is held back while writing and a pending one taken.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{};
      ::sigtimedwait(&pipe_, nullptr, &none);
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_, old_;
  bool wasPending_ = false;
};

// The names of this process's own descriptors (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N): -1 for any other path. Such a name means the descriptor
// as it stands, as in a shell's redirection; replacing the file it is open
// on would lose what was written before and after.
int OwnDescriptor(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (!path.starts_with(prefix)) continue;
    const std::string_view num = path.substr(prefix.size());
    int fd = -1;
    const auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), fd);
    if (!num.empty() && num[0] != '-' && ec == std::errc() && end == num.data() + num.size()) return fd;
  }
  return -1;
}

// A new, empty file beside the target; its name is returned in tmp. On
// failure errno tells why.
int CreateTempBeside(const std::string& target, std::string& tmp) {
  static std::atomic<unsigned> counter{0};
  const std::string dir = FolderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char num[48];
    char* e = std::to_chars(num, num + 20, static_cast<long>(::getpid())).ptr;
    *e++ = '.';
    e = std::to_chars(e, num + sizeof num, counter.fetch_add(1)).ptr;
    tmp = dir + ".jwtmp." + std::string(num, e);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Best effort, after the target was replaced: nothing here may turn that
// success into a failure, running out of memory included.
void SyncFolderOf(const std::string& target) noexcept {
  try {
    const std::string dir = FolderOf(target);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  } catch (...) {
  }
}

// Opens an existing regular file to be rewritten where it is, emptied.
int OpenInPlace(const std::string& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The folder refused the replacement, but the file takes writes: copy the
// finished temporary file into it. A failure part way empties it. Nothing
// is allocated: the temporary file still exists.
bool CopyInPlace(const std::string& tmp, const std::string& target) {
  const int from = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  const int to = OpenInPlace(target);
  bool ok = to >= 0;
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(to, buf, static_cast<std::size_t>(n));
  }
  ::close(from);
  if (to >= 0) {
    if (ok) ok = ::fsync(to) == 0;
    if (!ok) (void)::ftruncate(to, 0);
    if (::close(to) != 0) ok = false;
  }
  return ok;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

AtomicFileWriter::Mode AtomicFileWriter::GetMode() const { return impl_ ? impl_->mode : Mode::Closed; }

void AtomicFileWriter::SetReplaceHook(std::function<void(const std::u16string&)> hook) {
  if (!impl_) impl_.reset(new (std::nothrow) Impl);
  if (impl_) impl_->hook = std::move(hook);
}

bool AtomicFileWriter::Open(const std::u16string& path, bool replaceOnly) {
  Abandon();
  try {
    if (!impl_) impl_ = std::make_unique<Impl>();
    Impl& w = *impl_;
    w.failed = false;
    w.exists = false;
    w.written = w.syncStarted = 0;
    w.ownsFd = true;
    w.tmp.clear();
    if (!ToNativePath(path, w.target)) return false;
    if (const int own = OwnDescriptor(w.target); own >= 0) {
      if (replaceOnly || ::fcntl(own, F_GETFD) < 0) return false;
      w.fd = own;
      w.ownsFd = false;
      w.mode = Mode::Direct;
      return true;
    }
    struct stat st {};
    if (::lstat(w.target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // Replace the file the link points to, not the link.
      if (char* real = ::realpath(w.target.c_str(), nullptr)) {
        w.target = real;
        std::free(real);
      }
    }
    w.exists = ::stat(w.target.c_str(), &st) == 0;
    if (w.exists && S_ISDIR(st.st_mode)) return false;
    if (w.exists && !S_ISREG(st.st_mode)) {
      if (replaceOnly) return false;
      // A device or a FIFO has nothing to replace and nothing may be made
      // beside it. A FIFO waits here for its reader, as with a shell's
      // redirection.
      w.fd = ::open(w.target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
      if (w.fd < 0) return false;
      w.mode = Mode::Direct;
      return true;
    }
    if (w.exists && ReadOnly(st, w.target)) return false;
    // Everything is allocated before the temporary file exists: running out
    // of memory can then never leave it behind.
    w.fd = CreateTempBeside(w.target, w.tmp);
    if (w.fd >= 0) {
      w.mode = Mode::Replace;
      w.permissions = st.st_mode & 07777;
      return true;
    }
    const int why = errno;
    w.tmp.clear();
    // Only a folder that refuses new files falls back: after a full disk,
    // truncating the target would lose it.
    if (replaceOnly || !w.exists || !IsRefusal(why)) return false;
    w.fd = OpenInPlace(w.target);
    if (w.fd < 0) return false;
    w.mode = Mode::InPlace;
    return true;
  } catch (...) {
    Abandon();
    return false;
  }
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (!impl_ || impl_->mode == Mode::Closed || impl_->failed) return false;
  Impl& w = *impl_;
  bool ok;
  if (w.mode == Mode::Direct) {
    SigpipeHeld held;
    ok = WriteAll(w.fd, bytes.data(), bytes.size());
  } else {
    ok = WriteAll(w.fd, bytes.data(), bytes.size());
  }
  if (!ok) {
    w.failed = true;
    return false;
  }
  w.written += static_cast<off_t>(bytes.size());
#if defined(SYNC_FILE_RANGE_WRITE)
  // A large file goes to the disk while the rest is still being made, so
  // that the fsync of the commit waits for its tail only.
  constexpr off_t kSyncStep = off_t{2} << 20;
  if (w.mode == Mode::Replace && w.written - w.syncStarted >= kSyncStep) {
    (void)::sync_file_range(w.fd, w.syncStarted, w.written - w.syncStarted, SYNC_FILE_RANGE_WRITE);
    w.syncStarted = w.written;
  }
#endif
  return true;
}

bool AtomicFileWriter::Commit() {
  if (!impl_ || impl_->mode == Mode::Closed) return false;
  Impl& w = *impl_;
  if (w.failed) {
    Abandon();
    return false;
  }
  bool ok = true;
  if (w.mode == Mode::Replace) {
    if (w.exists) ok = ::fchmod(w.fd, w.permissions) == 0;
    if (ok) ok = ::fsync(w.fd) == 0;
  } else if (w.mode == Mode::InPlace) {
    ok = ::fsync(w.fd) == 0;
    // A reader must never take part of the text for the whole.
    if (!ok) (void)::ftruncate(w.fd, 0);
  }
  if (w.ownsFd && ::close(w.fd) != 0) ok = false;
  w.fd = -1;
  if (w.mode == Mode::Replace) {
    try {
      if (ok && w.hook) w.hook(FromNative(w.tmp));
    } catch (...) {
      ok = false;
    }
    bool refused = false;
    if (ok && ::rename(w.tmp.c_str(), w.target.c_str()) != 0) {
      ok = false;
      refused = IsRefusal(errno);
    }
    if (!ok) {
      // A folder that lets anyone add files but only owners replace them
      // (the sticky bit) refuses the rename: rewrite the file instead.
      if (refused && w.exists) ok = CopyInPlace(w.tmp, w.target);
      ::unlink(w.tmp.c_str());
    } else {
      SyncFolderOf(w.target);
    }
  }
  w.mode = Mode::Closed;
  return ok;
}

void AtomicFileWriter::Abandon() {
  if (!impl_ || impl_->mode == Mode::Closed) return;
  Impl& w = *impl_;
  // Rewritten in place, the file is left empty rather than holding part of
  // the bytes; a target written directly keeps what it got.
  if (w.mode == Mode::InPlace) (void)::ftruncate(w.fd, 0);
  if (w.fd >= 0 && w.ownsFd) ::close(w.fd);
  w.fd = -1;
  if (w.mode == Mode::Replace) ::unlink(w.tmp.c_str());
  w.mode = Mode::Closed;
}

}  // namespace jw
