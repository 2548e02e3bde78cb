// Allocation N fails, for N = 1, 2, 3 ... until an operation meets no
// failure, alone and with every allocation after it. Each run either reports
// the failure (a status, a false return, Failed()) or gives exactly the
// result of a run without faults; an answer file is never half-written and,
// once memory has run out, never written at all.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "jw/JwwArray.h"
#include "jw/JwwGaibu.h"
#include "jw/JwwReader.h"
#include "jw/Utf.h"
#include "support/AllocFaults.h"
#include "support/SmallBatches.h"
#include "support/TestSupport.h"

namespace {

using jw::ReadStatus;
using jw::TJGdata;

const char kPrevious[] = "the host's file before the answer";

using faults::Where;

// What a loaded object holds: the counts and the store sent back.
std::string Fingerprint(TJGdata& g) {
  std::string s = std::to_string(g.EntN) + " " + std::to_string(g.EntLineN) + " " + std::to_string(g.EntTextN) + " " +
                  std::to_string(g.EntBlkN) + " " + jwtest::U8(g.ZumenFile) + "\n";
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  return s + g.AnswerBytes();
}

// The texts the commands take, made before any fault is armed.
const std::u16string kText0 = u"ＭＳ 明朝";
const std::u16string kText1 = u"平面図 その１";
const std::u16string kText2 = u"";
const std::u16string kText3 = u"a note \u00e9";
const std::u16string kText4 = u"hq";
const std::u16string kText5 = u"ＭＳ ゴシック";
const std::u16string kText6 = u"文字 text";

// Every drawing command once, texts beyond ASCII and a polyline among them.
void Commands(TJGdata& g) {
  g.S_Area();
  g.S_LGrp(2);
  g.S_Lay(5);
  g.S_Col(3, 0);
  g.S_Ltp(12, 1);
  g.S_Wid(-1);
  g.S_Mjs(0, 2.5, 3, 0.5, 4, 0);
  g.S_Mbs(2);
  g.S_Font(kText0);
  g.S_PCol(5, 1);
  g.S_Attr(1 | 4);
  g.S_Attr(true, false, false, true, false);
  g.S_Attr(0, 1, 0, 0, 1);
  g.S_Line(0, 0, 100.25, 0);
  g.S_PLineReset();
  g.S_PLineSet(0, 0, 10, 0);
  g.S_PLineSet(10, 0, 10, 10);
  g.S_PLine();
  g.S_Ten(1, 2);
  g.S_Mark(3, 4, 2, 45, 7);
  g.S_Circle(50, 25, 10);
  g.S_Arc(50, 25, 20, 0, 90, 1, 0);
  g.S_Text(0, 10, 10, 1, 0, kText1);
  g.S_Dim(0, 0, 30, 40, 15, 20, 0.6, 0.8, kText2);
  g.S_SCol(33023);
  g.S_SColRGB(1, 2, 3);
  g.S_Solid2(0, 0, 10, 0);
  g.S_Solid3(0, 0, 10, 0, 5, 8);
  g.S_Solid4(0, 0, 10, 0, 10, 10, 0, 10);
  g.S_SolidC(5, 5, 2, 1, 0, 0, 360, 0);
  g.S_SolidD(5, 5, 2, 1, 0, 0, 360, 100);
  g.S_SolidO(5, 5, 2, 1, 0, 0, 360, 1.5);
  g.S_SolidG(5, 5, 2, -1, 0, 0, 360, 1.5);
  g.S_Comment(kText3);
  g.SendMem(kText4);
}

// Every append once, then both bulk re-emissions.
void Appends(TJGdata& g) {
  g.A_LGrp(1);
  g.A_Lay(4);
  g.A_Col(3, 0);
  g.A_Ltp(2, 1);
  g.A_Wid(3);
  g.A_Mjs(0, 2.5, 3, 0.5, 4, 0);
  g.A_Mbs(1);
  g.A_Font(kText5);
  g.A_PCol(6, 0);
  g.A_SCol(255);
  g.A_SColRGB(1, 2, 3);
  g.A_Attr(1 | 16);
  g.A_Line(0, 0, 10, 0);
  g.A_Ten(1, 1);
  g.A_Mark(2, 2, 1, 30, 3);
  g.A_Circle(0, 0, 5);
  g.A_Arc(0, 0, 5, 0, 90, 1, 0);
  g.A_Text(1, 0, 0, 1, 0, kText6);
  g.A_Dim(0, 0, 30, 40, 15, 20, 0.6, 0.8, kText2);
  g.A_Solid2(0, 0, 1, 1);
  g.A_Solid3(0, 0, 10, 0, 5, 8);
  g.A_Solid4(0, 0, 10, 0, 10, 10, 0, 10);
  g.A_SolidC(5, 5, 2, 1, 0, 0, 360, 0);
  g.A_SolidD(5, 5, 2, 1, 0, 0, 360, 100);
  g.A_SolidO(5, 5, 2, 1, 0, 0, 360, 1.5);
  g.A_SolidG(5, 5, 2, 1, 0, 0, 360, 1.5);
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  g.S_EntAllp(-1, 3, -1, -1, -1, -1, -1, 0);
}

class AllocSweep : public jwtest::ScratchDirTest {
 protected:
  const std::string host_ = jwtest::FixtureBytes("store/roundtrip.txt");
  const std::u16string hostPath_ = jwtest::U16(jwtest::FixturePath("store/roundtrip.txt"));

  // A load (from bytes or from the file) under every fault.
  void SweepLoad(const std::function<ReadStatus(TJGdata&)>& load) {
    TJGdata clean;
    ASSERT_EQ(load(clean), ReadStatus::Ok);
    const std::string expected = Fingerprint(clean);
    std::optional<TJGdata> g;
    ReadStatus status = ReadStatus::Ok;
    const int64_t runs = faults::Sweep(
        [&] {
          g.emplace();
          status = load(*g);
        },
        [&](bool hit, int64_t n, faults::Mode mode) {
          if (status == ReadStatus::Ok) {
            EXPECT_FALSE(g->Failed()) << Where(hit, n, mode);
            EXPECT_EQ(Fingerprint(*g), expected) << Where(hit, n, mode);
          } else {
            EXPECT_TRUE(hit) << Where(hit, n, mode);
            EXPECT_EQ(status, ReadStatus::OutOfMemory) << Where(hit, n, mode);
            EXPECT_TRUE(g->Failed()) << Where(hit, n, mode);
            // A failed object stays failed and writes nothing.
            g->S_Line(0, 0, 1, 1);
            EXPECT_EQ(g->t_MemN, 0) << Where(hit, n, mode);
          }
          g.reset();
        });
    EXPECT_GT(runs, 20);  // the load allocates: the sweep really ran
  }

  // Writing the answer after `work` under every fault: the target holds the
  // whole answer, or stays as it was; only a write that itself failed may
  // delete it, as any failed write does (the host must not read its own
  // input back as commands).
  void SweepSave(const std::function<void(TJGdata&)>& work) {
    const auto target = dir_ / "JWC_TEMP.TXT";
    TJGdata clean;
    work(clean);
    ASSERT_FALSE(clean.Failed());
    ASSERT_TRUE(clean.SaveTempFile(jwtest::U16(target)));
    const std::string expected = jwtest::ReadBytes(target);
    const std::u16string path = jwtest::U16(target);
    jwtest::WriteBytes(target, kPrevious);
    std::optional<TJGdata> g;
    bool saved = false;
    faults::Sweep(
        [&] {
          g.emplace();
          work(*g);
          saved = g->SaveTempFile(path);
        },
        [&](bool hit, int64_t n, faults::Mode mode) {
          const bool exists = std::filesystem::exists(target);
          const std::string now = exists ? jwtest::ReadBytes(target) : std::string();
          if (saved) {
            EXPECT_FALSE(g->Failed()) << Where(hit, n, mode);
            EXPECT_EQ(now, expected) << Where(hit, n, mode);
          } else {
            EXPECT_TRUE(hit) << Where(hit, n, mode);
            if (g->Failed()) {
              EXPECT_TRUE(exists) << Where(hit, n, mode);
              EXPECT_EQ(now, kPrevious) << Where(hit, n, mode);
              EXPECT_FALSE(g->SaveTempFile(path)) << Where(hit, n, mode);
            } else if (exists) {
              // The write failed, and so did deleting the host's file.
              EXPECT_EQ(now, kPrevious) << Where(hit, n, mode);
            }
          }
          // No temporary file is left behind.
          EXPECT_EQ(Entries(), exists ? std::vector<std::string>{"JWC_TEMP.TXT"} : std::vector<std::string>{})
              << Where(hit, n, mode);
          g.reset();
          jwtest::WriteBytes(target, kPrevious);
        });
  }
};

TEST_F(AllocSweep, LoadFromBytes) {
  SweepLoad([&](TJGdata& g) { return g.LoadTempBytes(host_); });
}

TEST_F(AllocSweep, LoadFromFile) {
  SweepLoad([&](TJGdata& g) { return g.LoadTempFile(hostPath_); });
}

TEST_F(AllocSweep, OpenTempFileSaysFalse) {
  std::optional<TJGdata> g;
  bool opened = false;
  faults::Sweep(
      [&] {
        g.emplace();
        opened = g->OpenTempFile(hostPath_);
      },
      [&](bool hit, int64_t n, faults::Mode mode) {
        EXPECT_EQ(opened, !g->Failed()) << Where(hit, n, mode);
        g.reset();
      });
}

TEST_F(AllocSweep, CommandsThenSave) {
  SweepSave([&](TJGdata& g) {
    // Under a fault the load may run out of memory; the save then reports it.
    static_cast<void>(g.LoadTempBytes(host_));
    g.S_Init();
    Commands(g);
  });
}

TEST_F(AllocSweep, AppendsAndReemissionThenSave) {
  SweepSave([&](TJGdata& g) {
    // Under a fault the load may run out of memory; the save then reports it.
    static_cast<void>(g.LoadTempBytes(host_));
    g.S_Init();
    Appends(g);
  });
}

// Sending while loading under every fault: the answer is the whole one, or
// nothing is written and the target keeps its bytes; a run that declined
// (no memory for the answer stream) leaves the target alone too.
TEST_F(AllocSweep, SendWhileLoading) {
  const auto target = dir_ / "JWC_TEMP.TXT";
  const std::u16string path = jwtest::U16(target);
  const std::array<int32_t, 8> none{-1, -1, -1, -1, -1, -1, -1, 0};
  std::string expected;
  {
    TJGdata clean;
    ASSERT_EQ(jw::TJwwReader(clean).LoadFileAndSendAll(hostPath_, path, none), jw::SendAllStatus::Sent);
    ASSERT_TRUE(clean.CommitStreamedAnswer());
    expected = jwtest::ReadBytes(target);
  }
  jwtest::WriteBytes(target, kPrevious);
  std::optional<TJGdata> g;
  jw::SendAllStatus status = jw::SendAllStatus::Sent;
  bool committed = false;
  int64_t written = 0;
  faults::Sweep(
      [&] {
        g.emplace();
        status = jw::TJwwReader(*g).LoadFileAndSendAll(hostPath_, path, none);
        committed = status == jw::SendAllStatus::Sent && g->CommitStreamedAnswer();
      },
      [&](bool hit, int64_t n, faults::Mode mode) {
        const std::string now = jwtest::ReadBytes(target);
        if (committed) {
          ++written;
          EXPECT_FALSE(g->Failed()) << Where(hit, n, mode);
          EXPECT_TRUE(now == expected) << Where(hit, n, mode);
        } else {
          EXPECT_TRUE(hit) << Where(hit, n, mode);
          // Sent, then the commit ran out of memory; or failed, or declined.
          EXPECT_EQ(status != jw::SendAllStatus::Ordinary, g->Failed()) << Where(hit, n, mode);
          EXPECT_EQ(now, kPrevious) << Where(hit, n, mode);
        }
        EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"}) << Where(hit, n, mode);
        g.reset();
        jwtest::WriteBytes(target, kPrevious);
      });
  EXPECT_GT(written, 0);
}

// A load on two threads, in batches of a few lines, under faults on one
// thread or the other: it loads the same as without faults, or reports out
// of memory and leaves the reader with no fields, never pointing into the
// batches it freed. Each fault is met the same way twice: the counts are
// per thread, and the batches go round in a fixed order.
class AllocSweepThreaded : public AllocSweep, public ::testing::WithParamInterface<faults::Threads> {
 protected:
  // Everything a reader tells after its load. Under ASan a read of freed
  // batches ends the test here.
  static std::string Accessors(const jw::TJwwReader& r, ReadStatus status) {
    std::string s = std::to_string(r.LineCount()) + " " + std::to_string(static_cast<int>(r.Encoding()));
    if (status != ReadStatus::Ok) {
      EXPECT_EQ(r.FieldCount(), 0);
      for (int32_t k = 0; k < 8; ++k) EXPECT_TRUE(r.Field(k).empty()) << "field " << k;
      EXPECT_EQ(r.Classify(), jw::TJwwRecord::Ignored);
    }
    for (int32_t k = 0; k < r.FieldCount(); ++k) s.append(1, ' ').append(jwtest::U8(std::u16string(r.Field(k))));
    return s.append(1, ' ').append(std::to_string(static_cast<int>(r.Classify())));
  }
};

TEST_P(AllocSweepThreaded, LoadFailsWholeOrLoadsTheSame) {
  const jwtest::SmallBatches small;
  const faults::Threads threads = GetParam();
  TJGdata clean;
  ASSERT_EQ(clean.LoadTempBytes(host_), ReadStatus::Ok);
  const std::string expected = Fingerprint(clean);
  struct Run {
    bool hit = false;
    ReadStatus status = ReadStatus::Ok;
    std::string result;
    bool operator==(const Run&) const = default;
  };
  int64_t threaded = 0, failed = 0;
  const auto once = [&](int64_t n, faults::Mode mode) {
    Run run;
    TJGdata g;
    jw::TJwwReader reader(g);
    const int64_t before = jw::threadedLoads;
    faults::Arm(n, mode, threads);
    run.status = reader.LoadFile(hostPath_);
    faults::Disarm();
    run.hit = faults::Hit();
    threaded += jw::threadedLoads - before;
    const std::string where = Where(run.hit, n, mode, threads);
    run.result = Accessors(reader, run.status);
    if (run.status == ReadStatus::Ok) {
      EXPECT_FALSE(g.Failed()) << where;
      EXPECT_EQ(Fingerprint(g), expected) << where;
    } else {
      ++failed;
      EXPECT_TRUE(run.hit) << where;
      EXPECT_EQ(run.status, ReadStatus::OutOfMemory) << where;
      EXPECT_TRUE(g.Failed()) << where;
      run.result.append("|").append(std::to_string(g.EntN));
    }
    // The reader is still whole: it splits its own lines again.
    EXPECT_EQ(reader.Split(u"ci 1 2 3"), 4) << where;
    EXPECT_EQ(reader.Field(3), u"3") << where;
    return run;
  };
  for (const faults::Mode mode : {faults::Mode::Once, faults::Mode::From}) {
    for (int64_t n = 1;; ++n) {
      const Run first = once(n, mode);
      EXPECT_TRUE(once(n, mode) == first) << "not reproducible: " << Where(first.hit, n, mode, threads);
      if (!first.hit) break;
    }
  }
  EXPECT_GT(failed, 0) << "no fault was met: the sweep did not reach this thread";
  EXPECT_GT(threaded, 0) << "no load ran on two threads";
}

// Sending while loading on two threads under faults on either thread: the
// whole answer, or nothing written and no temporary file left.
TEST_P(AllocSweepThreaded, SendWhileLoadingSendsWholeOrWritesNothing) {
  const jwtest::SmallBatches small;
  const faults::Threads threads = GetParam();
  const auto target = dir_ / "JWC_TEMP.TXT";
  const std::u16string path = jwtest::U16(target);
  const std::array<int32_t, 8> none{-1, -1, -1, -1, -1, -1, -1, 0};
  std::string expected;
  {
    TJGdata clean;
    ASSERT_EQ(clean.LoadTempBytes(host_), ReadStatus::Ok);
    clean.S_Init();
    clean.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    expected = clean.AnswerBytes();
  }
  jwtest::WriteBytes(target, kPrevious);
  int64_t written = 0, failed = 0, threaded = 0;
  std::optional<TJGdata> g;
  std::optional<jw::TJwwReader> reader;
  jw::SendAllStatus status = jw::SendAllStatus::Sent;
  bool committed = false;
  faults::Sweep(
      [&] {
        g.emplace();
        reader.emplace(*g);
        const int64_t before = jw::threadedLoads;
        status = reader->LoadFileAndSendAll(hostPath_, path, none);
        committed = status == jw::SendAllStatus::Sent && g->CommitStreamedAnswer();
        threaded += jw::threadedLoads - before;
      },
      [&](bool hit, int64_t n, faults::Mode mode) {
        const std::string where = Where(hit, n, mode, threads);
        Accessors(*reader, committed ? ReadStatus::Ok : ReadStatus::OutOfMemory);
        const std::string now = jwtest::ReadBytes(target);
        if (committed) {
          ++written;
          EXPECT_TRUE(now == expected) << where;
        } else {
          ++failed;
          EXPECT_TRUE(hit) << where;
          EXPECT_EQ(status != jw::SendAllStatus::Ordinary, g->Failed()) << where;
          EXPECT_EQ(now, kPrevious) << where;
        }
        EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"}) << where;
        reader.reset();
        g.reset();
        jwtest::WriteBytes(target, kPrevious);
      },
      threads);
  EXPECT_GT(written, 0);
  EXPECT_GT(failed, 0) << "no fault was met: the sweep did not reach this thread";
  EXPECT_GT(threaded, 0) << "no load ran on two threads";
}

INSTANTIATE_TEST_SUITE_P(Threads, AllocSweepThreaded,
                         ::testing::Values(faults::Threads::Each, faults::Threads::Arming, faults::Threads::Others),
                         [](const ::testing::TestParamInfo<faults::Threads>& p) {
                           return p.param == faults::Threads::Each     ? std::string("Each")
                                  : p.param == faults::Threads::Arming ? std::string("Arming")
                                                                       : std::string("Others");
                         });

TEST_F(AllocSweep, DataInitClearsTheFailure) {
  TJGdata g;
  const std::u16string text = u"a text long enough to need memory of its own";
  faults::Arm(1, faults::Mode::From);
  g.S_Text(0, 0, 0, 1, 0, text);
  faults::Disarm();
  ASSERT_TRUE(faults::Hit());
  ASSERT_TRUE(g.Failed());
  g.DataInit();
  EXPECT_FALSE(g.Failed());
  g.S_Line(0, 0, 1, 1);
  EXPECT_EQ(g.t_MemN, 1);
}

}  // namespace

namespace {

// A public array grown directly: a growth that runs out of memory says so
// and leaves the array as it was.
TEST(AllocSweepArray, GrowthFailsWholeOrNotAtAll) {
  jw::TJwwArray<jw::TJwwEntLine> lines;
  ASSERT_TRUE(lines.SetLength(1500));
  lines[1499].x1 = 7;
  bool set = false, ensured = false;
  faults::Sweep(
      [&] {
        set = lines.SetLength(4200);
        ensured = set && lines.EnsureIndex(6000);
      },
      [&](bool hit, int64_t n, faults::Mode mode) {
        const std::string where = Where(hit, n, mode);
        EXPECT_EQ(lines.Length(), ensured ? 7000 : set ? 4200 : 1500) << where;
        EXPECT_TRUE(hit || ensured) << where;
        EXPECT_EQ(lines[1499].x1, 7) << where;
        if (!hit) {
          EXPECT_EQ(lines.Length(), 7000) << where;
        }
        ASSERT_TRUE(lines.SetLength(1500)) << where;  // shrinking never fails
      });
}

// The reader's own operations, its construction included, never throw.
TEST(AllocSweepReader, SplitsOrReportsOutOfMemory) {
  const std::u16string line = u"ch 1 2 3 4 5 6 \"a text with blanks\"";
  faults::Sweep(
      [&] {
        TJGdata g;
        jw::TJwwReader reader(g);
        const int32_t n = reader.Split(line);
        if (n != 0) {
          EXPECT_EQ(n, 8);
          EXPECT_EQ(reader.Field(7), u"a text with blanks\"");
          EXPECT_EQ(reader.Classify(), jw::TJwwRecord::Text);
        }
        reader.ParseLine(u"0 0 10 10");
        EXPECT_TRUE(g.Failed() || g.EntLineN == 1);
      },
      [](bool, int64_t, faults::Mode) {});
}

}  // namespace

namespace {

// A large store, every kind of number-only record among it, and a text.
void LargeStore(TJGdata& g) {
  for (int i = 0; i < 3000; ++i) {
    const double d = i * 0.25;
    g.A_Line(d, 0, d + 1.5, 2);
    g.A_Circle(d, 1, 3.125);
    g.A_Arc(d, 1, 2, 10, 80, 1, 0);
    g.A_Ten(d, -1);
    g.A_Solid2(d, 0, d + 1, 1);
    g.A_Solid3(0, 0, d + 1, 0, 5, 8);
    g.A_Solid4(0, 0, d + 10, 0, 10, 10, 0, 10);
    g.A_SolidO(5, 5, 2, 1, 0, 0, 360, d + 1.5);
    g.A_SolidG(5, 5, 2, 1, 0, 0, 360, d + 1.5);
    if (i % 100 == 0) g.A_Text(1, d, 0, 1, 0, kText6);
  }
}

// Out of memory in a large bulk send: the object fails, or the answer is
// exactly the one of a run without faults.
TEST(AllocSweepBulk, ALargeBulkSendFailsWholeOrSendsTheSameBytes) {
  for (const bool polylines : {false, true}) {
    const auto send = [&](TJGdata& g) {
      polylines ? g.S_EntAllp(-1, -1, 5, -1, -1, -1, -1, 0) : g.S_EntAll(-1, -1, 5, -1, -1, -1, -1, 0);
    };
    TJGdata clean;
    LargeStore(clean);
    ASSERT_GE(clean.EntN, 20000);
    send(clean);
    ASSERT_FALSE(clean.Failed());
    const std::string expected = clean.AnswerBytes();
    int64_t failedRuns = 0;
    for (const faults::Mode mode : {faults::Mode::Once, faults::Mode::From}) {
      for (int64_t n = 1;; ++n) {
        std::optional<TJGdata> g(std::in_place);
        LargeStore(*g);
        faults::Arm(n, mode);
        send(*g);
        faults::Disarm();
        const bool hit = faults::Hit();
        const std::string where = Where(hit, n, mode) + (polylines ? " (S_EntAllp)" : " (S_EntAll)");
        if (g->Failed()) {
          ++failedRuns;
          EXPECT_TRUE(hit) << where;
          EXPECT_EQ(g->t_MemN, 0) << where;
        } else {
          EXPECT_EQ(g->AnswerBytes(), expected) << where;
        }
        g.reset();
        if (!hit) break;
      }
    }
    EXPECT_GT(failedRuns, 0) << "no allocation of the send failed: the sweep did not reach it";
  }
}

}  // namespace
