// Writing files on Windows: the streaming atomic writer, which
// WriteFileAtomic also goes through.
#include <windows.h>

#include <atomic>
#include <charconv>
#include <new>

#include "platform/IoFaults.h"
#include "platform/AtomicFileWriter.h"

namespace jw {

struct AtomicFileWriter::Impl {
  Mode mode = Mode::Closed;
  HANDLE h = INVALID_HANDLE_VALUE;
  bool failed = false;
  bool exists = false;  // the target was there: a refused rename falls back to rewriting it
  int slot = -1;        // its entry among the unfinished files, or -1
  std::u16string target, tmp;
  std::function<void(const std::u16string&)> hook;
};

namespace {

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The unfinished files, for a console control handler, which runs on a
// thread of its own: fixed slots, their text copied in, claimed and
// released by compare-and-swap so that it only ever reads a slot nobody
// changes meanwhile.
enum SlotState : int { kFree, kFilling, kArmed, kCleaning, kCleaned };
struct UnfinishedSlot {
  std::atomic<int> state{kFree};
  HANDLE h = INVALID_HANDLE_VALUE;  // a file rewritten in place: emptied
  wchar_t path[1024];               // a temporary file: deleted
};
UnfinishedSlot gUnfinished[16];

// -1 when every slot is taken or the name does not fit: the file then only
// goes the ordinary way.
int ArmSlot(const std::u16string* path, HANDLE h) noexcept {
  const std::size_t n = path != nullptr ? path->size() : 0;
  if (n >= std::size(UnfinishedSlot{}.path)) return -1;
  for (int i = 0; i < static_cast<int>(std::size(gUnfinished)); ++i) {
    UnfinishedSlot& s = gUnfinished[i];
    int expected = kFree;
    if (!s.state.compare_exchange_strong(expected, kFilling)) continue;
    s.h = h;
    for (std::size_t k = 0; k < n; ++k) s.path[k] = static_cast<wchar_t>((*path)[k]);
    s.path[n] = L'\0';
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
    // The handler cleaning it ends the process right after.
    if (st == kCleaning) {
      ::Sleep(1);
      continue;
    }
    if (s.state.compare_exchange_strong(st, kFree)) return;
  }
}

BOOL WINAPI RemoveThenEnd(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RemoveUnfinishedFiles();
      break;
    default:
      break;
  }
  return FALSE;  // the next handler, in the end the default one, ends the process
}

// The folder part of a path, separator included ("" for a bare name).
std::u16string FolderPrefix(const std::u16string& path) {
  const auto cut = path.find_last_of(u"\\/:");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

// Creates a new, empty file beside the target; its name is returned in tmp,
// and the error of a failure in why.
HANDLE CreateTempBeside(const std::u16string& target, std::u16string& tmp, DWORD& why) {
  static std::atomic<unsigned> counter{0};
  const std::u16string dir = FolderPrefix(target);
  why = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char num[32];
    char* e = std::to_chars(num, num + 12, static_cast<unsigned long>(::GetCurrentProcessId())).ptr;
    *e++ = '.';
    e = std::to_chars(e, num + sizeof num, counter.fetch_add(1)).ptr;
    tmp = dir + u"~jwtmp.";
    for (const char* c = num; c < e; ++c) tmp += static_cast<char16_t>(*c);
    tmp += u".tmp";
    // Shared for deletion only: an interruption can then delete it while it is open.
    HANDLE h = ::CreateFileW(Wide(tmp), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    why = ::GetLastError();
    if (why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) break;
  }
  tmp.clear();
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, const char* p, std::size_t n) {
  while (n > 0) {
    std::size_t allowed = n;
    if (!io_faults::LimitWrite(allowed)) return false;
    const DWORD chunk = allowed > (1u << 30) ? (1u << 30) : static_cast<DWORD>(allowed);
    DWORD done = 0;
    if (!::WriteFile(h, p, chunk, &done, nullptr) || done == 0) return false;
    io_faults::Wrote(done);
    p += done;
    n -= done;
  }
  return true;
}

// A device (NUL, CON, a COM port) or a pipe has nothing to replace and
// nothing may be made beside it. Opened for writing when the path names one;
// INVALID_HANDLE_VALUE for a file on disk, a folder or a missing name. An
// existing file is only opened here, never changed.
HANDLE OpenIfNotDiskFile(const std::u16string& path) {
  HANDLE h = ::CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  if (::GetFileType(h) == FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

// Opens an existing file on disk to be rewritten where it is, emptied.
HANDLE OpenInPlace(const std::u16string& path) {
  HANDLE h = ::CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  if (::GetFileType(h) != FILE_TYPE_DISK || !::SetEndOfFile(h)) {
    ::CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

void Empty(HANDLE h) {
  ::SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  ::SetEndOfFile(h);
}

// The folder refused the replacement, but the file takes writes: copy the
// finished temporary file into it. A failure part way empties it.
bool CopyInPlace(const std::u16string& tmp, const std::u16string& target) {
  HANDLE from = ::CreateFileW(Wide(tmp), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (from == INVALID_HANDLE_VALUE) return false;
  HANDLE to = OpenInPlace(target);
  bool ok = to != INVALID_HANDLE_VALUE;
  char buf[65536];
  while (ok) {
    DWORD n = 0;
    if (!::ReadFile(from, buf, sizeof buf, &n, nullptr)) ok = false;
    if (!ok || n == 0) break;
    ok = WriteAll(to, buf, n);
  }
  ::CloseHandle(from);
  if (to != INVALID_HANDLE_VALUE) {
    if (ok) ok = ::FlushFileBuffers(to) != 0;
    if (!ok) Empty(to);
    if (!::CloseHandle(to)) ok = false;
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
    w.tmp.clear();
    // A name with an embedded NUL would silently name another file.
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
    w.target = path;
    if (HANDLE dev = OpenIfNotDiskFile(path); dev != INVALID_HANDLE_VALUE) {
      if (replaceOnly) {
        ::CloseHandle(dev);
        return false;
      }
      w.h = dev;
      w.mode = Mode::Direct;
      return true;
    }
    const DWORD attr = ::GetFileAttributesW(Wide(path));
    w.exists = attr != INVALID_FILE_ATTRIBUTES;
    if (w.exists && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return false;
    DWORD why = 0;
    w.h = CreateTempBeside(path, w.tmp, why);
    if (w.h != INVALID_HANDLE_VALUE) {
      w.slot = ArmSlot(&w.tmp, INVALID_HANDLE_VALUE);
      w.mode = Mode::Replace;
      return true;
    }
    // Only a folder that refuses new files falls back: after a full disk,
    // truncating the target would lose it.
    if (replaceOnly || !w.exists || why != ERROR_ACCESS_DENIED) return false;
    w.h = OpenInPlace(path);
    if (w.h == INVALID_HANDLE_VALUE) return false;
    w.slot = ArmSlot(nullptr, w.h);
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
  if (WriteAll(w.h, bytes.data(), bytes.size())) return true;
  w.failed = true;
  return false;
}

bool AtomicFileWriter::Commit() {
  if (!impl_ || impl_->mode == Mode::Closed) return false;
  Impl& w = *impl_;
  if (w.failed) {
    Abandon();
    return false;
  }
  bool ok = true;
  if (w.mode != Mode::Direct) ok = ::FlushFileBuffers(w.h) != 0;
  // A reader must never take part of the text for the whole.
  if (!ok && w.mode == Mode::InPlace) Empty(w.h);
  // A file rewritten in place is finished with before its handle closes.
  if (w.mode == Mode::InPlace) ReleaseSlot(w.slot);
  if (!::CloseHandle(w.h)) ok = false;
  w.h = INVALID_HANDLE_VALUE;
  if (w.mode == Mode::Replace) {
    try {
      if (ok && w.hook) w.hook(w.tmp);
    } catch (...) {
      ok = false;
    }
    bool refused = false;
    if (ok && !::MoveFileExW(Wide(w.tmp), Wide(w.target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ok = false;
      refused = ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    if (!ok) {
      if (refused && w.exists) ok = CopyInPlace(w.tmp, w.target);
      ::DeleteFileW(Wide(w.tmp));
    }
    ReleaseSlot(w.slot);
  }
  w.mode = Mode::Closed;
  return ok;
}

void AtomicFileWriter::Abandon() {
  if (!impl_ || impl_->mode == Mode::Closed) return;
  Impl& w = *impl_;
  if (w.h != INVALID_HANDLE_VALUE) {
    // Rewritten in place, the file is left empty rather than holding part
    // of the bytes; a target written directly keeps what it got.
    if (w.mode == Mode::InPlace) Empty(w.h);
    if (w.mode == Mode::InPlace) ReleaseSlot(w.slot);
    ::CloseHandle(w.h);
  }
  w.h = INVALID_HANDLE_VALUE;
  if (w.mode == Mode::Replace) ::DeleteFileW(Wide(w.tmp));
  ReleaseSlot(w.slot);
  w.mode = Mode::Closed;
}

void RemoveUnfinishedFiles() noexcept {
  for (UnfinishedSlot& s : gUnfinished) {
    int expected = kArmed;
    if (!s.state.compare_exchange_strong(expected, kCleaning)) continue;
    if (s.h != INVALID_HANDLE_VALUE) Empty(s.h);
    // Open or not: an open one goes when its handle closes, with the process.
    if (s.path[0] != L'\0') ::DeleteFileW(s.path);
    s.state.store(kCleaned);
  }
}

void RemoveUnfinishedFilesOnInterrupt() noexcept { ::SetConsoleCtrlHandler(RemoveThenEnd, TRUE); }

// Windows has no unnamed files: every temporary file is named.
void UseUnnamedTemporaryFiles(bool) noexcept {}

}  // namespace jw
