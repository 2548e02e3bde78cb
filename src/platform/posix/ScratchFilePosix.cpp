/*
 * Keeps bytes in a temporary file without a name, which the system reclaims once the descriptor
 * closes. After a successful Open the caller fills it with Write, calls Rewind and takes the bytes
 * back with Read. Both directions share one file offset, so without the Rewind a Read would start
 * where the writing ended.
 */
#include "platform/ScratchFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/IoFaults.h"

namespace jw {

namespace {

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

}  // namespace

ScratchFile::~ScratchFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool ScratchFile::Open() noexcept try {
  const std::string dir = TempFolder();
  int fd = -1;
#ifdef O_TMPFILE
  // Not every file system supports O_TMPFILE; fd then stays negative and the named way below is
  // tried.
  fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    // A named file, nameless at once: only a kill in between leaves it.
    std::string name = dir + "/.jwscratch.XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::unlink(name.c_str());
  }
  handle_ = fd;
  return true;
} catch (...) {
  return false;
}

bool ScratchFile::Write(const void* data, std::size_t size) noexcept {
  const char* p = static_cast<const char*>(data);
  // write may take fewer bytes than offered, so p and size move on by what it took.
  while (size > 0) {
    std::size_t chunk = size;
    if (!io_faults::LimitWrite(chunk)) return false;
    const ssize_t n = ::write(static_cast<int>(handle_), p, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    io_faults::Wrote(static_cast<std::size_t>(n));
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ScratchFile::Rewind() noexcept { return ::lseek(static_cast<int>(handle_), 0, SEEK_SET) == 0; }

// True with got at 0 means the end of the file.
bool ScratchFile::Read(void* to, std::size_t size, std::size_t& got) noexcept {
  got = 0;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), to, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

}  // namespace jw
