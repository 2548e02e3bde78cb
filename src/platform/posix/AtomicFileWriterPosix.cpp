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
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/IoFaults.h"
#include "platform/AtomicFileWriter.h"
#include "platform/posix/FlushBehind.h"
#include "platform/posix/NativePath.h"
#include "jw/Utf.h"

namespace jw {

struct AtomicFileWriter::Impl {
  Mode mode = Mode::Closed;
  int fd = -1;
  bool ownsFd = true;   // false for the process's own descriptor
  bool failed = false;
  bool exists = false;  // the target was there: a refused rename falls back to rewriting it
  bool unnamed = false;  // the temporary file has no name until Commit links it
  std::string linkFrom;  // then its FdPath
  int slot = -1;         // its entry among the unfinished files, or -1
  mode_t permissions = 0;  // the replaced file's, given to the temporary file
  off_t written = 0, syncStarted = 0;  // bytes written, and those sent on their way to the disk
  off_t flushAsked = 0;                // those asked of the flush behind
  detail::FlushBehind behind;
  std::string target, tmp;
  std::function<void(const std::u16string&)> hook;
};

namespace {

using posix::FromNative;
using posix::ToNativePath;

// The unfinished files, for an interrupted process to clean up from a
// signal handler: fixed slots, their text copied in, claimed and released
// by compare-and-swap so that a handler on any thread only ever reads a
// slot nobody changes meanwhile.
enum SlotState : int { kFree, kFilling, kArmed, kCleaning, kCleaned };
struct UnfinishedSlot {
  std::atomic<int> state{kFree};
  int fd = -1;           // a file rewritten in place: emptied
  char path[PATH_MAX];   // a temporary file: removed
};
UnfinishedSlot gUnfinished[16];
std::atomic<bool> gUnnamed{true};

// -1 when every slot is taken or the name does not fit: the file then only
// goes the ordinary way.
int ArmSlot(const char* path, int fd) noexcept {
  const std::size_t n = path != nullptr ? std::strlen(path) : 0;
  if (n >= PATH_MAX) return -1;
  for (int i = 0; i < static_cast<int>(std::size(gUnfinished)); ++i) {
    UnfinishedSlot& s = gUnfinished[i];
    int expected = kFree;
    if (!s.state.compare_exchange_strong(expected, kFilling)) continue;
    s.fd = fd;
    if (path != nullptr) std::memcpy(s.path, path, n);
    s.path[n] = '\0';
    s.state.store(kArmed);
    return i;
  }
  return -1;
}

void ReleaseSlot(int& slot) noexcept {
  if (slot < 0) return;
  UnfinishedSlot& s = gUnfinished[slot];
  slot = -1;
  for (;;) {
    int st = s.state.load();
    // A handler cleaning it ends the process right after.
    if (st == kCleaning) {
      const timespec pause{0, 1000000};
      ::nanosleep(&pause, nullptr);
      continue;
    }
    if (s.state.compare_exchange_strong(st, kFree)) return;
  }
}

extern "C" void RemoveThenEnd(int sig) {
  RemoveUnfinishedFiles();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  // Delivered once the handler returns: the process ends as the signal ends it.
  ::raise(sig);
}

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

// A name for a temporary file beside the target, into tmp.
void TempName(const std::string& target, std::string& tmp) {
  static std::atomic<unsigned> counter{0};
  char num[48];
  char* e = std::to_chars(num, num + 20, static_cast<long>(::getpid())).ptr;
  *e++ = '.';
  e = std::to_chars(e, num + sizeof num, counter.fetch_add(1)).ptr;
  tmp.assign(target, 0, target.rfind('/') + 1);  // npos + 1: no folder
  tmp.append(".jwtmp.").append(num, e);
}

// A new, empty file beside the target; its name is returned in tmp. On
// failure errno tells why.
int CreateTempBeside(const std::string& target, std::string& tmp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    TempName(target, tmp);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// "/proc/self/fd/N": how an unnamed file is linked without privileges.
std::string FdPath(int fd) {
  char num[16];
  return std::string("/proc/self/fd/") + std::string(num, std::to_chars(num, num + sizeof num, fd).ptr);
}

// A file without a name in the target's folder (O_TMPFILE): a process
// killed at any moment leaves nothing of it. -1 where the file system or
// the kernel has none, or it could not be linked later (no /proc).
int CreateUnnamedBeside(const std::string& target) {
#ifdef O_TMPFILE
  if (!gUnnamed.load()) return -1;
  const std::string dir = FolderOf(target);
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::stat(FdPath(fd).c_str(), &st) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
#else
  (void)target;
  return -1;
#endif
}

// Gives the unnamed file (from, its FdPath) a free name beside the target,
// into tmp; listed among the unfinished files first, so that an
// interruption removes it. Allocates nothing when tmp has room for a name.
bool LinkUnnamed(const std::string& from, const std::string& target, std::string& tmp, int& slot) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    TempName(target, tmp);
    slot = ArmSlot(tmp.c_str(), -1);
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    const int err = errno;
    ReleaseSlot(slot);
    if (err != EEXIST) break;
  }
  tmp.clear();
  return false;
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
    w.written = w.syncStarted = w.flushAsked = 0;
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
    // of memory can then never leave it behind. An unnamed one gets its name
    // at Commit, into room made for it here.
    w.unnamed = false;
    w.tmp.reserve(w.target.size() + 64);
    w.linkFrom.reserve(32);
    w.fd = CreateUnnamedBeside(w.target);
    if (w.fd >= 0) {
      w.unnamed = true;
      w.linkFrom = FdPath(w.fd);
    } else {
      w.fd = CreateTempBeside(w.target, w.tmp);
      if (w.fd >= 0) w.slot = ArmSlot(w.tmp.c_str(), -1);
    }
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
    w.slot = ArmSlot(nullptr, w.fd);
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
  constexpr off_t kFlushStep = off_t{4} << 20;
  if (w.mode == Mode::Replace && w.written - w.syncStarted >= kSyncStep) {
    (void)::sync_file_range(w.fd, w.syncStarted, w.written - w.syncStarted, SYNC_FILE_RANGE_WRITE);
    w.syncStarted = w.written;
    if (w.written - w.flushAsked >= kFlushStep) {
      w.behind.Request(w.fd);
      w.flushAsked = w.written;
    }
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
    ok = w.behind.Finish();
    if (ok && w.exists) ok = ::fchmod(w.fd, w.permissions) == 0;
    if (ok) ok = ::fsync(w.fd) == 0;
  } else if (w.mode == Mode::InPlace) {
    ok = ::fsync(w.fd) == 0;
    // A reader must never take part of the text for the whole.
    if (!ok) (void)::ftruncate(w.fd, 0);
  }
  if (ok && w.mode == Mode::Replace && w.unnamed) ok = LinkUnnamed(w.linkFrom, w.target, w.tmp, w.slot);
  // A file rewritten in place is finished with before its descriptor closes.
  if (w.mode == Mode::InPlace) ReleaseSlot(w.slot);
  if (w.ownsFd && ::close(w.fd) != 0) ok = false;
  w.fd = -1;
  if (w.mode == Mode::Replace && !w.tmp.empty()) {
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
    }
    ReleaseSlot(w.slot);
    if (ok) SyncFolderOf(w.target);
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
  if (w.mode == Mode::InPlace) ReleaseSlot(w.slot);
  (void)w.behind.Finish();
  if (w.fd >= 0 && w.ownsFd) ::close(w.fd);
  w.fd = -1;
  // An unnamed file goes with its descriptor.
  if (w.mode == Mode::Replace && !w.tmp.empty()) ::unlink(w.tmp.c_str());
  ReleaseSlot(w.slot);
  w.mode = Mode::Closed;
}

void RemoveUnfinishedFiles() noexcept {
  for (UnfinishedSlot& s : gUnfinished) {
    int expected = kArmed;
    if (!s.state.compare_exchange_strong(expected, kCleaning)) continue;
    if (s.fd >= 0) (void)::ftruncate(s.fd, 0);
    if (s.path[0] != '\0') ::unlink(s.path);
    s.state.store(kCleaned);
  }
}

void RemoveUnfinishedFilesOnInterrupt() noexcept {
  struct sigaction sa {};
  sa.sa_handler = RemoveThenEnd;
  ::sigemptyset(&sa.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored from the start (a background job's SIGINT) stays so.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

void UseUnnamedTemporaryFiles(bool use) noexcept { gUnnamed.store(use); }

}  // namespace jw
