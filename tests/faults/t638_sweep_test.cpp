// Headless t638 run from its main with allocation N failing, N = 1, 2, 3 ...,
// alone and with every allocation after it, each run in a child process: the
// program ends its own run when memory runs out (status 2 and its message).
// It never aborts, and each file it writes (the answer over the exchange file,
// the settings) is either as it was or whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/AllocFaults.h"
#include "support/TestSupport.h"

int t638_main(int argc, char** argv);

namespace {

struct Result {
  int status = -1;  // the exit status, or -1 when the child did not exit
  std::string exchange, settings, err;
};

class T638Sweep : public jwtest::ScratchDirTest {
 protected:
  // Runs t638 in a child with allocation n failing (n = 0: none).
  Result Run(int64_t n, faults::Mode mode, bool& hit) {
    jwtest::WriteBytes(dir_ / "JWC_TEMP.TXT", host_);
    jwtest::WriteBytes(dir_ / "t638.dat", settings_);
    std::vector<std::string> args{"t638", "--width", "100", "--height", "50", "--register", "--ok",
                                  "--exchange", (dir_ / "JWC_TEMP.TXT").string(),
                                  "--settings", (dir_ / "t638.dat").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errPath = (dir_ / "stderr").string();
    int pipeFd[2];
    EXPECT_EQ(pipe(pipeFd), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFd[0]);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      if (n > 0) faults::Arm(n, mode);
      const int rc = t638_main(static_cast<int>(args.size()), argv.data());
      faults::Disarm();
      // Whether a fault was met, for the parent (the handler's exit tells it too).
      const char met = faults::Hit() ? 1 : 0;
      (void)!write(pipeFd[1], &met, 1);
      std::fflush(nullptr);
      _exit(rc);
    }
    close(pipeFd[1]);
    char met = 0;
    const bool told = read(pipeFd[0], &met, 1) == 1;
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A child ended by the out-of-memory handler could not say so itself.
    hit = told ? met != 0 : true;
    r.exchange = jwtest::ReadBytes(dir_ / "JWC_TEMP.TXT");
    r.settings = jwtest::ReadBytes(dir_ / "t638.dat");
    r.err = jwtest::ReadBytes(dir_ / "stderr");
    return r;
  }

  const std::string host_ = jwtest::FixtureBytes("app/host_typical.txt");
  const std::string settings_;
};

TEST_F(T638Sweep, EndsWithItsMessageAndLeavesEachFileOldOrWhole) {
  bool hit = false;
  const Result clean = Run(0, faults::Mode::Once, hit);
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_NE(clean.exchange, host_);
  int64_t stopped = 0;
  for (const faults::Mode mode : {faults::Mode::Once, faults::Mode::From}) {
    for (int64_t n = 1;; ++n) {
      const Result r = Run(n, mode, hit);
      const std::string where = (mode == faults::Mode::Once ? "only " : "from ") + std::to_string(n) + ": " + r.err;
      if (r.status == 2) {
        ++stopped;
        EXPECT_EQ(r.err, "t638: out of memory\n") << where;
      } else {
        EXPECT_EQ(r.status, 0) << where;
        EXPECT_EQ(r.exchange, clean.exchange) << where;
        EXPECT_EQ(r.settings, clean.settings) << where;
      }
      EXPECT_TRUE(r.exchange == host_ || r.exchange == clean.exchange) << where;
      EXPECT_TRUE(r.settings == settings_ || r.settings == clean.settings) << where;
      if (!hit) break;
    }
  }
  EXPECT_GT(stopped, 10);
}

}  // namespace
