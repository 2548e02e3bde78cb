// timed OUT COMMAND [ARG...]: runs COMMAND with its standard output thrown
// away and appends "wall cpu peak_kb" to OUT, wall and CPU time in seconds to
// the microsecond. /usr/bin/time prints hundredths: too coarse for runs of a
// tenth of a second, whose ratios it turned into steps of 10%.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: timed OUT COMMAND [ARG...]\n", stderr);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("timed: fork");
    return 2;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execvp(argv[2], argv + 2);
    std::perror("timed: exec");
    _exit(127);
  }
  int status = 0;
  rusage use{};
  while (wait4(child, &status, 0, &use) < 0) {
    if (errno != EINTR) {
      std::perror("timed: wait");
      return 2;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  std::FILE* out = std::fopen(argv[1], "a");
  if (out == nullptr) {
    std::perror("timed: OUT");
    return 2;
  }
  std::fprintf(out, "%.6f %.6f %ld\n", wall, seconds(use.ru_utime) + seconds(use.ru_stime), use.ru_maxrss);
  if (std::fclose(out) != 0) return 2;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "timed: %s ended with status %d\n", argv[2], WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 1;
  }
  return 0;
}
