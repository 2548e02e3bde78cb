// The streaming atomic writer: the target is replaced whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/AtomicFileWriter.h"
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

TEST_F(AtomicWriter, RefusesFoldersMissingFoldersAndEmptyNames) {
  AtomicFileWriter w;
  EXPECT_FALSE(w.Open(dir_.path().u16string()));
  EXPECT_FALSE(w.Open((dir_ / "no" / "such.svg").u16string()));
  EXPECT_FALSE(w.Open(u""));
  EXPECT_FALSE(w.Commit());
  EXPECT_TRUE(Entries().empty());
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
