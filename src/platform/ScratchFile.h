// A file for a process's own scratch data, kept out of memory: it has no
// name (or loses it when closed) and lives in the system's temporary
// folder, so nothing of it stays behind, whatever ends the process.
#pragma once
#include <cstddef>
#include <cstdint>

namespace jw {

class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // False when no such file can be made; nothing is left behind then.
  [[nodiscard]] bool Open() noexcept;
  [[nodiscard]] bool Write(const void* data, std::size_t size) noexcept;
  // Back to the start, to read what was written.
  [[nodiscard]] bool Rewind() noexcept;
  // Up to size bytes; got is 0 only at the end.
  [[nodiscard]] bool Read(void* to, std::size_t size, std::size_t& got) noexcept;

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace jw
