// The platform layer on POSIX systems. The ANSI code page is CP932, the
// host's Japanese environment, converted through iconv.
#include <fcntl.h>
#include <iconv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/IoFaults.h"
#include "jw/Platform.h"
#include "platform/TextCodecInternal.h"
#include "platform/posix/NativePath.h"

namespace jw {
namespace {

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

using posix::FromNative;
using posix::ToNativePath;

bool HasNoWriteBit(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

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
        *o++ = kReplacementCharacter;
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

FileReader::~FileReader() { Close(); }

void FileReader::Close() noexcept {
  if (handle_ >= 0 && ownsHandle_) ::close(static_cast<int>(handle_));
  handle_ = -1;
  ownsHandle_ = false;
  size_ = 0;
}

ReadStatus FileReader::Open(const std::u16string& path) noexcept {
  Close();
  try {
    std::string name;
    if (!ToNativePath(path, name)) return ReadStatus::Missing;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return ReadStatus::Missing;
      return errno == ENXIO ? ReadStatus::NotAFile : ReadStatus::ReadError;
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return stated ? ReadStatus::NotAFile : ReadStatus::ReadError;
    }
    handle_ = fd;
    ownsHandle_ = true;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return ReadStatus::Ok;
  } catch (...) {  // the name did not fit in memory
    return ReadStatus::OutOfMemory;
  }
}

ReadStatus FileReader::OpenStandardInput() noexcept {
  Close();
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) != 0) return ReadStatus::ReadError;
  handle_ = STDIN_FILENO;
  size_ = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  return ReadStatus::Ok;
}

ReadStatus FileReader::Read(char* to, std::size_t size, std::size_t& got) noexcept {
  got = 0;
  if (handle_ < 0) return ReadStatus::ReadError;
  if (!io_faults::LimitRead(size)) return ReadStatus::ReadError;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), to, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      io_faults::Read(got);
      return ReadStatus::Ok;
    }
    if (errno != EINTR) return ReadStatus::ReadError;
  }
}

bool FileExistsSafe(const std::u16string& name) noexcept {
  try {
    std::string native;
    if (!ToNativePath(name, native)) return false;
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  } catch (...) {
    return false;
  }
}

bool DeleteFileSafe(const std::u16string& name) noexcept {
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

void HintLargeBuffer(const void* data, std::size_t size) noexcept {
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
