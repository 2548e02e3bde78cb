// The platform layer on Windows. The ANSI code page is the system's ACP.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/IoFaults.h"
#include "jw/Platform.h"
#include "platform/TextCodecInternal.h"

// The Wide casts below reinterpret the pointers and convert nothing, so both types must have the
// same size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide strings are UTF-16");

namespace jw {
namespace {

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
const wchar_t* Wide(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
wchar_t* Wide(char16_t* s) { return reinterpret_cast<wchar_t*>(s); }

// A name with an embedded NUL would silently name another file.
bool ValidPath(const std::u16string& path) { return !path.empty() && path.find(u'\0') == std::u16string::npos; }

struct AnsiCodePage {
  bool utf8 = false;
  unsigned maxCharSize = 1;
  bool lead[256] = {};
};

// Asked of the system once, on first use; the initialization of a local static is safe across
// threads. With UTF-8 as the code page the lead table stays all false, and both conversions turn
// to the UTF-8 routines before they look at it.
const AnsiCodePage& Ansi() {
  static const AnsiCodePage info = [] {
    AnsiCodePage a;
    a.utf8 = ::GetACP() == CP_UTF8;
    CPINFO ci{};
    if (!a.utf8 && ::GetCPInfo(CP_ACP, &ci)) {
      a.maxCharSize = ci.MaxCharSize;
      // LeadByte holds inclusive pairs ended by two zeros: 81 9F E0 FC 00 00, as in CP932, marks
      // 0x81 to 0x9F and 0xE0 to 0xFC. The inner counter is wider than a byte, so that a range
      // ending at 0xFF still ends the loop.
      for (int i = 0; i + 1 < MAX_LEADBYTES && (ci.LeadByte[i] || ci.LeadByte[i + 1]); i += 2) {
        for (unsigned b = ci.LeadByte[i]; b <= ci.LeadByte[i + 1]; ++b) a.lead[b] = true;
      }
    }
    return a;
  }();
  return info;
}

std::function<bool()>& EscapeHook() {
  static std::function<bool()> hook;
  return hook;
}

}  // namespace

namespace detail {

void AppendAnsiDecoded(std::u16string& out, std::string_view bytes) {
  const AnsiCodePage& cp = Ansi();
  if (cp.utf8) {
    AppendUtf8ToUtf16(out, bytes);
    return;
  }
  auto first = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = first + bytes.size();
  constexpr std::size_t kOut = 4096 + 2;
  // The ANSI code pages never yield more code units than they have bytes.
  ReserveMore(out, bytes.size());
  AppendInPieces<4096, kOut>(out, first, end, [end, &cp](const unsigned char*& p, const unsigned char* stop,
                                                         char16_t*& o) {
    char16_t* const oEnd = o + (kOut - 2);  // a run passes stop by one trail byte at most
    while (p < stop) {
      WidenAscii(p, stop, o);
      if (p == stop) break;
      // The run is cut with the lead bytes in view because a trail byte can lie in the ASCII
      // range: in CP932, 83 41 is one character, not a stray byte and an "A".
      const unsigned char* const runEnd = NonAsciiRunEnd(p, stop, end, [&cp](unsigned char b) { return cp.lead[b]; });
      // Whole runs first; character by character only when something in
      // the run does not decode.
      int n = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(p),
                                    static_cast<int>(runEnd - p), Wide(o), static_cast<int>(oEnd + 2 - o));
      if (n > 0) {
        o += n;
        p = runEnd;
        continue;
      }
      while (p < runEnd) {
        // Measured against end, not runEnd: after a replaced byte the pairing can shift by one,
        // and the last pair then ends one byte past the run. That is still within the two spare
        // units of kOut. A lead byte that ends the whole input goes alone, so nothing past end is
        // read.
        const int len = (cp.lead[*p] && end - p >= 2) ? 2 : 1;
        n = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(p), len, Wide(o),
                                  static_cast<int>(oEnd + 2 - o));
        if (n > 0) {
          o += n;
          p += len;
        } else {
          // One U+FFFD, then go on with the next byte.
          *o++ = kReplacementCharacter;
          ++p;
        }
      }
    }
  });
}

}  // namespace detail

void AppendAnsi(std::string& out, std::u16string_view text) {
  const AnsiCodePage& cp = Ansi();
  if (cp.utf8) {
    AppendUtf16ToUtf8(out, text);
    return;
  }
  const char16_t* const end = text.data() + text.size();
  constexpr std::size_t kIn = 1024;
  // Two bytes per unit in the double-byte code pages, and a pair that
  // straddles the end of a piece adds one unit.
  constexpr std::size_t kOut = 2 * (kIn + 1);
  // A piece of 1024 units, plus the second half of a pair, is 1025 units and fills at most 2050
  // bytes.
  detail::AppendInPieces<kIn, kOut>(out, text.data(), end, [end](const char16_t*& p, const char16_t* stop,
                                                                char*& o) {
    char* const oEnd = o + kOut;
    while (p < stop) {
      detail::NarrowAscii(p, stop, o);
      if (p == stop) break;
      const char16_t* runEnd = detail::NonAsciiRunEnd(p, stop);
      // Without this a pair cut by the end of the piece would be converted as two lone halves and
      // give two "?". The run holds at least one unit here, so runEnd[-1] exists.
      if (runEnd < end && detail::IsHighSurrogate(runEnd[-1]) && detail::IsLowSurrogate(*runEnd)) ++runEnd;
      // No best-fit look-alikes: what the code page lacks becomes "?".
      BOOL usedDefault = FALSE;
      int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Wide(p), static_cast<int>(runEnd - p), o,
                                    static_cast<int>(oEnd - o), nullptr, &usedDefault);
      // One replaced character is enough to set usedDefault. The output is then dropped by leaving
      // o where it is, and the loop below writes over it.
      if (n > 0 && !usedDefault) {
        o += n;
        p = runEnd;
        continue;
      }
      while (p < runEnd) {
        // A pair is converted as a whole, so one that the code page lacks gives a single "?", as
        // does an unpaired surrogate.
        const int len = (detail::IsHighSurrogate(*p) && runEnd - p >= 2 && detail::IsLowSurrogate(p[1])) ? 2 : 1;
        usedDefault = FALSE;
        n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Wide(p), len, o, static_cast<int>(oEnd - o), nullptr,
                                  &usedDefault);
        if (n > 0 && !usedDefault) o += n;
        else *o++ = '?';
        p += len;
      }
    }
  });
}

FileReader::~FileReader() { Close(); }

// Standard input is not owned and stays open. Calling this again does nothing, and both ways of
// opening begin with it, so a reader can be reused.
void FileReader::Close() noexcept {
  if (handle_ != -1 && ownsHandle_) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
  ownsHandle_ = false;
  size_ = 0;
}

ReadStatus FileReader::Open(const std::u16string& path) noexcept {
  Close();
  if (!ValidPath(path)) return ReadStatus::Missing;
  // Sharing everything lets the file be opened while another program has it open for writing, and
  // lets others rename or delete it meanwhile.
  HANDLE h = ::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Taken first, since the attribute query below can overwrite the last error.
    const DWORD err = ::GetLastError();
    // A folder cannot be opened this way: it is refused as if access were denied.
    const DWORD attr = ::GetFileAttributesW(Wide(path));
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) return ReadStatus::NotAFile;
    const bool missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME ||
                         err == ERROR_BAD_NETPATH || err == ERROR_BAD_PATHNAME || err == ERROR_INVALID_DRIVE;
    return missing ? ReadStatus::Missing : ReadStatus::ReadError;
  }
  LARGE_INTEGER size{};
  // Names such as NUL open without an error, so the handle itself is asked what it is.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return ReadStatus::NotAFile;
  }
  if (!::GetFileSizeEx(h, &size)) {
    ::CloseHandle(h);
    return ReadStatus::ReadError;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  ownsHandle_ = true;
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return ReadStatus::Ok;
}

ReadStatus FileReader::OpenStandardInput() noexcept {
  Close();
  const HANDLE h = ::GetStdHandle(STD_INPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return ReadStatus::ReadError;
  handle_ = reinterpret_cast<std::intptr_t>(h);
  LARGE_INTEGER size{};
  // For a pipe or a console size_ stays 0, so a size of 0 does not mean that there is nothing to
  // read.
  if (::GetFileType(h) == FILE_TYPE_DISK && ::GetFileSizeEx(h, &size)) size_ = static_cast<std::uint64_t>(size.QuadPart);
  return ReadStatus::Ok;
}

ReadStatus FileReader::Read(char* to, std::size_t size, std::size_t& got) noexcept {
  got = 0;
  if (handle_ == -1) return ReadStatus::ReadError;
  if (!io_faults::LimitRead(size)) return ReadStatus::ReadError;
  DWORD n = 0;
  // ReadFile counts in 32 bits. A bare cast would turn 4 GiB into 0, and the empty read would pass
  // for the end of the input; capped at 1 GiB, the read is merely short.
  const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), to, want, &n, nullptr)) {
    // A pipe whose writer is gone has simply ended.
    return ::GetLastError() == ERROR_BROKEN_PIPE ? ReadStatus::Ok : ReadStatus::ReadError;
  }
  got = n;
  io_faults::Read(got);
  return ReadStatus::Ok;
}

bool FileExistsSafe(const std::u16string& name) noexcept {
  if (!ValidPath(name)) return false;
  const DWORD attr = ::GetFileAttributesW(Wide(name));
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // These attributes are those of the link itself, so only a path that is no link is settled here.
  if (!(attr & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  // A link counts when what it points to is a file.
  HANDLE h = ::CreateFileW(Wide(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // The open follows the link, so one whose target is gone fails here. Backup semantics let a
  // folder open too, for the attributes below to rule out.
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool isFile = ::GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ::CloseHandle(h);
  return isFile;
}

bool DeleteFileSafe(const std::u16string& name) noexcept {
  if (!ValidPath(name)) return false;
  // Never a device or a pipe: those under \\.\ by their path, the others
  // (NUL, CON) by their attributes or by DeleteFileW itself.
  if (name.starts_with(u"\\\\.\\") || name.starts_with(u"//./")) return false;
  const DWORD attr = ::GetFileAttributesW(Wide(name));
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) return false;
  // DeleteFileW refuses a read-only file, so such a file stays.
  return ::DeleteFileW(Wide(name)) != 0;
}

void HintLargeBuffer(const void*, std::size_t) noexcept {}

std::u16string ExecutablePath() {
  try {
    std::u16string buf(MAX_PATH, u'\0');
    for (;;) {
      const DWORD n = ::GetModuleFileNameW(nullptr, Wide(buf.data()), static_cast<DWORD>(buf.size()));
      if (n == 0) return {};
      // A path that does not fit is cut and reported as the full buffer size, so only a smaller
      // count is a whole path. The buffer grows from 260 by doubling, and 66560 is the last size
      // tried.
      if (n < buf.size()) {
        buf.resize(n);
        return buf;
      }
      if (buf.size() >= 65536) return {};
      buf.resize(buf.size() * 2);
    }
  } catch (...) {
    return {};
  }
}

// A hook replaces the keyboard altogether. Without one, the high bit tells whether the key is down
// at this moment, whichever window has the focus.
bool EscapePressed() {
  const auto& hook = EscapeHook();
  if (hook) return hook();
  return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

// No lock guards the hook, so set it while no other thread can be in EscapePressed. An empty
// function brings the keyboard back.
void SetEscapeHook(std::function<bool()> hook) { EscapeHook() = std::move(hook); }

namespace {

// A fixed array, so that the message can be written when no memory is left.
char oomMessage[256];

// Called by operator new when an allocation fails. _Exit runs no destructors and no atexit
// functions, which might allocate again.
[[noreturn]] void ExitOutOfMemory() {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  const DWORD n = static_cast<DWORD>(std::strlen(oomMessage));
  DWORD done = 0;
  if (n > 0 && err != nullptr && err != INVALID_HANDLE_VALUE) ::WriteFile(err, oomMessage, n, &done, nullptr);
  std::_Exit(2);
}

void SetOomMessage(std::string_view m) {
  // Longer messages are cut to leave room for the NUL: of 300 bytes the first 255 are kept.
  const std::size_t n = m.size() < sizeof oomMessage - 1 ? m.size() : sizeof oomMessage - 1;
  std::memcpy(oomMessage, m.data(), n);
  oomMessage[n] = '\0';
}

}  // namespace

// The message and the handler belong to the whole process. Each object saves what it replaces, so
// nested ones must end in reverse order. previousMessage_ must be as large as oomMessage, since
// the destructor copies that many bytes back.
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
