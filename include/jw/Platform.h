// The only door to the operating system. Paths cross it as UTF-16.
// What reports by a status or a Boolean never throws, out of memory
// included. What returns a new string or fills one (the codecs, SplitLines,
// ExecutablePath) allocates as the standard library does: like std::string
// itself, it throws std::bad_alloc when memory runs out, and nothing else.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jw {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// A whole text file decoded to UTF-16, with its lines located.
struct TextFile {
  TextEncoding encoding = TextEncoding::Ansi;
  std::u16string text;  // decoded text without the byte-order mark
};

// The encoding that a text's first bytes choose by their byte-order mark
// (EF BB BF UTF-8, FF FE UTF-16 LE, FE FF UTF-16 BE; the mark is not part of
// the text), else the ANSI code page.
struct DetectedEncoding {
  TextEncoding encoding;
  std::size_t markLength;  // bytes of the mark at the start
};
[[nodiscard]] DetectedEncoding DetectEncoding(std::string_view bytes) noexcept;

// Decodes bytes in the encoding DetectEncoding gives them. Bytes that do not
// decode become U+FFFD; never fails.
void DecodeText(std::string_view bytes, TextFile& out);

// Decodes bytes whose encoding is already known (a later piece of a file read
// piece by piece) and appends them to out; leading bytes are never taken for
// a mark. Pieces must end between characters.
void AppendDecoded(std::u16string& out, std::string_view bytes, TextEncoding encoding);

// Why a file could not be read, or Ok.
enum class [[nodiscard]] ReadStatus : uint8_t {
  Ok,
  Missing,      // no such file (or a name that cannot be passed on)
  NotAFile,     // a folder, a device, a FIFO: anything but a regular file
  ReadError,    // it is there but cannot be opened or read
  OutOfMemory,  // what was read (or made of it) did not fit in memory
};

// The one way files are read: a block at a time, into the caller's buffer.
// Opening never waits (a FIFO is no file here). Never throws.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();  // closes
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens a regular file (a link to one counts).
  ReadStatus Open(const std::u16string& path) noexcept;
  // Takes the standard input, whatever it is, as bytes (not closed here).
  ReadStatus OpenStandardInput() noexcept;
  // Reads up to size bytes into to; got is 0 only at the end.
  ReadStatus Read(char* to, std::size_t size, std::size_t& got) noexcept;
  // The size of the file when it was opened (0 when unknown): it may have
  // grown since, so read on to the end.
  [[nodiscard]] std::uint64_t SizeHint() const noexcept { return size_; }

 private:
  void Close() noexcept;
  std::intptr_t handle_ = -1;  // a descriptor, or a Windows HANDLE; -1 when closed
  bool ownsHandle_ = false;
  std::uint64_t size_ = 0;
};

// A whole file, or the whole standard input, as bytes through FileReader.
ReadStatus ReadFileBytes(const std::u16string& path, std::string& out) noexcept;
ReadStatus ReadStandardInput(std::string& out) noexcept;

// Reads and decodes a whole file. False when it cannot be read (ReadFileBytes).
[[nodiscard]] bool LoadTextFile(const std::u16string& path, TextFile& out) noexcept;

// Calls fn(line) for each line of text: lines end at CR LF, LF or CR, and a
// final line break makes no extra empty line.
void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& fn);
std::vector<std::u16string> SplitLines(std::u16string_view text);

// Encoders for writing. The ANSI code page is Windows' ACP, or CP932 on
// Linux; characters it cannot represent become "?".
void AppendAnsi(std::string& out, std::u16string_view text);
std::string EncodeLines(const std::vector<std::u16string>& lines, bool utf8WithBom);

// Writes bytes to a temporary file in the target's folder, then renames it
// over the target: the target is never left half-written. False on failure,
// with no temporary file left behind. AtomicFileWriter in one call, with its
// rules for targets that are not plain files in a writable folder: a
// device, a FIFO or pipe, a link to one, or the process's own descriptor is
// written directly, never replaced; a file in a folder that refuses new
// files or the replacement is rewritten in place when it is writable, and
// left empty rather than holding part of the bytes if that fails.
[[nodiscard]] bool WriteFileAtomic(const std::u16string& path, std::string_view bytes) noexcept;

[[nodiscard]] bool FileExistsSafe(const std::u16string& name) noexcept;
// Deletes a regular file (a link to one: the link, not its target). A node of
// any other kind (a device, a FIFO, a link to one, a folder) is never deleted.
[[nodiscard]] bool DeleteFileSafe(const std::u16string& name) noexcept;

// Hints that a large buffer is about to be filled: on Linux its memory is
// then taken in huge pages, which makes touching it the first time many
// times cheaper (tens of megabytes of fresh memory otherwise cost more than
// decoding them). Harmless for any pointer and size; nothing on Windows.
void HintLargeBuffer(const void* data, std::size_t size) noexcept;

// While an object of this class lives, running out of memory ends the
// process at the failed allocation: the message (ASCII, cut to 255 bytes) on
// standard error, exit status 2. Without it, the program would abort, or
// take the failure for one of its own (a load cut short) and go on with part
// of its data. Nothing is allocated on the way out, and no file the platform
// layer writes holds a temporary name at an allocation, so none is left
// behind. Objects nest; the previous handler comes back when one ends.
class OutOfMemoryExit {
 public:
  explicit OutOfMemoryExit(std::string_view message);
  ~OutOfMemoryExit();
  OutOfMemoryExit(const OutOfMemoryExit&) = delete;
  OutOfMemoryExit& operator=(const OutOfMemoryExit&) = delete;

 private:
  void (*previousHandler_)();
  char previousMessage_[256];
};

// Full path of the running executable; empty when it cannot be found. On
// Linux symbolic links are resolved: a program started through a link gets
// its target's path, so files "beside the program" are looked for beside
// the target, not the link.
std::u16string ExecutablePath();

// True while the Escape key is held down. What the hook throws passes
// through.
[[nodiscard]] bool EscapePressed();
// When set, EscapePressed returns the hook's answer instead: a front end
// that shows progress, or stands in for the key, polls through it.
void SetEscapeHook(std::function<bool()> hook);

}  // namespace jw
