// The platform layer on POSIX systems. The ANSI code page is CP932, the
// host's Japanese environment, converted through iconv.
#include <fcntl.h>
#include <iconv.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/Platform.h"
#include "platform/TextCodecInternal.h"

namespace jw {
namespace {

using detail::kReplacement;

constexpr const char* kUtf16Native = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

constexpr char16_t kUndecodable = 0xFFFF;  // a noncharacter: no CP932 byte gives it
constexpr std::uint16_t kUnknown = 0, kUnrepresentable = 1, kSingleByte = 0x100;

// Single bytes that Windows maps and iconv's table leaves out, both ways.
struct ExtraSingle {
  unsigned char byte;
  char16_t unit;
};
constexpr ExtraSingle kWindowsSingles[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

// CP932 through iconv, remembered character by character: a file repeats the
// same few hundred characters, and an iconv call costs far more than a
// look-up. Per thread, since iconv descriptors carry state.
class Cp932 {
 public:
  Cp932() = default;
  Cp932(const Cp932&) = delete;
  Cp932& operator=(const Cp932&) = delete;
  ~Cp932() {
    if (decode_ != kNoConverter) iconv_close(decode_);
    if (encode_ != kNoConverter) iconv_close(encode_);
  }

  // The code unit of a one- or two-byte sequence, or kUndecodable.
  char16_t Decode(const unsigned char* s, std::size_t len) {
    if (!toUnicode_) toUnicode_ = std::make_unique<char16_t[]>(0x10000);
    char16_t& slot = toUnicode_[len == 2 ? (s[0] << 8) | s[1] : s[0]];
    if (slot == 0) slot = DecodeOnce(s, len);
    return slot;
  }

  // The bytes of a BMP character from U+0080 on: a two-byte code, a single
  // byte b as kSingleByte | b, or kUnrepresentable.
  std::uint16_t Encode(char16_t c) {
    if (!toAnsi_) toAnsi_ = std::make_unique<std::uint16_t[]>(0x10000);
    std::uint16_t& slot = toAnsi_[c];
    if (slot == kUnknown) slot = EncodeOnce(c);
    return slot;
  }

 private:
  static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

  char16_t DecodeOnce(const unsigned char* s, std::size_t len) {
    if (len == 1) {
      for (const auto& e : kWindowsSingles) {
        if (e.byte == s[0]) return e.unit;
      }
    }
    if (decode_ == kNoConverter) return kUndecodable;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(s));
    char16_t unit[2];
    char* out = reinterpret_cast<char*>(unit);
    std::size_t inLeft = len, outLeft = sizeof unit;
    const bool ok = iconv(decode_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 &&
                    outLeft == sizeof unit - sizeof(char16_t);
    iconv(decode_, nullptr, nullptr, nullptr, nullptr);
    return ok && unit[0] != 0 ? unit[0] : kUndecodable;
  }

  std::uint16_t EncodeOnce(char16_t c) {
    for (const auto& e : kWindowsSingles) {
      if (e.unit == c) return static_cast<std::uint16_t>(kSingleByte | e.byte);
    }
    if (encode_ == kNoConverter) return kUnrepresentable;
    char* in = reinterpret_cast<char*>(&c);
    unsigned char bytes[4];
    char* out = reinterpret_cast<char*>(bytes);
    std::size_t inLeft = sizeof c, outLeft = sizeof bytes;
    const bool ok = iconv(encode_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv(encode_, nullptr, nullptr, nullptr, nullptr);
    const std::size_t n = sizeof bytes - outLeft;
    // Only exact mappings count: a look-alike (the yen sign as a backslash)
    // would not read back as what was written.
    if (!ok || n == 0 || n > 2 || DecodeOnce(bytes, n) != c) return kUnrepresentable;
    if (n == 1) return static_cast<std::uint16_t>(kSingleByte | bytes[0]);
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
  }

  iconv_t decode_ = iconv_open(kUtf16Native, "CP932");
  iconv_t encode_ = iconv_open("CP932", kUtf16Native);
  std::unique_ptr<char16_t[]> toUnicode_;
  std::unique_ptr<std::uint16_t[]> toAnsi_;
};

Cp932& Cp932Tables() {
  thread_local Cp932 c;
  return c;
}

bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A path without an embedded NUL, as the OS wants it; false when the name
// cannot be passed on unchanged.
bool ToNativePath(const std::u16string& path, std::string& out) {
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
  out.clear();
  detail::AppendUtf8Encoded(out, path);
  return true;
}

std::u16string FromNative(std::string_view s) {
  std::u16string out;
  detail::AppendUtf8Decoded(out, s);
  return out;
}

bool HasNoWriteBit(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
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

// A device or a FIFO has nothing to replace and nothing may be made beside
// it: write into it as it is. A FIFO waits here for its reader, as with a
// shell's redirection.
bool WriteDirect(const std::string& target, std::string_view bytes) {
  SigpipeHeld held;
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  if (::close(fd) != 0) ok = false;
  return ok;
}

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

bool WriteToDescriptor(int fd, std::string_view bytes) {
  if (::fcntl(fd, F_GETFD) < 0) return false;
  SigpipeHeld held;
  return WriteAll(fd, bytes);
}

// The folder refuses new files or the replacement, but the file takes
// writes: rewrite it where it is. A failure part way empties it, so that no
// reader ever takes a partial text for the whole.
bool WriteInPlace(const std::string& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    ok = ::ftruncate(fd, 0) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) (void)::ftruncate(fd, 0);
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

// The error of a refusal by permission: the folder's, or an immutable one.
bool IsRefusal(int err) { return err == EACCES || err == EPERM; }

// Creates a new, empty file in the folder dir (with its final slash, or
// empty); its name is returned in tmp, and errno of a failure in err.
int CreateTempIn(const std::string& dir, std::string& tmp, int& err) {
  static std::atomic<unsigned> counter{0};
  err = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char num[48];
    char* e = std::to_chars(num, num + 20, static_cast<long>(::getpid())).ptr;
    *e++ = '.';
    e = std::to_chars(e, num + sizeof num, counter.fetch_add(1)).ptr;
    tmp = dir + ".jwtmp." + std::string(num, e);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    err = errno;
    if (err != EEXIST) break;
  }
  tmp.clear();
  return -1;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::function<void(const std::u16string&)>& ReplaceHook() {
  static std::function<void(const std::u16string&)> hook;
  return hook;
}

std::function<bool()>& EscapeHook() {
  static std::function<bool()> hook;
  return hook;
}

}  // namespace

namespace detail {

void AppendAnsiDecoded(std::u16string& out, std::string_view bytes) {
  auto first = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = first + bytes.size();
  Cp932& cp = Cp932Tables();
  // No CP932 sequence yields more code units than it has bytes.
  ReserveMore(out, bytes.size());
  AppendInPieces<4096, 4096 + 2>(out, first, end, [end, &cp](const unsigned char*& p, const unsigned char* stop,
                                                             char16_t*& o) {
    while (p < stop) {
      WidenAscii(p, stop, o);
      if (p == stop) break;
      const std::size_t len = IsCp932Lead(*p) && end - p >= 2 ? 2 : 1;
      const char16_t c = cp.Decode(p, len);
      if (c != kUndecodable) {
        *o++ = c;
        p += len;
      } else {
        // One U+FFFD, then go on with the next byte, which may itself
        // start a character.
        *o++ = kReplacement;
        ++p;
      }
    }
  });
}

}  // namespace detail

void AppendAnsi(std::string& out, std::u16string_view text) {
  const char16_t* const end = text.data() + text.size();
  Cp932& cp = Cp932Tables();
  // CP932 needs at most two bytes for a character.
  detail::AppendInPieces<1024, 2 * 1024 + 2>(out, text.data(), end, [end, &cp](const char16_t*& p,
                                                                              const char16_t* stop, char*& o) {
    while (p < stop) {
      detail::NarrowAscii(p, stop, o);
      if (p == stop) break;
      const char16_t c = *p++;
      if (c >= 0xD800 && c <= 0xDFFF) {
        // CP932 has nothing outside the BMP: one "?" for a pair, and one
        // for an unpaired surrogate.
        if (detail::IsHighSurrogate(c) && p < end && detail::IsLowSurrogate(*p)) ++p;
        *o++ = '?';
        continue;
      }
      const std::uint16_t code = cp.Encode(c);
      if (code >= 0x8100) {
        *o++ = static_cast<char>(code >> 8);
        *o++ = static_cast<char>(code & 0xFF);
      } else if (code & kSingleByte) {
        *o++ = static_cast<char>(code & 0xFF);
      } else {
        *o++ = '?';
      }
    }
  });
}

bool LoadTextFile(const std::u16string& path, TextFile& out) {
  try {
    std::string name;
    if (!ToNativePath(path, name)) return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
      const auto size = static_cast<std::size_t>(st.st_size);
      detail::ReserveMore(bytes, size);
      bytes.resize(size);
      std::size_t got = 0;
      while (ok && got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      bytes.resize(got);
      // The file may have grown since fstat: read on to its end.
      char more[4096];
      while (ok && got == size) {
        const ssize_t n = ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(more, static_cast<std::size_t>(n));
      }
    }
    if (!ok) return false;
    DecodeText(bytes, out);
    return true;
  } catch (...) {  // out of memory: the load fails like any other
    return false;
  }
}

bool WriteFileAtomic(const std::u16string& path, std::string_view bytes) {
  std::string tmp;
  try {
    std::string target;
    if (!ToNativePath(path, target)) return false;
    if (const int own = OwnDescriptor(target); own >= 0) return WriteToDescriptor(own, bytes);
    struct stat st {};
    bool exists = false;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // Replace the file the link points to, not the link.
      if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
      }
    }
    if (::stat(target.c_str(), &st) == 0) {
      exists = true;
      if (S_ISDIR(st.st_mode)) return false;
      if (!S_ISREG(st.st_mode)) return WriteDirect(target, bytes);
      // Root may write anything, so the mode bits stand for the read-only
      // attribute as well.
      if (HasNoWriteBit(st) || ::access(target.c_str(), W_OK) != 0) return false;
    }
    // Everything is allocated before the temporary file exists: running out
    // of memory can then never leave it behind.
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    int err = 0;
    const int fd = CreateTempIn(dir, tmp, err);
    if (fd < 0) return exists && IsRefusal(err) && WriteInPlace(target, bytes);
    bool ok = WriteAll(fd, bytes);
    if (ok && exists) ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ReplaceHook()) ReplaceHook()(FromNative(tmp));
    bool refused = false;
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
      ok = false;
      refused = IsRefusal(errno);
    }
    if (!ok) {
      ::unlink(tmp.c_str());
      // A folder that lets anyone add files but only owners replace them
      // (the sticky bit) refuses here.
      return exists && refused && WriteInPlace(target, bytes);
    }
    SyncFolder(dir);
    return true;
  } catch (...) {
    if (!tmp.empty()) ::unlink(tmp.c_str());
    return false;
  }
}

bool FileExistsSafe(const std::u16string& name) {
  try {
    std::string native;
    if (!ToNativePath(name, native)) return false;
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  } catch (...) {
    return false;
  }
}

bool DeleteFileSafe(const std::u16string& name) {
  try {
    std::string native;
    if (!ToNativePath(name, native)) return false;
    struct stat st {};
    // Through links: a link to a device or a FIFO stays as well.
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A file without any write bit is read-only, and read-only files are
    // not deleted, as on Windows.
    if (HasNoWriteBit(st)) return false;
    return ::unlink(native.c_str()) == 0;
  } catch (...) {
    return false;
  }
}

void HintLargeBuffer(const void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const auto from = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

std::u16string ExecutablePath() {
  try {
    std::string buf(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
      if (n < 0) return {};
      if (static_cast<std::size_t>(n) < buf.size()) {
        buf.resize(static_cast<std::size_t>(n));
        return FromNative(buf);
      }
      buf.resize(buf.size() * 2);
    }
  } catch (...) {
    return {};
  }
}

bool EscapePressed() {
  const auto& hook = EscapeHook();
  return hook ? hook() : false;
}

void SetEscapeHook(std::function<bool()> hook) { EscapeHook() = std::move(hook); }

void SetReplaceHook(std::function<void(const std::u16string&)> hook) { ReplaceHook() = std::move(hook); }

namespace {

char oomMessage[256];

[[noreturn]] void ExitOutOfMemory() {
  const std::size_t n = std::strlen(oomMessage);
  if (n > 0) (void)!::write(STDERR_FILENO, oomMessage, n);
  std::_Exit(2);
}

void SetOomMessage(std::string_view m) {
  const std::size_t n = m.size() < sizeof oomMessage - 1 ? m.size() : sizeof oomMessage - 1;
  std::memcpy(oomMessage, m.data(), n);
  oomMessage[n] = '\0';
}

}  // namespace

OutOfMemoryExit::OutOfMemoryExit(std::string_view message) {
  std::memcpy(previousMessage_, oomMessage, sizeof previousMessage_);
  SetOomMessage(message);
  previousHandler_ = std::set_new_handler(ExitOutOfMemory);
}

OutOfMemoryExit::~OutOfMemoryExit() {
  std::set_new_handler(previousHandler_);
  std::memcpy(oomMessage, previousMessage_, sizeof oomMessage);
}

}  // namespace jw
