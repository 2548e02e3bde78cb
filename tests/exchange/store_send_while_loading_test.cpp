// Sending each batch of entities while the file loads (LoadFileAndSendAll)
// against the ordinary way, the whole file loaded and then S_EntAll: the same
// answer bytes, the same Escape polls and the same working state after, for
// large files of every kind, every encoding, the overrides and an abort at
// several points. Where batches cannot give the same answer, it declines and
// writes nothing.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "exchange/JwwReaderInternal.h"
#include "gen_exchange.h"
#include "jw/JwwGaibu.h"
#include "jw/JwwReader.h"
#include "store_support.h"
#include "support/SmallBatches.h"
#include "support/TestSupport.h"

namespace {

using jw::ReadStatus;
using jw::TJGdata;
using Overrides = std::array<int32_t, 8>;
using store_test::EscapeKey;

constexpr Overrides kNone{-1, -1, -1, -1, -1, -1, -1, 0};

// The working state as text, to compare it whole.
std::string StateText(const jw::TJwwWorkState& w) {
  std::string s;
  for (const bool b : {w.FlgLGrp, w.FlgLay, w.FlgCol, w.FlgLtp, w.FlgWid, w.FlgMjs, w.FlgMbs, w.FlgFont, w.FlgPCol,
                       w.FlgSCol, w.CrvFl, w.DimFl})
    s += b ? '1' : '0';
  for (const int32_t v : {w.IPNo, w.LGrp, w.Lay, w.Col, w.Ltp, w.Wid, w.Mjs, w.MjsC, w.Mbs, w.Attr, w.CrvNo, w.PtCol,
                          w.SlCol})
    s.append(1, ' ').append(std::to_string(v));
  for (const double v : {w.MjsW, w.MjsH, w.MjsD}) s.append(1, ' ').append(std::to_string(v));
  return s.append(1, ' ').append(jw::Utf16ToUtf8(w.Font));
}

struct Outcome {
  ReadStatus status = ReadStatus::Ok;  // the ordinary way's load
  jw::SendAllStatus sent = jw::SendAllStatus::Sent;
  std::string answer;  // empty when no file was written
  std::string state;
  int polls = 0;
};

// The whole file loaded, then sent.
// Curves as lines in place (S_EntAll) or as polylines at the end (S_EntAllp).
using jw::CurvesAs;

Outcome Ordinary(const std::filesystem::path& file, const std::filesystem::path& answer, const Overrides& o,
                 int escapeAt, CurvesAs curves = CurvesAs::Lines) {
  Outcome r;
  TJGdata g;
  const EscapeKey key(escapeAt);
  r.status = jw::TJwwReader(g).LoadFile(jwtest::U16(file));
  g.S_Init();
  EXPECT_TRUE(g.StreamTempFile(jwtest::U16(answer)));
  if (curves == CurvesAs::Polylines)
    g.S_EntAllp(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  else
    g.S_EntAll(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  EXPECT_FALSE(g.Failed());
  EXPECT_TRUE(g.CommitStreamedAnswer());
  r.answer = jwtest::ReadBytes(answer);
  r.state = StateText(g.WorkState());
  r.polls = key.polls();
  return r;
}

Outcome WhileLoading(const std::filesystem::path& file, const std::filesystem::path& answer, const Overrides& o,
                     int escapeAt, CurvesAs curves = CurvesAs::Lines) {
  Outcome r;
  TJGdata g;
  const EscapeKey key(escapeAt);
  r.sent = jw::TJwwReader(g).LoadFileAndSendAll(jwtest::U16(file), jwtest::U16(answer), o, curves);
  EXPECT_FALSE(g.Failed());
  if (r.sent == jw::SendAllStatus::Sent) {
    EXPECT_EQ(g.EntN, 0) << "the store was not forgotten";
    EXPECT_TRUE(g.CommitStreamedAnswer());
    r.answer = jwtest::ReadBytes(answer);
  }
  r.state = StateText(g.WorkState());
  r.polls = key.polls();
  return r;
}

std::string WithHeaderLine(const std::string& file, const std::string& line) {
  const std::size_t first = file.find("\r\n") + 2;
  return file.substr(0, first) + line + "\r\n" + file.substr(first);
}

struct Case {
  const char* name;
  std::string file;
  Overrides over;
};

TEST(SendWhileLoading, SameAnswerAsTheWholeLoadThenSent) {
  const std::string plan = gen::ExchangeFile(120000, false);
  ASSERT_GE(plan.size(), jw::loadSizes.threadedBytes) << "the batches come from the threaded load";
  const Case cases[] = {
      {"UTF-8", plan, kNone},
      {"CP932", gen::ExchangeFile(120000, true), kNone},
      {"UTF-16", store_test::Utf16le(gen::ExchangeFile(70000, false, 5)), kNone},
      {"site plan", gen::ExchangeFile(90000, false, 7, gen::kSite), kNone},
      {"polylines sent in place", gen::PolylineFile(25000, false), kNone},
      {"overrides", plan, {3, 4, 5, 2, 1, 6, 1, 0x102030}},
      {"overrides with solid colour", gen::ExchangeFile(120000, true), {20, -1, 10, -1, 2, -1, 0, 0xABCDEF}},
      {"paper size record", WithHeaderLine(plan, "bz"), kNone},
      {"one batch", jwtest::FixtureBytes("store/roundtrip.txt"), kNone},
      {"no entities", "\xEF\xBB\xBFhk 0\r\nlg2\r\nly3\r\nlc4\r\n", kNone},
      {"empty", "", kNone},
  };
  jwtest::ScratchDir dir;
  for (const Case& c : cases) {
    for (const CurvesAs curves : {CurvesAs::Lines, CurvesAs::Polylines}) {
      SCOPED_TRACE(std::string(c.name) + (curves == CurvesAs::Polylines ? ", curves as polylines" : ""));
      jwtest::WriteBytes(dir / "in.txt", c.file);
      const Outcome want = Ordinary(dir / "in.txt", dir / "want.txt", c.over, 0, curves);
      const Outcome got = WhileLoading(dir / "in.txt", dir / "got.txt", c.over, 0, curves);
      EXPECT_EQ(got.sent, jw::SendAllStatus::Sent);
      EXPECT_TRUE(got.answer == want.answer) << got.answer.size() << " bytes sent while loading, " << want.answer.size()
                                             << " after the whole load";
      EXPECT_EQ(got.state, want.state);
      EXPECT_EQ(got.polls, want.polls);
    }
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"got.txt", "in.txt", "want.txt"})) << "a temporary file was left";
}

TEST(SendWhileLoading, OnOneThreadTheWholeFileIsOneBatch) {
  jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "in.txt", gen::ExchangeFile(120000, false));
  const Outcome want = Ordinary(dir / "in.txt", dir / "want.txt", kNone, 0);
  jw::threadStartFails = true;
  const Outcome got = WhileLoading(dir / "in.txt", dir / "got.txt", kNone, 0);
  jw::threadStartFails = false;
  EXPECT_EQ(got.sent, jw::SendAllStatus::Sent);
  EXPECT_TRUE(got.answer == want.answer);
}

// The Escape key polled every 100 entities, over the whole file: an abort in
// the first batch or many batches on leaves the closing lines only, as the
// ordinary way does.
TEST(SendWhileLoading, AnEscapeAbortIsTheOrdinaryOne) {
  jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "in.txt", gen::ExchangeFile(120000, false));
  for (const int at : {1, 2, 150, 900, 1199}) {
    SCOPED_TRACE("escape at poll " + std::to_string(at));
    const Outcome want = Ordinary(dir / "in.txt", dir / "want.txt", kNone, at);
    const Outcome got = WhileLoading(dir / "in.txt", dir / "got.txt", kNone, at);
    EXPECT_EQ(got.sent, jw::SendAllStatus::Sent);
    EXPECT_LT(want.answer.size(), 64u) << "the abort left more than the closing lines";
    EXPECT_EQ(got.answer, want.answer);
    EXPECT_EQ(got.state, want.state);
  }
}

// With curves as polylines the key is polled at every hundredth entity, then
// at each curve number: an abort among the entities or among the curves
// leaves what the ordinary way leaves.
TEST(SendWhileLoading, AnEscapeAbortAmongTheCurvesIsTheOrdinaryOne) {
  jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "in.txt", gen::PolylineFile(25000, false));
  const Outcome all = Ordinary(dir / "in.txt", dir / "want.txt", kNone, 0, CurvesAs::Polylines);
  ASSERT_GT(all.polls, 2000) << "too few curves to abort among them";
  for (const int at : {1, 3, all.polls / 3, all.polls - 1, all.polls}) {
    SCOPED_TRACE("escape at poll " + std::to_string(at) + " of " + std::to_string(all.polls));
    const Outcome want = Ordinary(dir / "in.txt", dir / "want.txt", kNone, at, CurvesAs::Polylines);
    const Outcome got = WhileLoading(dir / "in.txt", dir / "got.txt", kNone, at, CurvesAs::Polylines);
    EXPECT_EQ(got.sent, jw::SendAllStatus::Sent);
    EXPECT_LT(want.answer.size(), 64u) << "the abort left more than the closing lines";
    EXPECT_EQ(got.answer, want.answer);
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.polls, want.polls);
  }
}

// The first width record after many batches were sent: every line before it
// would have gone without its width. It declines, writes nothing, and the
// ordinary way gives the answer.
TEST(SendWhileLoading, ASettingChangedAfterTheFirstBatchesDeclines) {
  std::string file = "lg0\r\nly0\r\nlc1\r\nlt1\r\n";
  for (int i = 0; i < 400000; ++i) file += std::to_string(i % 1000) + " 0 1 " + std::to_string(i % 7) + "\r\n";
  file += "lw2\r\n5 5 6 6\r\n";
  ASSERT_GE(file.size(), jw::loadSizes.threadedBytes);
  jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "in.txt", file);
  jwtest::WriteBytes(dir / "answer.txt", "old");
  const Outcome got = WhileLoading(dir / "in.txt", dir / "answer.txt", kNone, 0);
  EXPECT_EQ(got.sent, jw::SendAllStatus::Ordinary);
  EXPECT_TRUE(jwtest::ReadBytes(dir / "answer.txt") == "old") << "the answer was written";
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"answer.txt", "in.txt"})) << "a temporary file was left";
  const Outcome want = Ordinary(dir / "in.txt", dir / "answer.txt", kNone, 0);
  EXPECT_NE(want.answer.find("\r\nlw"), std::string::npos) << "the width record changed nothing before it";
}

// The Escape hook throwing while batches are sent: the object fails with
// the hook as its cause, and nothing is written.
TEST(SendWhileLoading, AThrowingEscapeHookWritesNothing) {
  const jwtest::SmallBatches small;
  jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "in.txt", gen::ExchangeFile(3000, false));
  jwtest::WriteBytes(dir / "answer.txt", "old");
  for (const int throwAt : {1, 7}) {
    SCOPED_TRACE("throwing at poll " + std::to_string(throwAt));
    int polls = 0;
    jw::SetEscapeHook([&]() -> bool {
      if (++polls == throwAt) throw std::runtime_error("the progress window is gone");
      return false;
    });
    TJGdata g;
    const jw::SendAllStatus status =
        jw::TJwwReader(g).LoadFileAndSendAll(jwtest::U16(dir / "in.txt"), jwtest::U16(dir / "answer.txt"), kNone);
    jw::SetEscapeHook(nullptr);
    EXPECT_EQ(status, jw::SendAllStatus::Failed);
    EXPECT_EQ(g.Failure(), jw::TJwwFailure::EscapeHook);
    EXPECT_FALSE(g.CommitStreamedAnswer());
    EXPECT_EQ(jwtest::ReadBytes(dir / "answer.txt"), "old");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"answer.txt", "in.txt"}));
  }
}

TEST(SendWhileLoading, AFailedLoadWritesNothing) {
  jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "answer.txt", "old");
  const Outcome got = WhileLoading(dir / "missing.txt", dir / "answer.txt", kNone, 0);
  EXPECT_EQ(got.sent, jw::SendAllStatus::Missing);
  EXPECT_EQ(jwtest::ReadBytes(dir / "answer.txt"), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"answer.txt"});
}

// The file may be its own answer, as the host's file is: it is replaced only
// once it has been read.
TEST(SendWhileLoading, TheFileAsItsOwnAnswer) {
  jwtest::ScratchDir dir;
  const std::string file = gen::ExchangeFile(120000, true);
  jwtest::WriteBytes(dir / "in.txt", file);
  const Outcome want = Ordinary(dir / "in.txt", dir / "want.txt", kNone, 0);
  const Outcome got = WhileLoading(dir / "in.txt", dir / "in.txt", kNone, 0);
  EXPECT_EQ(got.sent, jw::SendAllStatus::Sent);
  EXPECT_TRUE(got.answer == want.answer);
}

// An answer that would be written as it comes, not replaced at the end, is
// not opened, and nothing is loaded: the ordinary way takes it.
TEST(SendWhileLoading, AnAnswerNotReplacedAtTheEndDeclinesBeforeLoading) {
  jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "in.txt", jwtest::FixtureBytes("store/roundtrip.txt"));
  std::vector<std::filesystem::path> targets = {dir.path()};  // a folder cannot be replaced either
#ifndef _WIN32
  targets.push_back("/dev/null");
#endif
  for (const auto& target : targets) {
    SCOPED_TRACE(target.string());
    TJGdata g;
    jw::TJwwReader reader(g);
    EXPECT_EQ(reader.LoadFileAndSendAll(jwtest::U16(dir / "in.txt"), jwtest::U16(target), kNone),
              jw::SendAllStatus::Ordinary);
    EXPECT_EQ(reader.LineCount(), 0);
    EXPECT_FALSE(g.CommitStreamedAnswer()) << "an answer stream was left open";
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.txt"});
}

// Curves as polylines are sent apart while the file loads and join the
// answer at the end: their first line that draws follows whatever came last
// before the curves. Curves whose first lines draw nothing, attributes that
// change between curves and within one (more changes than are kept in
// memory), widths or none, and an abort at any curve number: the answer,
// the polls and the working state after are the ordinary way's.
TEST(SendWhileLoading, CurvesSentApartJoinTheAnswerAsTheOrdinaryWayEndsThem) {
  const auto curves = [](bool widths, int count) {
    std::string f = "\xEF\xBB\xBFlg1\r\nly2\r\nlc3\r\nlt4\r\n";
    if (widths) f += "lw2\r\n";
    // The first curve line draws nothing: the first that draws comes later.
    f += "pl\r\n5 5 5 5\r\n1 1 2 2\r\n#\r\nci 0 0 9\r\n";
    for (int i = 0; i < count; ++i) {
      const std::string n = std::to_string(i % 97);
      if (i % 3 == 0) f += "lc" + std::to_string(1 + i % 9) + "\r\n";
      if (i % 5 == 0) f += "ly" + std::string(1, "0123456789ABCDEF"[i % 16]) + "\r\n";
      if (widths && i % 7 == 0) f += "lw" + std::to_string(i % 4) + "\r\n";
      f += "pl\r\n";
      if (i % 11 == 0) f += "7 7 7 7\r\n";  // a first line that draws nothing
      f += n + " 0 " + n + ".5 1\r\n";
      if (i % 4 == 0) f += "lt" + std::to_string(1 + i % 8) + "\r\n";  // an attribute within the curve
      f += n + ".5 1 " + n + " 2\r\n";
      if (i % 13 == 0) f += "3 3 3 3\r\n";  // the last line draws nothing
      f += "#\r\n";
      if (i % 17 == 0) f += "pt " + n + " 1\r\n";  // entities among the curves go first
    }
    return f;
  };
  const jwtest::SmallBatches small(4096, 64);
  jwtest::ScratchDir dir;
  for (const bool widths : {false, true}) {
    SCOPED_TRACE(widths ? "with widths" : "without widths");
    jwtest::WriteBytes(dir / "in.txt", curves(widths, 6000));
    const Outcome all = Ordinary(dir / "in.txt", dir / "want.txt", kNone, 0, CurvesAs::Polylines);
    for (const int at : {0, all.polls - 5999, all.polls - 5000, all.polls - 1, all.polls}) {
      SCOPED_TRACE("escape at poll " + std::to_string(at) + " of " + std::to_string(all.polls));
      const Outcome want = Ordinary(dir / "in.txt", dir / "want.txt", kNone, at, CurvesAs::Polylines);
      const Outcome got = WhileLoading(dir / "in.txt", dir / "got.txt", kNone, at, CurvesAs::Polylines);
      EXPECT_EQ(got.sent, jw::SendAllStatus::Sent);
      EXPECT_TRUE(got.answer == want.answer) << got.answer.size() << " bytes sent while loading, " << want.answer.size()
                                             << " after the whole load";
      EXPECT_EQ(got.state, want.state);
      EXPECT_EQ(got.polls, want.polls);
    }
  }
}

// A number is sent as the text it was read from when that is the text
// FloatToText writes for it, else printed: numbers of every form in every
// kind of entity, in batches of a few lines, so that entities and curves
// meet batch ends, give the ordinary way's answer.
TEST(SendWhileLoading, NumbersOfEveryFormAsTheOrdinaryWayPrintsThem) {
  const char* const forms[] = {"3531.99", "-16524.12", "5.", ".5", "-0", "0", "007", "1.50", "0.0001", "0.00001",
                               "0.000123", "123456789012345", "1234567890123456", "1e5", "+1", "-.5", "2.675",
                               "12345678.12345678", "99999999999999.9", "-0.5", "1200", "0.1", "1.2.3"};
  const std::size_t n = std::size(forms);
  std::string f = "\xEF\xBB\xBFlg1\r\nly2\r\nlc3\r\nlt4\r\nlw1\r\n";
  for (std::size_t i = 0; i < 400; ++i) {
    const auto at = [&](std::size_t k) { return std::string(forms[(i * 7 + k * 3) % n]); };
    f += at(0) + " " + at(1) + " " + at(2) + " " + at(3) + "\r\n";
    f += "ci " + at(1) + " " + at(2) + " " + at(3) + "\r\n";
    f += "ci " + at(4) + " " + at(5) + " 9 " + at(6) + " " + at(7) + " 1 0\r\n";
    f += "sl " + at(2) + " " + at(3) + " " + at(4) + " " + at(5) + " " + at(6) + " " + at(7) + " 3 4\r\n";
    f += "pt " + at(8) + " " + at(9) + "\r\n";
    f += "pt " + at(1) + " " + at(2) + " 2 " + at(3) + " 1\r\n";
    f += "ch " + at(4) + " " + at(5) + " 1 " + at(6) + " \"x " + at(7) + "\r\n";
    f += "pl\r\n" + at(1) + " " + at(2) + " " + at(3) + " " + at(4) + "\r\n" + at(3) + " " + at(4) + " " + at(5) + " " +
         at(6) + "\r\n#\r\n";
    f += "sc " + at(7) + " " + at(8) + " 5 " + at(9) + " 1 0 360 0\r\n";
  }
  const jwtest::SmallBatches small(512, 7);
  jwtest::ScratchDir dir;
  jwtest::WriteBytes(dir / "in.txt", f);
  for (const CurvesAs curves : {CurvesAs::Lines, CurvesAs::Polylines}) {
    SCOPED_TRACE(curves == CurvesAs::Polylines ? "curves as polylines" : "curves in place");
    const Outcome want = Ordinary(dir / "in.txt", dir / "want.txt", kNone, 0, curves);
    const Outcome got = WhileLoading(dir / "in.txt", dir / "got.txt", kNone, 0, curves);
    EXPECT_EQ(got.sent, jw::SendAllStatus::Sent);
    EXPECT_EQ(got.answer, want.answer);
    EXPECT_EQ(got.state, want.state);
  }
}

}  // namespace
