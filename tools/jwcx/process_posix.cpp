#include "process.h"

#ifndef _WIN32

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace jwcx {
namespace {

volatile std::sig_atomic_t gSignal = 0;

extern "C" void OnSignal(int sig) { gSignal = sig; }

constexpr int kGuardedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gSavedActions[std::size(kGuardedSignals)];

// How long what the command left running outside its process group may go
// on before it is ended: long enough for a process that is finishing, far
// too short for one that would write into the folder later.
constexpr double kLeftRunningGrace = 1.0;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGKILL: return "SIGKILL";
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGPIPE: return "SIGPIPE";
    default: return "a signal";
  }
}

bool IsFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Absolute(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}

std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string all = path;
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find(':', start), all.size());
    const std::string_view dir = std::string_view(all).substr(start, end - start);
    std::string full(dir.empty() ? std::string_view(".") : dir);
    full.append("/").append(name);
    // Absolute: the command runs in a folder of its own.
    if (IsFile(full) && ::access(full.c_str(), X_OK) == 0) return Absolute(full);
    start = end + 1;
  }
  return {};
}

double Now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void Pause() {
  const timespec ts{0, 10 * 1000 * 1000};
  ::nanosleep(&ts, nullptr);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char a = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (a != prefix[i]) return false;
  }
  return true;
}

// ---- the environment of a .exe ----

// The caller's environment with the host's locale, whatever the caller's
// LANG and LC_*, and Wine's debugger kept from starting on a crash: it would
// print its dump and, without a terminal, might wait. The exception is still
// told on standard error, which RunProcess reads.
std::vector<std::string> WineEnvironment() {
  std::vector<std::string> env;
  std::string overrides;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view v(*e);
    if (v.starts_with("LANG=") || v.starts_with("LC_")) continue;
    if (v.starts_with("WINEDLLOVERRIDES=")) {
      overrides = v.substr(std::strlen("WINEDLLOVERRIDES="));
      continue;
    }
    env.emplace_back(v);
  }
  env.push_back(std::string("LANG=") + kHostLocale);
  env.push_back(std::string("LC_ALL=") + kHostLocale);
  if (!overrides.empty()) overrides += ';';
  env.push_back("WINEDLLOVERRIDES=" + overrides + "winedbg.exe=d");
  return env;
}

// ---- what a .exe says on standard error ----

struct WineException {
  std::string_view said;  // after "wine: Unhandled "
  std::uint32_t code;
};
// Wine's words for the exceptions it names (the rest it gives by code).
constexpr WineException kWineExceptions[] = {
    {"page fault", 0xC0000005}, {"stack overflow", 0xC00000FD},       {"division by zero", 0xC0000094},
    {"overflow", 0xC0000095},   {"array bounds", 0xC000008C},         {"illegal instruction", 0xC000001D},
    {"alignment", 0x80000002},  {"privileged instruction", 0xC0000096}, {"^C", 0xC000013A},
};

// Reads the command's output as it comes, passes it on to standard error,
// and keeps what tells how a .exe ended: Wine's line for an unhandled
// exception, and the C++ runtime's before it aborts.
class OutputReader {
 public:
  void Feed(const char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(STDERR_FILENO, p + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;  // standard error closed: the output is dropped
      done += static_cast<std::size_t>(w);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] == '\n') {
        Line(line_);
        line_.clear();
      } else if (line_.size() < 4096) {
        line_ += p[i];
      }
    }
  }
  void Finish() {
    if (!line_.empty()) Line(line_);
    line_.clear();
  }
  std::uint32_t exception = 0;
  std::string uncaughtCxx;

 private:
  void Line(std::string_view s) {
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    constexpr std::string_view kUnhandled = "wine: Unhandled ";
    constexpr std::string_view kThrown = "terminate called after throwing an instance of '";
    if (s.starts_with(kUnhandled)) {
      s.remove_prefix(kUnhandled.size());
      constexpr std::string_view kCode = "exception 0x";
      if (s.starts_with(kCode)) {
        std::uint32_t code = 0;
        const char* first = s.data() + kCode.size();
        if (std::from_chars(first, s.data() + s.size(), code, 16).ec == std::errc()) exception = code;
        return;
      }
      for (const WineException& e : kWineExceptions) {
        if (s.starts_with(e.said) && (s.size() == e.said.size() || s[e.said.size()] == ' ')) {
          exception = e.code;
          return;
        }
      }
    } else if (s.starts_with(kThrown)) {
      s.remove_prefix(kThrown.size());
      uncaughtCxx = s.substr(0, s.find('\''));
    } else if (s == "terminate called without an active exception") {
      uncaughtCxx = "no active exception";
    }
  }
  std::string line_;
};

// ---- what the command left running ----

struct Proc {
  pid_t pid, ppid, pgrp;
  char state;
};

// Every process of the system, from /proc.
std::vector<Proc> Processes() {
  std::vector<Proc> all;
  DIR* d = ::opendir("/proc");
  if (d == nullptr) return all;
  while (const dirent* e = ::readdir(d)) {
    pid_t pid = 0;
    const std::string_view name(e->d_name);
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ptr != name.data() + name.size()) continue;
    const int fd = ::open(("/proc/" + std::string(name) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[1024];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) continue;
    // "pid (comm) S ppid pgrp ...": the name may hold anything, even ')'.
    const std::string_view stat(buf, static_cast<std::size_t>(n));
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos || close + 2 >= stat.size()) continue;
    Proc p{pid, 0, 0, stat[close + 2]};
    const char* q = stat.data() + close + 3;
    const char* end = stat.data() + stat.size();
    while (q < end && *q == ' ') ++q;
    q = std::from_chars(q, end, p.ppid).ptr;
    while (q < end && *q == ' ') ++q;
    std::from_chars(q, end, p.pgrp);
    all.push_back(p);
  }
  ::closedir(d);
  return all;
}

// Wine's own processes are not the command's in this sense, though a .exe
// started them: the server of the Wine prefix (wineserver) and the
// prefix's system processes (services.exe, explorer.exe and the others from
// C:\windows). They serve every Windows program of the prefix, other
// users' of it too, and end by themselves a few seconds after the last
// program: ended here, they could take another program's server away or
// leave the prefix half written. So they are left to end as Wine ends them,
// neither waited for (a server may be told to persist) nor counted.
bool IsWinesOwn(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  char exe[PATH_MAX];
  const ssize_t n = ::readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
  if (n <= 0) return false;
  const std::string_view path(exe, static_cast<std::size_t>(n));
  const std::string_view base = path.substr(path.rfind('/') + 1);
  if (base.starts_with("wineserver")) return true;
  if (!base.starts_with("wine")) return false;
  const int fd = ::open((dir + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char arg0[256];
  const ssize_t got = ::read(fd, arg0, sizeof arg0 - 1);
  ::close(fd);
  return got > 0 && StartsWithNoCase(std::string_view(arg0, static_cast<std::size_t>(got)), "c:\\windows\\");
}

// Takes the exit of every child that has ended (what the command left
// reparents to jwcx host, its subreaper).
void ReapEnded() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// The running processes below jwcx host, Wine's own left out.
std::vector<Proc> LeftRunning() {
  ReapEnded();
  const std::vector<Proc> all = Processes();
  std::vector<pid_t> below{::getpid()};
  std::vector<Proc> found;
  // Parents before children is not guaranteed: repeat until nothing is added.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Proc& p : all) {
      if (std::find(below.begin(), below.end(), p.pid) != below.end()) continue;
      if (std::find(below.begin(), below.end(), p.ppid) == below.end()) continue;
      below.push_back(p.pid);
      grew = true;
      if (p.state != 'Z' && p.state != 'X' && !IsWinesOwn(p.pid)) found.push_back(p);
    }
  }
  return found;
}

// Ends what the command left running: its process group at once, the
// processes that left the group after a grace (they may be finishing), then
// SIGTERM and, a second later, SIGKILL. Returns how many were ended.
// ended holds those ended already, and gets those ended here.
int EndLeftRunning(pid_t group, double grace, std::vector<pid_t>& ended) {
  const auto end = [&ended](pid_t pid, int sig) {
    if (::kill(pid, sig) == 0 && std::find(ended.begin(), ended.end(), pid) == ended.end()) ended.push_back(pid);
  };
  for (const Proc& p : LeftRunning())
    if (p.pgrp == group) end(p.pid, SIGKILL);
  for (const double until = Now() + grace; Now() < until && !LeftRunning().empty();) Pause();
  for (const Proc& p : LeftRunning()) end(p.pid, SIGTERM);
  for (const double until = Now() + 1; Now() < until && !LeftRunning().empty();) Pause();
  // A process whose parent ends comes up to jwcx host: it goes in the next round.
  for (int round = 0; round < 500; ++round) {
    const std::vector<Proc> left = LeftRunning();
    if (left.empty()) break;
    for (const Proc& p : left) end(p.pid, SIGKILL);
    Pause();
  }
  ReapEnded();
  return static_cast<int>(ended.size());
}

// A name beside path that no file has: path + suffix, then -1, -2 ...
// hard-linked to from, so that nothing is ever replaced; from is unlinked.
bool MoveToFreeName(const std::string& from, const std::string& base, std::string& chosen, std::string& why) {
  for (int n = 0; n < 1000; ++n) {
    std::string name = base;
    if (n > 0) name.append("-").append(std::to_string(n));
    if (::link(from.c_str(), name.c_str()) == 0) {
      if (::unlink(from.c_str()) != 0) {
        why = std::string("cannot be moved aside: ") + std::strerror(errno);
        ::unlink(name.c_str());
        return false;
      }
      chosen = name;
      return true;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: a rename, to a name that is free.
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (::rename(from.c_str(), name.c_str()) == 0) {
      chosen = name;
      return true;
    }
    why = std::string("cannot be moved aside: ") + std::strerror(errno);
    return false;
  }
  why = "cannot be moved aside: no free name";
  return false;
}

constexpr const char* kAsideSuffix = ".jwcx-host-aside";

}  // namespace

const char* WindowsExceptionName(std::uint32_t code) {
  switch (code) {
    case 0xC0000005: return "access violation";
    case 0xC00000FD: return "stack overflow";
    case 0xE06D7363: return "an uncaught C++ exception";
    case 0xC0000094: return "integer division by zero";
    case 0xC0000095: return "integer overflow";
    case 0xC000008C: return "array bounds exceeded";
    case 0xC000001D: return "illegal instruction";
    case 0xC0000096: return "privileged instruction";
    case 0x80000002: return "datatype misalignment";
    case 0x80000003: return "breakpoint";
    case 0xC000008E: return "floating-point division by zero";
    case 0xC0000090: return "floating-point invalid operation";
    case 0xC0000091: return "floating-point overflow";
    case 0xC0000006: return "in-page error";
    case 0xC000013A: return "Ctrl+C";
    case 0xC0000194: return "possible deadlock";
    case 0xC0000374: return "heap corruption";
    case 0xC0000409: return "stack buffer overrun";
    default: return nullptr;
  }
}

bool PrepareRun(const std::vector<std::string>& command, HostRun& run, std::string& why) {
  const std::string& name = command[0];
  std::string file = name;
  if (name.find('/') == std::string::npos && !IsFile(name)) file = OnPath(name);
  if (file.empty() || !IsFile(file)) {
    why = "no such command";
    return false;
  }
  const std::string abs = Absolute(file);
  if (abs.empty()) {
    why = "no such command";
    return false;
  }
  // realpath gives an absolute path: its last slash ends the folder.
  const std::size_t slash = abs.rfind('/');
  run.folder.assign(abs, 0, slash == 0 ? 1 : slash);
  run.argv.clear();
  run.windows = abs.size() > 4 && (abs.ends_with(".exe") || abs.ends_with(".EXE"));
  if (run.windows) {
    const std::string wine = OnPath("wine");
    if (wine.empty()) {
      why = "a .exe runs under wine, which is not installed";
      return false;
    }
    // In another code page its texts would be read and written wrongly,
    // with nothing to show for it: better not run it at all.
    if (locale_t host = ::newlocale(LC_ALL_MASK, kHostLocale, nullptr)) {
      ::freelocale(host);
    } else {
      why = std::string("a .exe runs under Wine in the host's code page ") + std::to_string(kHostCodePage) +
            ", which needs the locale " + kHostLocale +
            "; it is not installed: add the line 'ja_JP.UTF-8 UTF-8' to /etc/locale.gen and run locale-gen "
            "as root (scripts/deps does both)";
      return false;
    }
    run.argv.push_back(wine);
  } else if (::access(abs.c_str(), X_OK) != 0) {
    why = "not executable";
    return false;
  }
  run.argv.push_back(abs);
  run.argv.insert(run.argv.end(), command.begin() + 1, command.end());
  return true;
}

ProcessResult RunProcess(const HostRun& run, double timeoutSeconds) {
  ProcessResult r;
  std::vector<char*> argv;
  for (const std::string& a : run.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  std::vector<char*> envp;
  if (run.windows) {
    envText = WineEnvironment();
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  // An ignored SIGCHLD, inherited from whoever started jwcx, would make the
  // kernel reap the command itself: its status would be lost.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGCHLD, &dfl, nullptr);
  // The command's output is passed on through jwcx host: a reader of it that
  // goes away must not end jwcx with the folder's own file still aside.
  struct sigaction ign = dfl;
  ign.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ign, nullptr);
#ifdef __linux__
  // What the command starts and leaves behind comes up to jwcx host when
  // its parent ends, however far it went from the command's group.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
#endif
  // The child reports a failed exec through this pipe; it closes on success.
  int execPipe[2];
  if (::pipe2(execPipe, O_CLOEXEC) != 0) {
    r.startFailure = std::strerror(errno);
    return r;
  }
  // A .exe's output comes through jwcx host, which reads how it ended there.
  int outPipe[2] = {-1, -1};
  if (run.windows && ::pipe2(outPipe, O_CLOEXEC) != 0) {
    r.startFailure = std::strerror(errno);
    ::close(execPipe[0]);
    ::close(execPipe[1]);
    return r;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    r.startFailure = std::strerror(errno);
    for (const int fd : {execPipe[0], execPipe[1], outPipe[0], outPipe[1]})
      if (fd >= 0) ::close(fd);
    return r;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    // A fresh start, as the host gives its commands: no signal held back or
    // ignored because jwcx's own starter did so.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE}) ::sigaction(sig, &dfl, nullptr);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    if (outPipe[1] >= 0) {
      ::dup2(outPipe[1], 1);
      ::dup2(outPipe[1], 2);
    } else {
      ::dup2(2, 1);
    }
    int err = 0;
    if (::chdir(run.folder.c_str()) != 0) {
      err = errno;
    } else {
      if (run.windows)
        ::execve(argv[0], argv.data(), envp.data());
      else
        ::execv(argv[0], argv.data());
      err = errno;
    }
    [[maybe_unused]] const ssize_t w = ::write(execPipe[1], &err, sizeof err);
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  ::close(execPipe[1]);
  if (outPipe[1] >= 0) ::close(outPipe[1]);
  int err = 0;
  ssize_t got;
  do {
    got = ::read(execPipe[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  ::close(execPipe[0]);
  if (got == static_cast<ssize_t>(sizeof err)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (outPipe[0] >= 0) ::close(outPipe[0]);
    r.startFailure = std::strerror(err);
    return r;
  }

  OutputReader output;
  // What is there to read now, without waiting for more: a process the
  // command left (Wine's server) may hold the pipe open long after.
  const auto drain = [&output, &outPipe](int waitMs) {
    if (outPipe[0] < 0) {
      if (waitMs > 0) Pause();
      return;
    }
    pollfd pfd{outPipe[0], POLLIN, 0};
    for (int wait = waitMs; ::poll(&pfd, 1, wait) > 0; wait = 0) {
      char buf[4096];
      const ssize_t n = ::read(outPipe[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(outPipe[0]);
        outPipe[0] = -1;
        return;
      }
      output.Feed(buf, static_cast<std::size_t>(n));
    }
  };

  const double deadline = Now() + timeoutSeconds;
  int wstatus = 0;
  bool ended = false;
  while (!ended) {
    // Any child: what the command left comes up to jwcx host as it ends.
    for (;;) {
      int ws = 0;
      const pid_t w = ::waitpid(-1, &ws, WNOHANG);
      if (w == pid) {
        wstatus = ws;
        ended = true;
        break;
      }
      if (w > 0) continue;
      if (w < 0 && errno != EINTR) r.endUnknown = std::string("it could not be waited for: ") + std::strerror(errno);
      break;
    }
    if (ended || !r.endUnknown.empty()) break;
    if (gSignal != 0 || Now() >= deadline) {
      r.interrupted = gSignal != 0;
      r.timedOut = !r.interrupted;
      if (r.interrupted) r.signalName = SignalName(gSignal);
      // All that runs below the command now is ended with it.
      std::vector<pid_t> left;
      for (const Proc& p : LeftRunning())
        if (p.pid != pid) left.push_back(p.pid);
      ::kill(-pid, SIGTERM);
      const double grace = Now() + 2;
      while (Now() < grace && !ended) {
        int ws = 0;
        const pid_t w = ::waitpid(pid, &ws, WNOHANG);
        if (w == pid) ended = true;
        if (w < 0 && errno != EINTR) break;
        if (!ended) drain(10);
      }
      ::kill(-pid, SIGKILL);
      if (!ended) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
      r.leftRunning = EndLeftRunning(pid, 0, left);
      drain(0);
      if (outPipe[0] >= 0) ::close(outPipe[0]);
      output.Finish();
      return r;
    }
    drain(10);
  }
  // It ended, or can no longer be waited for; either way what it left
  // running is ended before its answer is read.
  if (!ended) ::kill(-pid, SIGKILL);
  std::vector<pid_t> left;
  r.leftRunning = EndLeftRunning(pid, kLeftRunningGrace, left);
  drain(0);
  if (outPipe[0] >= 0) ::close(outPipe[0]);
  output.Finish();
  if (!ended) return r;
  if (WIFEXITED(wstatus)) {
    r.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    r.signal = WTERMSIG(wstatus);
    r.signalName = SignalName(r.signal);
  }
  // Wine ends a program on an unhandled exception with a status of its own
  // making, only part of the exception's code: the code is the one it said.
  if (run.windows && r.signal == 0 && r.status != 0 && output.exception != 0) {
    r.exception = output.exception;
    const char* name = WindowsExceptionName(r.exception);
    r.exceptionName = name != nullptr ? name : "an exception";
  }
  if (r.signal != 0 || r.status != 0) r.uncaughtCxx = output.uncaughtCxx;
  return r;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::Take(const std::string& folder, std::string& why) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    why = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    why = errno == EWOULDBLOCK ? "another jwcx host runs a command in this folder; wait for it to end (nothing was touched)"
                               : std::string("cannot be locked: ") + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

TempFileGuard::TempFileGuard(std::string path) : path_(std::move(path)) {
  gSignal = 0;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  ::sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i)
    ::sigaction(kGuardedSignals[i], &sa, &gSavedActions[i]);
}

TempFileGuard::~TempFileGuard() {
  Restore();
  for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i)
    ::sigaction(kGuardedSignals[i], &gSavedActions[i], nullptr);
}

bool TempFileGuard::LeftAside(std::string& why) const {
  // Under the folder's lock no run is under way: a file aside is one that a
  // run killed outright could not put back. The JWC_TEMP.TXT beside it is
  // what that run left, so neither may be taken for the folder's own.
  const std::size_t slash = path_.rfind('/');
  const std::string folder = path_.substr(0, slash);
  const std::string asidePrefix = path_.substr(slash + 1) + kAsideSuffix;
  std::string left;
  if (DIR* d = ::opendir(folder.empty() ? "/" : folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (std::string_view(e->d_name).starts_with(asidePrefix)) left.append(left.empty() ? "" : ", ").append(e->d_name);
    }
    ::closedir(d);
  }
  if (!left.empty()) {
    why = "the folder's own JWC_TEMP.TXT is still aside as " + left +
          ", where a run that was killed left it; put it back as JWC_TEMP.TXT (the JWC_TEMP.TXT there now is "
          "what that run left) and try again; nothing was touched";
    return true;
  }
  return false;
}

bool TempFileGuard::MoveAside(std::string& why) {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      why = "is there and is not a file; nothing was run";
      return false;
    }
    if (!MoveToFreeName(path_, path_ + kAsideSuffix, aside_, why)) return false;
  }
  // From now on whatever is at path is the run's, to be removed.
  owned_ = true;
  return true;
}

bool TempFileGuard::KeepBeside(std::string& kept, std::string& why) {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0) {
    why = "the answer is gone";
    return false;
  }
  std::string base = path_;
  base.append(".answer");
  return MoveToFreeName(path_, base, kept, why);
}

std::string TempFileGuard::Restore() {
  if (done_ || !owned_) return {};
  done_ = true;
  if (!leaveAnswer_) {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
      if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) ::unlink(path_.c_str());
      // A folder the command made in the answer's place goes only when empty:
      // anything in it is the command's, not jwcx's, to remove.
      if (S_ISDIR(st.st_mode)) ::rmdir(path_.c_str());
    }
  }
  if (aside_.empty()) return {};
  if (::rename(aside_.c_str(), path_.c_str()) != 0)
    return std::string("; the folder's own JWC_TEMP.TXT is left as ").append(aside_).append(": ").append(std::strerror(errno));
  return {};
}

}  // namespace jwcx

#endif  // _WIN32
