// Reads and writes that fail part way, through the platform's seams
// (SetReadFaultAfter, SetWriteFaultAfter): a disk error at byte k.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "exchange/JwwReaderInternal.h"
#include "gen_exchange.h"
#include "jw/JwwGaibu.h"
#include "jw/JwwReader.h"
#include "jw/Platform.h"
#include "platform/IoFaults.h"
#include "support/TestSupport.h"

namespace {

using jw::ReadStatus;

struct NoFaults {
  ~NoFaults() {
    jw::SetReadFaultAfter(UINT64_MAX);
    jw::SetWriteFaultAfter(UINT64_MAX);
  }
};

// A read failing anywhere in a file is ReadError, never Ok: from a small
// file, and from a large one on either path of the threaded load.
TEST(ReadFault, PartWayIsReadErrorNeverOk) {
  const NoFaults reset;
  const jwtest::ScratchDir dir;
  const std::string small = jwtest::FixtureBytes("store/roundtrip.txt");
  const std::string large = gen::ExchangeFile(150000, false);
  ASSERT_GE(large.size(), jw::loadSizes.threadedBytes);
  for (const std::string* bytes : {&small, &large}) {
    jwtest::WriteBytes(dir / "JWC_TEMP.TXT", *bytes);
    const std::u16string path = jwtest::U16(dir / "JWC_TEMP.TXT");
    const uint64_t n = bytes->size();
    for (const bool oneThread : {false, true}) {
      for (const uint64_t k : {uint64_t{0}, uint64_t{1}, n / 3, n / 2 + 7, n - 1}) {
        SCOPED_TRACE("size " + std::to_string(n) + (oneThread ? " one thread" : "") + ", fault at " + std::to_string(k));
        jw::threadStartFails = oneThread;
        jw::SetReadFaultAfter(k);
        jw::TJGdata g;
        jw::TJwwReader r(g);
        const int64_t threadedBefore = jw::threadedLoads;
        const ReadStatus status = r.LoadFile(path);
        jw::SetReadFaultAfter(UINT64_MAX);
        jw::threadStartFails = false;
        EXPECT_EQ(status, ReadStatus::ReadError);
        EXPECT_FALSE(g.Failed());
        if (n >= jw::loadSizes.threadedBytes) {
          EXPECT_EQ(jw::threadedLoads - threadedBefore, oneThread ? 0 : 1);
        }
        jw::SetReadFaultAfter(k);
        std::string whole;
        EXPECT_EQ(jw::ReadFileBytes(path, whole), ReadStatus::ReadError);
        jw::SetReadFaultAfter(k);
        EXPECT_FALSE(jw::TJGdata().OpenTempFile(path));
        jw::SetReadFaultAfter(UINT64_MAX);
      }
    }
  }
}

// A write failing at byte k: a replaced file keeps its old bytes and no
// temporary file stays; a file rewritten in place (its folder refuses new
// files) is left empty, never holding part of the new bytes.
TEST(WriteFault, TargetIsOldOrEmptyNeverPartial) {
  const NoFaults reset;
  const std::string bytes = jwtest::FixtureBytes("store/roundtrip.txt");
  const uint64_t n = bytes.size();
  for (const bool inPlace : {false, true}) {
    for (const uint64_t k : {uint64_t{0}, uint64_t{1}, n / 2, n - 1}) {
      SCOPED_TRACE(std::string(inPlace ? "in place" : "replaced") + ", fault at " + std::to_string(k));
      const jwtest::ScratchDir dir;
      const auto target = dir / "answer.txt";
      jwtest::WriteBytes(target, "old");
      // An immutable folder refuses new files (even to root); its file stays writable.
      const std::string lock = "chattr +i '" + dir.path().string() + "' 2>/dev/null";
      const std::string unlock = "chattr -i '" + dir.path().string() + "'";
      if (inPlace && std::system(lock.c_str()) != 0)
        GTEST_SKIP() << "cannot mark a folder immutable here";
      jw::SetWriteFaultAfter(k);
      const bool written = jw::WriteFileAtomic(jwtest::U16(target), bytes);
      jw::SetWriteFaultAfter(UINT64_MAX);
      EXPECT_FALSE(written);
      EXPECT_EQ(jwtest::ReadBytes(target), inPlace ? "" : "old");
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"answer.txt"});
      if (inPlace) {
        EXPECT_EQ(std::system(unlock.c_str()), 0);
      }
    }
  }
}

// SaveTempFile's own rule on top: a write that fails deletes the host's file.
TEST(WriteFault, SaveTempFileDeletesTheHostsFile) {
  const NoFaults reset;
  const jwtest::ScratchDir dir;
  const auto target = dir / "JWC_TEMP.TXT";
  jwtest::WriteBytes(target, "the host's input");
  jw::TJGdata g;
  g.S_Line(0, 0, 100, 0);
  jw::SetWriteFaultAfter(5);
  EXPECT_FALSE(g.SaveTempFile(jwtest::U16(target)));
  jw::SetWriteFaultAfter(UINT64_MAX);
  EXPECT_TRUE(dir.Entries().empty());
}

// Curves as polylines while loading keep their commands (and the lines that
// change an attribute) in scratch files: a write failing anywhere (there or
// in the answer) leaves the answer as it was, or the send declines and the
// ordinary way gives the same answer; without a scratch folder they stay in
// memory and the answer is the same.
TEST(WriteFault, CurvesKeptForTheEndFailWholeOrNotAtAll) {
  const NoFaults reset;
  const jwtest::ScratchDir dir;
  const std::string file = gen::PolylineFile(25000, false);
  jwtest::WriteBytes(dir / "in.txt", file);
  const std::array<int32_t, 8> none{-1, -1, -1, -1, -1, -1, -1, 0};
  const auto send = [&](jw::TJGdata& g) {
    return jw::TJwwReader(g).LoadFileAndSendAll(jwtest::U16(dir / "in.txt"), jwtest::U16(dir / "answer.txt"), none,
                                                jw::CurvesAs::Polylines);
  };
  std::string expected;
  {
    jw::TJGdata g;
    ASSERT_EQ(send(g), jw::SendAllStatus::Sent);
    ASSERT_TRUE(g.CommitStreamedAnswer());
    expected = jwtest::ReadBytes(dir / "answer.txt");
  }
  for (const uint64_t k : {uint64_t{0}, uint64_t{70000}, uint64_t{1} << 20, uint64_t{6} << 20, uint64_t{1} << 30}) {
    SCOPED_TRACE("writes fail after " + std::to_string(k) + " bytes");
    jwtest::WriteBytes(dir / "answer.txt", "old");
    jw::SetWriteFaultAfter(k);
    jw::TJGdata g;
    const jw::SendAllStatus status = send(g);
    const bool committed = status == jw::SendAllStatus::Sent && g.CommitStreamedAnswer();
    jw::SetWriteFaultAfter(UINT64_MAX);
    EXPECT_TRUE(status == jw::SendAllStatus::Sent || status == jw::SendAllStatus::Ordinary);
    const std::string now = jwtest::ReadBytes(dir / "answer.txt");
    EXPECT_TRUE(committed ? now == expected : now == "old");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"answer.txt", "in.txt"}));
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string saved = tmp != nullptr ? tmp : "";
  ::setenv("TMPDIR", (dir / "no such folder").c_str(), 1);
  jw::TJGdata g;
  const jw::SendAllStatus status = send(g);
  tmp != nullptr ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
  ASSERT_EQ(status, jw::SendAllStatus::Sent);
  ASSERT_TRUE(g.CommitStreamedAnswer());
  EXPECT_TRUE(jwtest::ReadBytes(dir / "answer.txt") == expected);
}

// Sending while loading: a read failing part way, after batches were sent,
// writes nothing; the answer keeps its old bytes and no temporary file stays.
TEST(ReadFault, SendingWhileLoadingWritesNothing) {
  const NoFaults reset;
  const jwtest::ScratchDir dir;
  const std::string large = gen::ExchangeFile(150000, false);
  jwtest::WriteBytes(dir / "in.txt", large);
  jwtest::WriteBytes(dir / "answer.txt", "old");
  for (const uint64_t k : {uint64_t{0}, large.size() / 2, large.size() - 1}) {
    SCOPED_TRACE("fault at " + std::to_string(k));
    jw::SetReadFaultAfter(k);
    jw::TJGdata g;
    const jw::SendAllStatus status = jw::TJwwReader(g).LoadFileAndSendAll(
        jwtest::U16(dir / "in.txt"), jwtest::U16(dir / "answer.txt"), {-1, -1, -1, -1, -1, -1, -1, 0});
    jw::SetReadFaultAfter(UINT64_MAX);
    EXPECT_EQ(status, jw::SendAllStatus::ReadError);
    EXPECT_FALSE(g.CommitStreamedAnswer());
    EXPECT_EQ(jwtest::ReadBytes(dir / "answer.txt"), "old");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"answer.txt", "in.txt"}));
  }
}

// A file that is its own answer, in a folder that takes no new files: the
// answer could only be rewritten in place, which would cut the file before it
// is read. Sending while loading declines before reading, and the file is
// untouched.
TEST(WriteFault, SendingWhileLoadingNeverRewritesInPlace) {
  const jwtest::ScratchDir dir;
  const std::string file = jwtest::FixtureBytes("store/roundtrip.txt");
  jwtest::WriteBytes(dir / "JWC_TEMP.TXT", file);
  const std::string lock = "chattr +i '" + dir.path().string() + "' 2>/dev/null";
  const std::string unlock = "chattr -i '" + dir.path().string() + "'";
  if (std::system(lock.c_str()) != 0) GTEST_SKIP() << "cannot mark a folder immutable here";
  jw::TJGdata g;
  jw::TJwwReader reader(g);
  const std::u16string path = jwtest::U16(dir / "JWC_TEMP.TXT");
  const jw::SendAllStatus status = reader.LoadFileAndSendAll(path, path, {-1, -1, -1, -1, -1, -1, -1, 0});
  const std::string after = jwtest::ReadBytes(dir / "JWC_TEMP.TXT");
  EXPECT_EQ(std::system(unlock.c_str()), 0);
  EXPECT_EQ(status, jw::SendAllStatus::Ordinary);
  EXPECT_EQ(reader.LineCount(), 0);
  EXPECT_TRUE(after == file) << "the file was cut before it was read";
}

}  // namespace
