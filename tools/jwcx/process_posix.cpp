#include "process.h"

#ifndef _WIN32

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace jwcx {
namespace {

volatile std::sig_atomic_t gSignal = 0;

extern "C" void OnSignal(int sig) { gSignal = sig; }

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
    if (IsFile(full) && ::access(full.c_str(), X_OK) == 0) return full;
    start = end + 1;
  }
  return {};
}

std::string Absolute(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) != nullptr ? std::string(buf) : std::string();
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

}  // namespace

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
  const bool exe = abs.size() > 4 && (abs.ends_with(".exe") || abs.ends_with(".EXE"));
  if (exe) {
    const std::string wine = OnPath("wine");
    if (wine.empty()) {
      why = "a .exe runs under wine, which is not installed";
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
  // The child reports a failed exec through this pipe; it closes on success.
  int pipeFd[2];
  if (::pipe2(pipeFd, O_CLOEXEC) != 0) {
    r.startFailure = std::strerror(errno);
    return r;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    r.startFailure = std::strerror(errno);
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    return r;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::dup2(2, 1);
    int err = 0;
    if (::chdir(run.folder.c_str()) != 0) {
      err = errno;
    } else {
      ::execv(argv[0], argv.data());
      err = errno;
    }
    [[maybe_unused]] const ssize_t w = ::write(pipeFd[1], &err, sizeof err);
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  ::close(pipeFd[1]);
  int err = 0;
  const ssize_t got = ::read(pipeFd[0], &err, sizeof err);
  ::close(pipeFd[0]);
  if (got == static_cast<ssize_t>(sizeof err)) {
    ::waitpid(pid, nullptr, 0);
    r.startFailure = std::strerror(err);
    return r;
  }

  const double deadline = Now() + timeoutSeconds;
  int wstatus = 0;
  bool ended = false;
  while (!ended) {
    const pid_t w = ::waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (gSignal != 0 || Now() >= deadline) {
      r.interrupted = gSignal != 0;
      r.timedOut = !r.interrupted;
      if (r.interrupted) r.signalName = SignalName(gSignal);
      ::kill(-pid, SIGTERM);
      const double grace = Now() + 2;
      while (Now() < grace) {
        if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
          ended = true;
          break;
        }
        Pause();
      }
      ::kill(-pid, SIGKILL);
      if (!ended) ::waitpid(pid, &wstatus, 0);
      // Whatever it started and left in its group goes as well.
      ::kill(-pid, SIGKILL);
      return r;
    }
    Pause();
  }
  if (WIFEXITED(wstatus)) {
    r.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    r.signal = WTERMSIG(wstatus);
    r.signalName = SignalName(r.signal);
  }
  ::kill(-pid, SIGKILL);  // what it left running in its group
  return r;
}

TempFileGuard::TempFileGuard(std::string path) : path_(std::move(path)) {
  gSignal = 0;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  ::sigemptyset(&sa.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

TempFileGuard::~TempFileGuard() {
  Restore();
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
}

bool TempFileGuard::MoveAside(std::string& why) {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0) return true;  // nothing there
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    why = "is there and is not a file; nothing was run";
    return false;
  }
  std::string base = path_;
  base.append(".jwcx-host-aside");
  return MoveToFreeName(path_, base, aside_, why);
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
  if (done_) return {};
  done_ = true;
  if (!leaveAnswer_) {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(path_.c_str());
  }
  if (aside_.empty()) return {};
  if (::rename(aside_.c_str(), path_.c_str()) != 0)
    return std::string("; the folder's own JWC_TEMP.TXT is left as ").append(aside_).append(": ").append(std::strerror(errno));
  return {};
}

}  // namespace jwcx

#endif  // _WIN32
