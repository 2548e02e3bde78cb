// Writes a file piece by piece without ever leaving it half-written: the
// bytes go to a temporary file beside the target, which replaces the target
// only when every byte is written. The one implementation of these rules;
// WriteFileAtomic (Platform.h) writes through it.
// Some targets are written directly instead: one that is not a regular file
// (a device, a FIFO, a link to one), which is never deleted; the process's
// own descriptors by name (/dev/stdout, /dev/fd/N), where they stand; and an
// existing writable file in a folder that refuses new files or the
// replacement, which is rewritten in place and holds all the bytes or none.
// A read-only target or a folder is refused. A reader that goes away fails
// the write instead of ending the process. No exception leaves this
// interface.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace jw {

class AtomicFileWriter {
 public:
  enum class Mode {
    Closed,   // not open, committed or abandoned
    Replace,  // a temporary file beside the target, renamed over it by Commit
    Direct,   // the target is no regular file: written as it is
    InPlace,  // the folder refuses new files: the target is emptied and written
  };

  AtomicFileWriter();
  // Abandons what is not committed.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Starts writing path. False, with nothing created, when it cannot.
  // replaceOnly: through a temporary file or not at all; false, with the
  // target untouched, where it would be written directly or in place.
  bool Open(const std::u16string& path, bool replaceOnly = false);
  // Appends bytes. After a failure every later call fails and Commit does too.
  bool Write(std::string_view bytes);
  // Makes the written bytes the target's content. False when any step
  // failed; then the target is as it was (Replace), or empty (InPlace), and
  // no temporary file is left behind. When the folder refuses the rename
  // over an existing file, the file is rewritten in place instead.
  bool Commit();
  // Drops what was written: the temporary file is deleted and the target
  // stays as it was (InPlace: empty; a target written directly keeps what
  // it got).
  void Abandon();

  Mode GetMode() const;

  // Test seam: called with the temporary file's name once it holds every
  // byte, just before it replaces the target.
  void SetReplaceHook(std::function<void(const std::u16string& temporary)> hook);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What an interrupted process removes before it ends: the temporary file of
// every replacement under way, so that the target stays as it was, and the
// bytes of every file being rewritten in place, which is left empty rather
// than half-written. Safe in a signal handler and on any thread; the writers
// concerned then fail at Commit.
void RemoveUnfinishedFiles() noexcept;
// From now on SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl+C, Ctrl+Break and
// the console closing) call RemoveUnfinishedFiles, then end the process as
// they would have. A signal ignored until now stays ignored.
void RemoveUnfinishedFilesOnInterrupt() noexcept;

// Test seam: whether a replacement on Linux may write a temporary file that
// has no name until Commit (O_TMPFILE; true by default), or must always
// name it from the start, as where the file system has no such files.
void UseUnnamedTemporaryFiles(bool use) noexcept;

// When set, WriteFileAtomic calls the hook with the temporary file's name
// once that holds every byte, just before it replaces the target: a crash
// between the two can be staged there.
void SetReplaceHook(std::function<void(const std::u16string& temporary)> hook);

}  // namespace jw
