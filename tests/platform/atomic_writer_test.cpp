// The streaming atomic writer: the target is replaced whole or not at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

#include "platform/AtomicFileWriter.h"
#include "platform/IoFaults.h"
#include "support/TestSupport.h"

namespace jw {
namespace {

namespace fs = std::filesystem;
using jwtest::ReadBytes;
using jwtest::WriteBytes;

class AtomicWriter : public jwtest::ScratchDirTest {};

TEST_F(AtomicWriter, PiecesReplaceTheTargetOnlyAtCommit) {
  const fs::path target = dir_ / "out.svg";
  WriteBytes(target, "old");
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(target.u16string()));
  EXPECT_EQ(w.GetMode(), AtomicFileWriter::Mode::Replace);
  EXPECT_TRUE(w.Write("new "));
  EXPECT_TRUE(w.Write(std::string(100000, 'x')));
  EXPECT_EQ(ReadBytes(target), "old") << "nothing shows before the commit";
  std::u16string seen;
  w.SetReplaceHook([&](const std::u16string& tmp) { seen = tmp; });
  EXPECT_TRUE(w.Commit());
  EXPECT_EQ(ReadBytes(target), "new " + std::string(100000, 'x'));
  EXPECT_FALSE(seen.empty());
  EXPECT_FALSE(fs::exists(seen));
  EXPECT_EQ(Entries().size(), 1u) << "no temporary file is left";
  EXPECT_EQ(w.GetMode(), AtomicFileWriter::Mode::Closed);
  EXPECT_FALSE(w.Write("more")) << "a committed writer takes nothing more";
}

TEST_F(AtomicWriter, AbandoningOrDestroyingLeavesTheTargetAsItWas) {
  const fs::path target = dir_ / "out.svg";
  WriteBytes(target, "old");
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(target.u16string()));
    w.Write("half");
  }
  EXPECT_EQ(ReadBytes(target), "old");
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open((dir_ / "new.svg").u16string()));
  w.Write("half");
  w.Abandon();
  EXPECT_FALSE(fs::exists(dir_ / "new.svg"));
  EXPECT_EQ(Entries().size(), 1u);
}

// Files large enough to go to the disk while they are written: all the
// bytes, or (a disk error part way) the target as it was and nothing left.
TEST_F(AtomicWriter, ALargeFileIsWholeOrNotAtAll) {
  const fs::path target = dir_ / "out.txt";
  std::string chunk(1 << 16, 'a');
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('a' + i % 26);
  constexpr std::size_t kChunks = 200;  // 12.5 MB
  for (const std::uint64_t faultAt : {UINT64_MAX, std::uint64_t{9} << 20}) {
    WriteBytes(target, "old");
    SetWriteFaultAfter(faultAt);
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(target.u16string()));
    bool wrote = true;
    for (std::size_t i = 0; i < kChunks && wrote; ++i) wrote = w.Write(chunk);
    const bool committed = w.Commit();
    SetWriteFaultAfter(UINT64_MAX);
    EXPECT_EQ(committed, faultAt == UINT64_MAX);
    EXPECT_EQ(wrote, committed);
    const std::string got = ReadBytes(target);
    if (committed) {
      ASSERT_EQ(got.size(), chunk.size() * kChunks);
      for (std::size_t i = 0; i < kChunks; ++i) ASSERT_EQ(got.compare(chunk.size() * i, chunk.size(), chunk), 0) << i;
    } else {
      EXPECT_EQ(got, "old");
    }
    EXPECT_EQ(Entries().size(), 1u) << "no temporary file is left";
  }
}

TEST_F(AtomicWriter, RefusesFoldersMissingFoldersAndEmptyNames) {
  AtomicFileWriter w;
  EXPECT_FALSE(w.Open(dir_.path().u16string()));
  EXPECT_FALSE(w.Open((dir_ / "no" / "such.svg").u16string()));
  EXPECT_FALSE(w.Open(u""));
  EXPECT_FALSE(w.Commit());
  EXPECT_TRUE(Entries().empty());
}

// A process ended part way through a replacement: by a signal its handler
// sees (Ctrl+C, SIGTERM, SIGHUP), or by one nothing sees (SIGKILL), with a
// temporary file that has a name from the start or gets one only at Commit.
struct Interruption {
  const char* name;
  bool unnamed;  // O_TMPFILE where the file system has it
  bool handled;  // ended by a signal the cleanup sees
};

class AtomicWriterInterrupted : public jwtest::ScratchDirTest, public ::testing::WithParamInterface<Interruption> {
 protected:
  static constexpr const char* kFolderVariable = "T638_INTERRUPTED_FOLDER";

  // A death test's child may be a new run of this program, which runs the
  // test from its start with a scratch folder of its own: the parent's is
  // passed on in the environment, set only while the child runs.
  static void SetFolderVariable(const char* value) {
#ifdef _WIN32
    _putenv_s(kFolderVariable, value != nullptr ? value : "");
#else
    if (value != nullptr)
      ::setenv(kFolderVariable, value, 1);
    else
      ::unsetenv(kFolderVariable);
#endif
  }
  fs::path Folder() const {
    const char* inherited = std::getenv(kFolderVariable);
    return inherited != nullptr && *inherited != '\0' ? fs::path(inherited) : dir_.path();
  }

  // In the child: a replacement of out.svg under way, then the end.
  [[noreturn]] void WriteThenEnd(const Interruption& how) {
    const fs::path target = Folder() / "out.svg";
    std::error_code ec;
    if (Folder() != dir_.path()) fs::remove_all(dir_.path(), ec);  // its own, unused
    UseUnnamedTemporaryFiles(how.unnamed);
    RemoveUnfinishedFilesOnInterrupt();
    static AtomicFileWriter w;  // never destroyed: nothing but the cleanup may act
    if (!w.Open(target.u16string()) || !w.Write(std::string(1 << 20, 'n'))) std::_Exit(9);
#ifdef _WIN32
    // What the console's Ctrl+C handler does before the process ends.
    if (how.handled) RemoveUnfinishedFiles();
    ::TerminateProcess(::GetCurrentProcess(), 3);
#else
    std::raise(how.handled ? SIGTERM : SIGKILL);
#endif
    std::_Exit(8);
  }
};

TEST_P(AtomicWriterInterrupted, LeavesTheTargetAsItWasAndNoTemporaryFile) {
  const Interruption& how = GetParam();
  const fs::path target = dir_ / "out.svg";
  WriteBytes(target, "old");
  if (Folder() == dir_.path()) SetFolderVariable(dir_.path().string().c_str());
#ifdef _WIN32
  EXPECT_EXIT(WriteThenEnd(how), ::testing::ExitedWithCode(3), "");
#else
  EXPECT_EXIT(WriteThenEnd(how), ::testing::KilledBySignal(how.handled ? SIGTERM : SIGKILL), "");
#endif
  SetFolderVariable(nullptr);
  EXPECT_EQ(ReadBytes(target), "old");
  std::vector<std::string> left = Entries();
  if (!how.handled && !how.unnamed) {
    // Nothing can remove a named temporary file after SIGKILL: it is there, whole so far.
    ASSERT_EQ(left.size(), 2u);
    const std::string& tmp = left[0] == "out.svg" ? left[1] : left[0];
    EXPECT_EQ(fs::file_size(dir_ / tmp), std::uintmax_t{1} << 20);
  } else {
    EXPECT_EQ(left, std::vector<std::string>{"out.svg"});
  }
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Ends, AtomicWriterInterrupted,
                         ::testing::Values(Interruption{"ctrl_c", false, true}, Interruption{"killed", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(Ends, AtomicWriterInterrupted,
                         ::testing::Values(Interruption{"sigterm_unnamed", true, true},
                                           Interruption{"sigterm_named", false, true},
                                           Interruption{"sigkill_unnamed", true, false},
                                           Interruption{"sigkill_named", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });
#endif

// The cleanup as a handler calls it while the writer is still open: the
// temporary file goes, the target stays, and the commit then fails.
TEST_F(AtomicWriter, RemovingUnfinishedFilesFailsTheCommitAndKeepsTheTarget) {
  const fs::path target = dir_ / "out.svg";
  WriteBytes(target, "old");
  for (const bool unnamed : {true, false}) {
    UseUnnamedTemporaryFiles(unnamed);
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(target.u16string()));
    EXPECT_TRUE(w.Write("new"));
    std::u16string named;
    // An unnamed file has a name only between its link and the rename.
    w.SetReplaceHook([&](const std::u16string& tmp) {
      named = tmp;
      if (unnamed) RemoveUnfinishedFiles();
    });
    if (!unnamed) RemoveUnfinishedFiles();
    EXPECT_FALSE(w.Commit()) << "unnamed: " << unnamed;
    EXPECT_FALSE(named.empty()) << "the commit went as far as the rename";
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.svg"}) << "unnamed: " << unnamed;
    // The writer's entry is free again: the next replacement goes through.
    w.SetReplaceHook(nullptr);
    ASSERT_TRUE(w.Open(target.u16string()));
    EXPECT_TRUE(w.Write("newer"));
    EXPECT_TRUE(w.Commit());
    EXPECT_EQ(ReadBytes(target), "newer");
    WriteBytes(target, "old");
  }
  UseUnnamedTemporaryFiles(true);
}

#ifndef _WIN32
TEST_F(AtomicWriter, ADeviceIsWrittenDirectlyAndNeverDeleted) {
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(u"/dev/null"));
  EXPECT_EQ(w.GetMode(), AtomicFileWriter::Mode::Direct);
  EXPECT_TRUE(w.Write("bytes"));
  EXPECT_TRUE(w.Commit());
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST_F(AtomicWriter, AFileWithoutWriteBitsIsRefused) {
  const fs::path target = dir_ / "ro.svg";
  WriteBytes(target, "old");
  fs::permissions(target, fs::perms::owner_read);
  AtomicFileWriter w;
  EXPECT_FALSE(w.Open(target.u16string()));
  EXPECT_EQ(ReadBytes(target), "old");
}
#endif

}  // namespace
}  // namespace jw
