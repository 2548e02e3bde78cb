// Whole files read through FileReader and written through AtomicFileWriter,
// on every OS.
#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "platform/AtomicFileWriter.h"
#include "platform/IoFaults.h"
#include "jw/Platform.h"
#include "platform/TextCodecInternal.h"

namespace jw {

namespace {

std::function<void(const std::u16string&)>& ReplaceHook() {
  static std::function<void(const std::u16string&)> hook;
  return hook;
}

ReadStatus ReadToEnd(FileReader& f, std::string& out) noexcept {
  try {
    out.clear();
    const std::uint64_t hint = f.SizeHint();
    if (hint >= out.max_size() / 2) return ReadStatus::OutOfMemory;
    // One byte more than the size, so that the end shows without growing.
    std::size_t want = static_cast<std::size_t>(hint) + 1;
    if (want < 4096) want = 4096;
    detail::ReserveMore(out, want);
    out.resize(want);
    std::size_t have = 0;
    for (;;) {
      // The file grew since it was opened, or is a pipe: room for more.
      if (have == out.size()) out.resize(out.size() * 2);
      std::size_t got = 0;
      const ReadStatus st = f.Read(out.data() + have, out.size() - have, got);
      if (st != ReadStatus::Ok) {
        out.clear();
        return st;
      }
      if (got == 0) break;
      have += got;
    }
    out.resize(have);
    return ReadStatus::Ok;
  } catch (const std::bad_alloc&) {
    out.clear();
    return ReadStatus::OutOfMemory;
  } catch (const std::length_error&) {
    out.clear();
    return ReadStatus::OutOfMemory;
  }
}

}  // namespace

ReadStatus ReadFileBytes(const std::u16string& path, std::string& out) noexcept {
  FileReader f;
  const ReadStatus st = f.Open(path);
  if (st != ReadStatus::Ok) return st;
  return ReadToEnd(f, out);
}

ReadStatus ReadStandardInput(std::string& out) noexcept {
  FileReader f;
  const ReadStatus st = f.OpenStandardInput();
  if (st != ReadStatus::Ok) return st;
  return ReadToEnd(f, out);
}

bool LoadTextFile(const std::u16string& path, TextFile& out) noexcept {
  try {
    std::string bytes;
    if (ReadFileBytes(path, bytes) != ReadStatus::Ok) return false;
    DecodeText(bytes, out);
    return true;
  } catch (...) {  // out of memory: the load fails like any other
    return false;
  }
}

bool WriteFileAtomic(const std::u16string& path, std::string_view bytes) noexcept {
  try {
    AtomicFileWriter w;
    if (ReplaceHook()) w.SetReplaceHook(ReplaceHook());
    // A failed write leaves nothing behind when w goes: the temporary file
    // is deleted, a file rewritten in place is emptied.
    return w.Open(path) && w.Write(bytes) && w.Commit();
  } catch (...) {
    return false;
  }
}

void SetReplaceHook(std::function<void(const std::u16string& temporary)> hook) { ReplaceHook() = std::move(hook); }

namespace {

constexpr std::uint64_t kNoFault = UINT64_MAX;
std::atomic<std::uint64_t> readLeft{kNoFault}, writeLeft{kNoFault};

bool Limit(const std::atomic<std::uint64_t>& left, std::size_t& size) {
  const std::uint64_t l = left.load(std::memory_order_relaxed);
  if (l == kNoFault) return true;
  if (l == 0) return false;
  if (size > l) size = static_cast<std::size_t>(l);
  return true;
}

void Take(std::atomic<std::uint64_t>& left, std::size_t bytes) {
  if (left.load(std::memory_order_relaxed) != kNoFault) left -= bytes;
}

}  // namespace

void SetReadFaultAfter(std::uint64_t bytes) { readLeft = bytes; }
void SetWriteFaultAfter(std::uint64_t bytes) { writeLeft = bytes; }

namespace io_faults {
bool LimitRead(std::size_t& size) { return Limit(readLeft, size); }
bool LimitWrite(std::size_t& size) { return Limit(writeLeft, size); }
void Read(std::size_t bytes) { Take(readLeft, bytes); }
void Wrote(std::size_t bytes) { Take(writeLeft, bytes); }
}  // namespace io_faults

}  // namespace jw
