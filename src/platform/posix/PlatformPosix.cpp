// The platform layer on POSIX systems. The ANSI code page is CP932, the
// host's Japanese environment, converted through iconv.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/Platform.h"
#include "platform/TextCodecInternal.h"

namespace jw {
namespace {

using detail::kReplacement;

constexpr const char* kUtf16Native = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One pair of converters per thread: iconv descriptors carry state and
// opening them loads a module, so they are kept rather than reopened.
struct Cp932Converters {
  iconv_t decode = iconv_open(kUtf16Native, "CP932");
  iconv_t encode = iconv_open("CP932", kUtf16Native);
  Cp932Converters() = default;
  Cp932Converters(const Cp932Converters&) = delete;
  Cp932Converters& operator=(const Cp932Converters&) = delete;
  ~Cp932Converters() {
    if (decode != reinterpret_cast<iconv_t>(-1)) iconv_close(decode);
    if (encode != reinterpret_cast<iconv_t>(-1)) iconv_close(encode);
  }
};

Cp932Converters& Converters() {
  thread_local Cp932Converters c;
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

// Creates a new, empty file beside the target; its name is returned in tmp.
int CreateTempBeside(const std::string& target, std::string& tmp) {
  static std::atomic<unsigned> counter{0};
  const auto slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char num[48];
    char* e = std::to_chars(num, num + 20, static_cast<long>(::getpid())).ptr;
    *e++ = '.';
    e = std::to_chars(e, num + sizeof num, counter.fetch_add(1)).ptr;
    tmp = dir + ".jwtmp." + std::string(num, e);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolderOf(const std::string& target) {
  const auto slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::function<bool()>& EscapeHook() {
  static std::function<bool()> hook;
  return hook;
}

}  // namespace

namespace detail {

void AppendAnsiDecoded(std::u16string& out, std::string_view bytes) {
  const std::size_t old = out.size();
  // No CP932 sequence yields more code units than it has bytes.
  out.resize(old + bytes.size());
  char16_t* o = out.data() + old;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  const iconv_t cd = Converters().decode;
  while (p < end) {
    WidenAscii(p, end, o);
    if (p == end) break;
    // The run up to the next ASCII byte that is not a trail byte.
    const unsigned char* runEnd = p;
    while (runEnd < end && *runEnd >= 0x80) runEnd += (IsCp932Lead(*runEnd) && end - runEnd >= 2) ? 2 : 1;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      while (p < runEnd) *o++ = kReplacement, ++p;
      continue;
    }
    char* in = const_cast<char*>(reinterpret_cast<const char*>(p));
    std::size_t inLeft = static_cast<std::size_t>(runEnd - p);
    char* outp = reinterpret_cast<char*>(o);
    std::size_t outLeft = inLeft * sizeof(char16_t);
    while (inLeft > 0) {
      if (iconv(cd, &in, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1)) break;
      if (outLeft < sizeof(char16_t)) break;  // cannot happen: one unit per byte at most
      // Undecodable or cut-off sequence: one U+FFFD, then go on with the
      // next byte, which may itself start a character.
      const char16_t r = kReplacement;
      std::memcpy(outp, &r, sizeof r);
      outp += sizeof r;
      outLeft -= sizeof r;
      ++in;
      --inLeft;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    o = reinterpret_cast<char16_t*>(outp);
    p = runEnd;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace detail

void AppendAnsi(std::string& out, std::u16string_view text) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  const std::size_t old = out.size();
  // CP932 needs at most two bytes for a BMP character.
  out.resize(old + text.size() * 2);
  char* o = out.data() + old;
  const iconv_t cd = Converters().encode;
  while (p < end) {
    detail::NarrowAscii(p, end, o);
    if (p == end) break;
    const char16_t* runEnd = p;
    while (runEnd < end && *runEnd >= 0x80) ++runEnd;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      for (; p < runEnd; ++p) {
        if (!(detail::IsHighSurrogate(*p) && p + 1 < runEnd && detail::IsLowSurrogate(p[1]))) *o++ = '?';
      }
      continue;
    }
    char* in = const_cast<char*>(reinterpret_cast<const char*>(p));
    std::size_t inLeft = static_cast<std::size_t>(runEnd - p) * sizeof(char16_t);
    std::size_t outLeft = static_cast<std::size_t>(runEnd - p) * 2;
    while (inLeft > 0) {
      if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1)) break;
      if (outLeft == 0) break;  // cannot happen: two bytes per unit at most
      // Not representable (or an unpaired surrogate): one "?" per character.
      char16_t c;
      std::memcpy(&c, in, sizeof c);
      std::size_t skip = sizeof(char16_t);
      if (detail::IsHighSurrogate(c) && inLeft >= 2 * sizeof(char16_t)) {
        char16_t next;
        std::memcpy(&next, in + sizeof c, sizeof next);
        if (detail::IsLowSurrogate(next)) skip *= 2;
      }
      *o++ = '?';
      --outLeft;
      in += skip;
      inLeft -= skip;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    p = runEnd;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
}

bool LoadTextFile(const std::u16string& path, TextFile& out) {
  try {
    std::string name;
    if (!ToNativePath(path, name)) return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
      bytes.resize(static_cast<std::size_t>(st.st_size));
      std::size_t got = 0;
      // Read to the end even if the file changed size since fstat.
      for (;;) {
        if (got == bytes.size()) bytes.resize(bytes.size() + 4096);
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      bytes.resize(got);
    }
    ::close(fd);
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
      if (!S_ISREG(st.st_mode)) return false;
      // Root may write anything, so the mode bits stand for the read-only
      // attribute as well.
      if (HasNoWriteBit(st) || ::access(target.c_str(), W_OK) != 0) return false;
    }
    const int fd = CreateTempBeside(target, tmp);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    if (ok && exists) ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
      ::unlink(tmp.c_str());
      return false;
    }
    SyncFolderOf(target);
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
    if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // A file without any write bit is read-only, and read-only files are
    // not deleted, as on Windows.
    if (S_ISREG(st.st_mode) && HasNoWriteBit(st)) return false;
    return ::unlink(native.c_str()) == 0;
  } catch (...) {
    return false;
  }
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

void MessageBeepDefault() {}

void ShowMessageBox(const std::u16string& caption, const std::u16string& text) {
  (void)caption;
  try {
    std::string line;
    detail::AppendUtf8Encoded(line, text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  } catch (...) {
  }
}

}  // namespace jw
