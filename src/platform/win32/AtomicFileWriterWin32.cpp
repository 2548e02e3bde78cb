// The streaming atomic writer on Windows.
#include <windows.h>

#include <atomic>
#include <charconv>
#include <new>

#include "platform/AtomicFileWriter.h"

namespace jw {

struct AtomicFileWriter::Impl {
  Mode mode = Mode::Closed;
  HANDLE h = INVALID_HANDLE_VALUE;
  bool failed = false;
  std::u16string target, tmp;
  std::function<void(const std::u16string&)> hook;
};

namespace {

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::u16string FolderPrefix(const std::u16string& path) {
  const auto cut = path.find_last_of(u"\\/:");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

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
    HANDLE h = ::CreateFileW(Wide(tmp), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    why = ::GetLastError();
    if (why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) break;
  }
  tmp.clear();
  return INVALID_HANDLE_VALUE;
}

// True when path names something that exists and is no disk file (NUL, a
// console, a pipe).
bool IsDevice(const std::u16string& path) {
  HANDLE h = ::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool device = ::GetFileType(h) != FILE_TYPE_DISK;
  ::CloseHandle(h);
  return device;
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
    w.tmp.clear();
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
    w.target = path;
    const DWORD attr = ::GetFileAttributesW(Wide(path));
    const bool exists = attr != INVALID_FILE_ATTRIBUTES;
    if (exists && (attr & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (IsDevice(path)) {
      w.h = ::CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
      if (w.h == INVALID_HANDLE_VALUE) return false;
      w.mode = Mode::Direct;
      return true;
    }
    if (exists && (attr & FILE_ATTRIBUTE_READONLY)) return false;
    DWORD why = 0;
    w.h = CreateTempBeside(path, w.tmp, why);
    if (w.h != INVALID_HANDLE_VALUE) {
      w.mode = Mode::Replace;
      return true;
    }
    // Only a folder that refuses new files falls back: after a full disk,
    // truncating the target would lose it.
    if (!exists || why != ERROR_ACCESS_DENIED) return false;
    w.h = ::CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    if (w.h == INVALID_HANDLE_VALUE) return false;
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
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD done = 0;
    if (!::WriteFile(w.h, bytes.data(), chunk, &done, nullptr) || done == 0) {
      w.failed = true;
      return false;
    }
    bytes.remove_prefix(done);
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
  if (w.mode != Mode::Direct) ok = ::FlushFileBuffers(w.h) != 0;
  if (!::CloseHandle(w.h)) ok = false;
  w.h = INVALID_HANDLE_VALUE;
  if (w.mode == Mode::Replace) {
    try {
      if (ok && w.hook) w.hook(w.tmp);
    } catch (...) {
      ok = false;
    }
    if (ok) {
      ok = ::MoveFileExW(Wide(w.tmp), Wide(w.target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!ok) ::DeleteFileW(Wide(w.tmp));
  }
  w.mode = Mode::Closed;
  return ok;
}

void AtomicFileWriter::Abandon() {
  if (!impl_ || impl_->mode == Mode::Closed) return;
  Impl& w = *impl_;
  if (w.h != INVALID_HANDLE_VALUE) ::CloseHandle(w.h);
  w.h = INVALID_HANDLE_VALUE;
  if (w.mode == Mode::Replace) ::DeleteFileW(Wide(w.tmp));
  w.mode = Mode::Closed;
}

}  // namespace jw
