// What jwcx host needs from the operating system: one run per folder at a
// time; a command started in its own folder and process group, waited for
// with a timeout, and ended with everything it started; a .exe run under
// Wine as the host would run it; the folder's JWC_TEMP.TXT kept safe
// meanwhile; SIGINT, SIGTERM and SIGHUP turned into an orderly end. POSIX
// only (process_posix.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace jwcx {

// The host's code page, and the locale that gives it to Wine.
inline constexpr const char* kHostLocale = "ja_JP.UTF-8";
inline constexpr int kHostCodePage = 932;

struct HostRun {
  std::string folder;             // the command's folder, absolute
  std::vector<std::string> argv;  // what is executed (wine first for a .exe)
  bool windows = false;           // a .exe, under Wine in the host's code page
};

// Finds the command (a path, or a name on PATH) and how to run it. False
// with the reason when it cannot be run, a .exe also when Wine or the
// host's locale is missing.
bool PrepareRun(const std::vector<std::string>& command, HostRun& run, std::string& why);

struct ProcessResult {
  std::string startFailure;  // empty when it started
  bool timedOut = false;
  bool interrupted = false;  // jwcx host got SIGINT, SIGTERM or SIGHUP
  std::string endUnknown;    // why it is not known how it ended, when it is not
  int status = 0;            // its exit status, when it exited
  int signal = 0;            // the signal that ended it, when one did
  std::string signalName;
  // A .exe that ended on an unhandled Windows exception: its code and name.
  std::uint32_t exception = 0;
  std::string exceptionName;
  // A C++ runtime's word that an uncaught exception ended the program (the
  // exception's type, or "no active exception"), when it said so.
  std::string uncaughtCxx;
  int leftRunning = 0;  // processes the command left running, which jwcx host ended

  bool EndedNormally() const {
    return startFailure.empty() && !timedOut && !interrupted && endUnknown.empty() && signal == 0 && exception == 0;
  }
};

// Runs the command in its folder (standard input empty, its output on
// standard error) and waits; past the timeout, or on a signal to jwcx,
// its whole process group is ended (SIGTERM, then SIGKILL). Whatever it
// left running is then ended too: at once in its group, after a short
// grace outside it.
ProcessResult RunProcess(const HostRun& run, double timeoutSeconds);

// The name of a Windows exception code ("access violation"), or null.
const char* WindowsExceptionName(std::uint32_t code);

// One jwcx host at a time in a folder: an exclusive lock on the folder
// itself, which ends with the process however it ends.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // False, with the reason, when another run holds it or it cannot be taken.
  bool Take(const std::string& folder, std::string& why);

 private:
  int fd_ = -1;
};

// The folder's own JWC_TEMP.TXT: moved aside under a name no other file has,
// and put back by Restore or, at the latest, by the destructor. While it
// lives, SIGINT, SIGTERM and SIGHUP end the command instead of jwcx.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::string path);
  ~TempFileGuard();
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

  // Whether an earlier run that was killed left the folder's own file
  // aside: why then names it and says what to do.
  bool LeftAside(std::string& why) const;
  bool MoveAside(std::string& why);
  bool Moved() const { return !aside_.empty(); }
  // Moves the answer to a name of its own beside it.
  bool KeepBeside(std::string& kept, std::string& why);
  // Restore leaves the answer in place (nothing was moved aside).
  void LeaveAnswer() { leaveAnswer_ = true; }
  // Removes the answer (unless kept) and puts the file back: "" when all is
  // well, else "; " and what is left where.
  std::string Restore();

 private:
  std::string path_, aside_;
  bool owned_ = false;  // MoveAside made way for the run's own JWC_TEMP.TXT
  bool done_ = false, leaveAnswer_ = false;
};

}  // namespace jwcx
