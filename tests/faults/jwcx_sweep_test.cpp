// jwcx from its main with allocation N failing, N = 1, 2, 3 ..., alone
// and with every allocation after it. Each run either does exactly what a run
// without faults does, or fails with a line on standard error and a status
// that tells the truth: 2 when nothing was written (an answer or picture file
// untouched, standard output empty), 3 when an output could not be written or
// was cut short (a file untouched or gone, standard output a prefix of the
// whole). It never aborts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/AllocFaults.h"
#include "support/SmallBatches.h"
#include "support/TestSupport.h"

int jwcx_main(int argc, char** argv);

namespace {

const char kPrevious[] = "what was there before";

struct Outcome {
  int rc = 0;
  std::string out, err, file;
  bool fileExists = false;
};

// Standard output and error go to files while a command runs.
class Capture {
 public:
  explicit Capture(const std::filesystem::path& dir) : out_(dir / "stdout"), err_(dir / "stderr") {}
  void Begin() {
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    Redirect(out_, 1);
    Redirect(err_, 2);
  }
  void End(Outcome& o) {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    o.out = jwtest::ReadBytes(out_);
    o.err = jwtest::ReadBytes(err_);
  }

 private:
  static void Redirect(const std::filesystem::path& p, int fd) {
    const int f = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(f, fd);
    close(f);
  }
  std::filesystem::path out_, err_;
  int savedOut_ = -1, savedErr_ = -1;
};

struct Case {
  const char* name;
  std::vector<std::string> args;  // after "jwcx"; $D is the scratch folder
  const char* file;               // the output file, or null for standard output
  bool stableOutput;              // false: the output holds a time
  faults::Threads threads = faults::Threads::Each;
};

// Every load runs on two threads in batches of a few lines (SmallBatches):
// the faults reach the batches and the turns of loading and sending.
const Case kCases[] = {
    {"run", {"run", "--in", "$D/host.txt", "--out", "$D/answer.txt", "$D/script.txt"}, "answer.txt", true},
    {"reemit", {"reemit", "$D/host.txt", "$D/answer.txt"}, "answer.txt", true},
    {"reemit_splitting_thread", {"reemit", "$D/host.txt", "$D/answer.txt"}, "answer.txt", true, faults::Threads::Others},
    {"reemit_interpreting_thread", {"reemit", "$D/host.txt", "$D/answer.txt"}, "answer.txt", true,
     faults::Threads::Arming},
    {"reemit_polylines", {"reemit", "$D/host.txt", "$D/answer.txt", "--polylines", "--col", "3"}, "answer.txt", true},
    {"svg_file", {"svg", "$D/host.txt", "-o", "$D/p.svg"}, "p.svg", true},
    {"svg_stdout", {"svg", "$D/host.txt", "$D/host.txt"}, nullptr, true},
    {"dump", {"dump", "$D/host.txt"}, nullptr, true},
    {"lint", {"lint", "$D/host.txt"}, nullptr, true},
    {"stat", {"stat", "$D/host.txt"}, nullptr, false},
    {"hostfile", {"hostfile", "$D/state.json", "-o", "$D/h.txt"}, "h.txt", true},
};

class JwcxSweep : public jwtest::ScratchDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(JwcxSweep, NeverAbortsAndTellsTheTruth) {
  const Case& c = GetParam();
  const jwtest::SmallBatches small;
  const std::filesystem::path dir = dir_.path();
  jwtest::WriteBytes(dir / "host.txt", jwtest::FixtureBytes("store/roundtrip.txt"));
  jwtest::WriteBytes(dir / "script.txt",
                     "S_LGrp 1\nS_Col 3 0\nS_Line 0 0 100 50\nS_Text 0 1 2 1 0 \"文字\nA_Circle 0 0 5\nS_EntAll -1 -1 -1 -1 -1 -1 -1 0\n");
  jwtest::WriteBytes(dir / "state.json",
                     R"({"CurCol":3,"LayName":{"18":"walls"},"EntText":[{"st":"文字","cn":3}],"EntCirc":[{"att":{"Lay":2},"cr":3}],)"
                     R"("EntLine":[{"CrvNo":1,"x2":1}],"EntSld3":[{"x2":1,"y3":1}]})");
  std::vector<std::string> args{"jwcx"};
  for (std::string a : c.args) {
    if (const auto at = a.find("$D"); at != std::string::npos) a.replace(at, 2, dir.string());
    args.push_back(a);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::filesystem::path target = c.file != nullptr ? dir / c.file : dir / "none";

  Capture capture(dir);
  Outcome o;
  auto run = [&] { o.rc = jwcx_main(static_cast<int>(args.size()), argv.data()); };
  auto prepare = [&] {
    if (c.file != nullptr) jwtest::WriteBytes(target, kPrevious);
    capture.Begin();
  };
  auto finish = [&] {
    capture.End(o);
    o.fileExists = std::filesystem::exists(target);
    o.file = o.fileExists ? jwtest::ReadBytes(target) : std::string();
  };

  prepare();
  run();
  finish();
  const Outcome clean = o;
  ASSERT_TRUE(clean.rc == 0 || (clean.rc == 1 && std::string(c.name) == "lint")) << clean.err;

  // What the folder holds besides the output, which a failed write may delete.
  const auto others = [&] {
    std::vector<std::string> now = dir_.Entries();
    std::erase(now, c.file != nullptr ? std::string(c.file) : std::string());
    return now;
  };
  const std::vector<std::string> entries = others();
  int64_t failures = 0;
  prepare();
  const int64_t runs = faults::Sweep(
      [&] { run(); },
      [&](bool hit, int64_t n, faults::Mode mode) {
        finish();
        const std::string where = std::string(c.name) + ": " + faults::Where(hit, n, mode, c.threads) + ": " + o.err;
        // No temporary file is left, whatever happened.
        EXPECT_EQ(others(), entries) << where;
        const std::string& output = c.file != nullptr ? o.file : o.out;
        const std::string& expected = c.file != nullptr ? clean.file : clean.out;
        if (o.rc == clean.rc && o.err == clean.err) {
          if (c.stableOutput) {
            EXPECT_EQ(output, expected) << where;
          }
        } else {
          ++failures;
          EXPECT_TRUE(hit) << where;
          EXPECT_FALSE(o.err.empty()) << where;
          if (o.rc == 2) {
            // Nothing is written.
            if (c.file != nullptr) {
              EXPECT_EQ(o.file, kPrevious) << where;
            }
            EXPECT_TRUE(o.out.empty()) << where;
          } else {
            ASSERT_EQ(o.rc, 3) << where;
            if (c.file != nullptr) {
              // A file is replaced whole or not at all; a failed write may delete it.
              if (o.fileExists) {
                EXPECT_EQ(o.file, kPrevious) << where;
              }
            } else if (c.stableOutput) {
              EXPECT_EQ(expected.compare(0, o.out.size(), o.out), 0) << "not a prefix: " << o.out << where;
            }
          }
        }
        prepare();
      },
      c.threads);
  capture.End(o);
  EXPECT_GT(failures, 0) << "runs: " << runs;
}

INSTANTIATE_TEST_SUITE_P(Commands, JwcxSweep, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
