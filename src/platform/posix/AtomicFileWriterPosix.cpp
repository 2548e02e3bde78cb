// The streaming atomic writer on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <new>

#include "platform/AtomicFileWriter.h"
#include "platform/TextCodecInternal.h"

namespace jw {

struct AtomicFileWriter::Impl {
  Mode mode = Mode::Closed;
  int fd = -1;
  bool failed = false;
  bool keepMode = false;  // give the temporary file the replaced file's permissions
  mode_t permissions = 0;
  std::string target, tmp;
  std::function<void(const std::u16string&)> hook;
};

namespace {

bool NativePath(const std::u16string& path, std::string& out) {
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
  out.clear();
  AppendUtf16ToUtf8(out, path);
  return true;
}

std::u16string FromNative(std::string_view s) {
  std::u16string out;
  AppendUtf8ToUtf16(out, s);
  return out;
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

void SyncFolderOf(const std::string& target) {
  const std::string dir = FolderOf(target);
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

AtomicFileWriter::Mode AtomicFileWriter::GetMode() const { return impl_ ? impl_->mode : Mode::Closed; }

void AtomicFileWriter::SetReplaceHook(std::function<void(const std::u16string&)> hook) {
  if (!impl_) impl_.reset(new (std::nothrow) Impl);
  if (impl_) impl_->hook = std::move(hook);
}

bool AtomicFileWriter::Open(const std::u16string& path) {
  Abandon();
  try {
    if (!impl_) impl_ = std::make_unique<Impl>();
    Impl& w = *impl_;
    w.failed = false;
    w.keepMode = false;
    w.tmp.clear();
    if (!NativePath(path, w.target)) return false;
    struct stat st {};
    if (::lstat(w.target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // Replace the file the link points to, not the link.
      if (char* real = ::realpath(w.target.c_str(), nullptr)) {
        w.target = real;
        std::free(real);
      }
    }
    const bool exists = ::stat(w.target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return false;
    if (exists && !S_ISREG(st.st_mode)) {
      w.fd = ::open(w.target.c_str(), O_WRONLY | O_CLOEXEC);
      if (w.fd < 0) return false;
      w.mode = Mode::Direct;
      return true;
    }
    if (exists && ReadOnly(st, w.target)) return false;
    w.fd = CreateTempBeside(w.target, w.tmp);
    if (w.fd >= 0) {
      w.mode = Mode::Replace;
      w.keepMode = exists;
      w.permissions = st.st_mode & 07777;
      return true;
    }
    const int why = errno;
    w.tmp.clear();
    // Only a folder that refuses new files falls back: after a full disk,
    // truncating the target would lose it.
    if (!exists || (why != EACCES && why != EPERM)) return false;
    w.fd = ::open(w.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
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
  while (!bytes.empty()) {
    const ssize_t n = ::write(w.fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      w.failed = true;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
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
    if (w.keepMode) ok = ::fchmod(w.fd, w.permissions) == 0;
    if (ok) ok = ::fsync(w.fd) == 0;
  } else if (w.mode == Mode::InPlace) {
    ok = ::fsync(w.fd) == 0;
  }
  if (::close(w.fd) != 0) ok = false;
  w.fd = -1;
  if (w.mode == Mode::Replace) {
    try {
      if (ok && w.hook) w.hook(FromNative(w.tmp));
    } catch (...) {
      ok = false;
    }
    if (ok) ok = ::rename(w.tmp.c_str(), w.target.c_str()) == 0;
    if (!ok) ::unlink(w.tmp.c_str());
    if (ok) SyncFolderOf(w.target);
  }
  w.mode = Mode::Closed;
  return ok;
}

void AtomicFileWriter::Abandon() {
  if (!impl_ || impl_->mode == Mode::Closed) return;
  Impl& w = *impl_;
  if (w.fd >= 0) ::close(w.fd);
  w.fd = -1;
  if (w.mode == Mode::Replace) ::unlink(w.tmp.c_str());
  w.mode = Mode::Closed;
}

}  // namespace jw
