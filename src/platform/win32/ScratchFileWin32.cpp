/*
 * Keeps a temporary file behind one handle, stored as an integer with -1 for none. Open has to
 * succeed before the other calls. Write and Read share one file position, so Rewind comes between
 * writing the bytes and reading them back.
 */
#include "platform/ScratchFile.h"

#include <windows.h>

#include "platform/IoFaults.h"

namespace jw {

ScratchFile::~ScratchFile() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool ScratchFile::Open() noexcept {
  wchar_t dir[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, dir);
  // A result above MAX_PATH is the size needed, and dir was not filled. With 0 as its number
  // GetTempFileNameW creates the file, so a failed CreateFileW has to delete it.
  if (n == 0 || n > MAX_PATH || ::GetTempFileNameW(dir, L"jws", 0, name) == 0) return false;
  // Deleted when closed, whatever ends the process; kept in the cache if it can be.
  const HANDLE h = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    ::DeleteFileW(name);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

bool ScratchFile::Write(const void* data, std::size_t size) noexcept {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD done = 0;
    // WriteFile takes a 32-bit count, so 3 GiB needs at least three rounds.
    std::size_t chunk = size > (1u << 30) ? (1u << 30) : size;
    if (!io_faults::LimitWrite(chunk)) return false;
    if (!::WriteFile(reinterpret_cast<HANDLE>(handle_), p, static_cast<DWORD>(chunk), &done, nullptr) || done == 0)
      return false;
    io_faults::Wrote(done);
    p += done;
    size -= done;
  }
  return true;
}

bool ScratchFile::Rewind() noexcept {
  return ::SetFilePointer(reinterpret_cast<HANDLE>(handle_), 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

bool ScratchFile::Read(void* to, std::size_t size, std::size_t& got) noexcept {
  DWORD n = 0;
  const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  got = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), to, want, &n, nullptr)) return false;
  // At the end of the file this is 0 and the result still true.
  got = n;
  return true;
}

}  // namespace jw
