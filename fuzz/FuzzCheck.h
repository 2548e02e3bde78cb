// Property checks inside fuzz targets: a broken property aborts, which both
// libFuzzer and the replay runner report as a failure with this message.
#pragma once
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  char num[16];
  const auto r = std::to_chars(num, num + sizeof num, line);
  const std::string msg = std::string(file) + ":" + std::string(num, r.ptr) + ": property broken: " + what + "\n";
  std::fwrite(msg.data(), 1, msg.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                 \
  do {                                                   \
    if (!(cond)) ::fuzz::Fail(#cond, __FILE__, __LINE__); \
  } while (0)
