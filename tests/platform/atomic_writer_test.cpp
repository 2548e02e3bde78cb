// The streaming atomic writer: the target is replaced whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/AtomicFileWriter.h"

namespace jw {
namespace {

namespace fs = std::filesystem;

class AtomicWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("t638-writer-" + std::to_string(rd()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  int Entries() const { return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
  fs::path dir;
};

TEST_F(AtomicWriter, PiecesReplaceTheTargetOnlyAtCommit) {
  const fs::path target = dir / "out.svg";
  Write(target, "old");
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open(target.u16string()));
  EXPECT_EQ(w.GetMode(), AtomicFileWriter::Mode::Replace);
  EXPECT_TRUE(w.Write("new "));
  EXPECT_TRUE(w.Write(std::string(100000, 'x')));
  EXPECT_EQ(Read(target), "old") << "nothing shows before the commit";
  std::u16string seen;
  w.SetReplaceHook([&](const std::u16string& tmp) { seen = tmp; });
  EXPECT_TRUE(w.Commit());
  EXPECT_EQ(Read(target), "new " + std::string(100000, 'x'));
  EXPECT_FALSE(seen.empty());
  EXPECT_FALSE(fs::exists(seen));
  EXPECT_EQ(Entries(), 1) << "no temporary file is left";
  EXPECT_EQ(w.GetMode(), AtomicFileWriter::Mode::Closed);
  EXPECT_FALSE(w.Write("more")) << "a committed writer takes nothing more";
}

TEST_F(AtomicWriter, AbandoningOrDestroyingLeavesTheTargetAsItWas) {
  const fs::path target = dir / "out.svg";
  Write(target, "old");
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(target.u16string()));
    w.Write("half");
  }
  EXPECT_EQ(Read(target), "old");
  AtomicFileWriter w;
  ASSERT_TRUE(w.Open((dir / "new.svg").u16string()));
  w.Write("half");
  w.Abandon();
  EXPECT_FALSE(fs::exists(dir / "new.svg"));
  EXPECT_EQ(Entries(), 1);
}

TEST_F(AtomicWriter, RefusesFoldersMissingFoldersAndEmptyNames) {
  AtomicFileWriter w;
  EXPECT_FALSE(w.Open(dir.u16string()));
  EXPECT_FALSE(w.Open((dir / "no" / "such.svg").u16string()));
  EXPECT_FALSE(w.Open(u""));
  EXPECT_FALSE(w.Commit());
  EXPECT_EQ(Entries(), 0);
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
  const fs::path target = dir / "ro.svg";
  Write(target, "old");
  fs::permissions(target, fs::perms::owner_read);
  AtomicFileWriter w;
  EXPECT_FALSE(w.Open(target.u16string()));
  EXPECT_EQ(Read(target), "old");
}
#endif

}  // namespace
}  // namespace jw
