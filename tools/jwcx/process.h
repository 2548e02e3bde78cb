// What jwcx host needs from the operating system: a command started in its
// own folder and process group, waited for with a timeout and ended with
// what it started; the folder's JWC_TEMP.TXT kept safe meanwhile; SIGINT and
// SIGTERM turned into an orderly end. POSIX only (process_posix.cpp).
#pragma once
#include <string>
#include <vector>

namespace jwcx {

struct HostRun {
  std::string folder;             // the command's folder, absolute
  std::vector<std::string> argv;  // what is executed (wine first for a .exe)
};

// Finds the command (a path, or a name on PATH) and how to run it. False
// with the reason when it cannot be run.
bool PrepareRun(const std::vector<std::string>& command, HostRun& run, std::string& why);

struct ProcessResult {
  std::string startFailure;  // empty when it started
  bool timedOut = false;
  bool interrupted = false;  // jwcx host got SIGINT, SIGTERM or SIGHUP
  int status = 0;            // its exit status, when it exited
  int signal = 0;            // the signal that ended it, when one did
  std::string signalName;
};

// Runs the command in its folder (standard input empty, its output on
// standard error) and waits; past the timeout, or on a signal to jwcx,
// its whole process group is ended (SIGTERM, then SIGKILL).
ProcessResult RunProcess(const HostRun& run, double timeoutSeconds);

// The folder's own JWC_TEMP.TXT: moved aside under a name no other file has,
// and put back by Restore or, at the latest, by the destructor. While it
// lives, SIGINT, SIGTERM and SIGHUP end the command instead of jwcx.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::string path);
  ~TempFileGuard();
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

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
  bool done_ = false, leaveAnswer_ = false;
};

}  // namespace jwcx
