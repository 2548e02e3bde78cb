/*
 * Tests the jw functions that load, read, write, find and delete files, against prepared fixture
 * files and files made in a scratch folder. Paths go in as UTF-16 strings, so a test builds an
 * fs::path first and passes it through U16. Tests that change files use dir_ and Entries() from
 * jwtest::ScratchDirTest; Entries() names what is in the folder, so a temporary file left behind
 * by a write would show up there. Several output arguments are filled with old values beforehand,
 * to catch a function that leaves them untouched. Links, FIFOs and file modes are tested outside
 * Windows only.
 */
#include <gtest/gtest.h>

#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using jw::TextEncoding;
using jwtest::ReadBytes;
using jwtest::U16;
using jwtest::WriteBytes;

std::u16string Fixture(const std::string& name) { return U16(jwtest::FixturePath("platform/" + name)); }

// The text that the four sample files of the next test must all yield, whatever their encoding and
// line ends. The third line mixes ASCII with full-width and katakana characters, so a wrong
// decoder cannot pass by luck.
const std::vector<std::u16string> kSampleLines = {u"lg0", u"ly0", u"cn\"$ＭＳ ゴシック", u"矩形 10 20"};

TEST(LoadTextFile, EachEncodingAndLineEndStyle) {
  struct Case {
    const char* file;
    TextEncoding encoding;
    bool needsCp932;
  };
  const Case cases[] = {
      {"utf8_bom_crlf.txt", TextEncoding::Utf8, false},
      {"utf16le_lf.txt", TextEncoding::Utf16LE, false},
      {"utf16be_cr.txt", TextEncoding::Utf16BE, false},
      {"cp932_crlf.txt", TextEncoding::Ansi, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Under another ANSI code page the same bytes stand for other characters. Only this case is
    // passed over; the Unicode ones hold everywhere.
    if (c.needsCp932 && !jwtest::AnsiIsCp932()) continue;
    jw::TextFile f;
    ASSERT_TRUE(jw::LoadTextFile(Fixture(c.file), f));
    EXPECT_EQ(f.encoding, c.encoding);
    EXPECT_EQ(jw::SplitLines(f.text), kSampleLines);
  }
}

// Damage costs only the damaged characters: loading still succeeds, and each broken sequence
// becomes U+FFFD while the text around it stays.
TEST(LoadTextFile, DamagedFilesStillLoad) {
  jw::TextFile f;
  ASSERT_TRUE(jw::LoadTextFile(Fixture("invalid_utf8.txt"), f));
  EXPECT_EQ(f.encoding, TextEncoding::Utf8);
  EXPECT_EQ(jw::SplitLines(f.text), (std::vector<std::u16string>{u"ok", u"bad\uFFFDx", u"cut\uFFFD"}));

  // The same object is loaded a second time, so text and encoding of the first file must be
  // replaced, not added to.
  ASSERT_TRUE(jw::LoadTextFile(Fixture("odd_utf16le.txt"), f));
  EXPECT_EQ(f.encoding, TextEncoding::Utf16LE);
  // A UTF-16 file with an odd number of bytes ends in half a unit, which must appear as one U+FFFD
  // rather than vanish.
  EXPECT_EQ(jw::SplitLines(f.text), (std::vector<std::u16string>{u"ab", u"\uFFFD"}));
}

TEST(LoadTextFile, EmptyFileHasNoLines) {
  jw::TextFile f;
  // Old text that the load has to clear even though the file gives it nothing to put in its place.
  f.text = u"left over";
  ASSERT_TRUE(jw::LoadTextFile(Fixture("empty.txt"), f));
  // With no bytes there is no byte-order mark, and a file without a mark counts as ANSI.
  EXPECT_EQ(f.encoding, TextEncoding::Ansi);
  EXPECT_TRUE(f.text.empty());
  EXPECT_TRUE(jw::SplitLines(f.text).empty());
}

TEST(LoadTextFile, WhatCannotBeReadFails) {
  const std::u16string missing = Fixture("no_such_file.txt");
  // The fixture macro is joined to the folder name without a separator, so its value has to end in
  // one.
  const std::u16string folder = U16(fs::path(std::string(T638_FIXTURES) + "platform"));
  // The part before the NUL names a file that exists. A loader that cut the path there would open
  // empty.txt and report success.
  const std::u16string withNul = Fixture("empty.txt") + std::u16string(1, u'\0') + u"x";
  for (const auto& path : {missing, folder, std::u16string(), withNul}) {
    SCOPED_TRACE(testing::PrintToString(path));
    jw::TextFile f;
    EXPECT_FALSE(jw::LoadTextFile(path, f));
  }
}

class ReadFileTest : public jwtest::ScratchDirTest {};

// Why a file is not read: the statuses every tool reports from.
TEST_F(ReadFileTest, StatusOfWhatCannotBeRead) {
  struct Case {
    const char* name;
    std::u16string path;
    jw::ReadStatus status;
  };
  // Missing covers more than an absent last name: a missing parent, a plain file used as a folder,
  // an empty name and a name with a NUL all count. NotAFile means that something is there but is
  // no regular file.
  std::vector<Case> cases = {
      {"missing", U16(dir_ / "no_such_file.txt"), jw::ReadStatus::Missing},
      {"in a missing folder", U16(dir_ / "no" / "file.txt"), jw::ReadStatus::Missing},
      {"through a file as folder", Fixture("empty.txt") + u"/x", jw::ReadStatus::Missing},
      {"empty name", u"", jw::ReadStatus::Missing},
      {"name with NUL", Fixture("empty.txt") + std::u16string(1, u'\0'), jw::ReadStatus::Missing},
      {"folder", U16(dir_), jw::ReadStatus::NotAFile},
  };
#ifndef _WIN32
  // Opening a FIFO must not wait for a writer that never comes.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0666), 0);
  // If Open did wait, this case would hang the test instead of failing it.
  cases.push_back({"fifo", U16(dir_ / "fifo"), jw::ReadStatus::NotAFile});
  // /dev/null can be opened and read without error, so only a look at the file type can turn it
  // away.
  cases.push_back({"device", u"/dev/null", jw::ReadStatus::NotAFile});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = "left over";
    EXPECT_EQ(jw::ReadFileBytes(c.path, bytes), c.status);
    jw::FileReader f;
    EXPECT_EQ(f.Open(c.path), c.status);
    // Starts at 1 so the check below proves that a failed Read sets the count to 0, and a caller
    // that looks only at the count takes no bytes from buf.
    std::size_t got = 1;
    char buf[4];
    EXPECT_EQ(f.Read(buf, sizeof buf, got), jw::ReadStatus::ReadError) << "a reader that is not open reads nothing";
    EXPECT_EQ(got, 0u);
  }
}

// Whole files in blocks of any size, the size hint only a hint.
TEST_F(ReadFileTest, BytesExactlyInBlocksOfAnySize) {
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i) + " \xEF\xBB\xBF\0\r\n";
  // An empty file, a single byte and at least 300000 bytes: no block at all, one partly filled
  // block, and many blocks.
  for (const std::string& bytes : {std::string(), std::string("x"), big}) {
    SCOPED_TRACE(bytes.size());
    const fs::path p = dir_ / "file.bin";
    WriteBytes(p, bytes);
    std::string whole = "left over";
    ASSERT_EQ(jw::ReadFileBytes(U16(p), whole), jw::ReadStatus::Ok);
    EXPECT_EQ(whole, bytes);
    // 7 and 4093 do not divide the usual power-of-two buffer sizes, so block ends drift against
    // them; 1 << 20 is larger than the biggest file, which then fits in one block.
    for (const std::size_t block : {std::size_t{7}, std::size_t{4093}, std::size_t{1} << 20}) {
      jw::FileReader f;
      ASSERT_EQ(f.Open(U16(p)), jw::ReadStatus::Ok);
      EXPECT_EQ(f.SizeHint(), bytes.size());
      std::string got, buf(block, '\0');
      // The end of the file is Ok with n == 0, not a status of its own. Another status also ends
      // the loop below, and the comparison after it then shows the missing bytes.
      std::size_t n = 0;
      while (f.Read(buf.data(), buf.size(), n) == jw::ReadStatus::Ok && n > 0) got.append(buf, 0, n);
      EXPECT_EQ(got, bytes) << "blocks of " << block;
    }
  }
}

class WriteFileAtomicTest : public jwtest::ScratchDirTest {};

TEST_F(WriteFileAtomicTest, CreatesAndReplacesByteExact) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  // With the mark and CRLF this is 3 + 5 + 8 = 16 bytes, so the 4 bytes written next would leave
  // 12 old ones behind if the file were only overwritten from its start.
  const std::string first = jw::EncodeLines({u"lg0", u"矩形"}, true);
  ASSERT_TRUE(jw::WriteFileAtomic(U16(target), first));
  EXPECT_EQ(ReadBytes(target), first);

  // A shorter text over a longer one: nothing of the old file survives.
  ASSERT_TRUE(jw::WriteFileAtomic(U16(target), "hq\r\n"));
  EXPECT_EQ(ReadBytes(target), "hq\r\n");

  ASSERT_TRUE(jw::WriteFileAtomic(U16(target), ""));
  EXPECT_EQ(ReadBytes(target), "");
  // One entry after three writes: no temporary file stays in the folder.
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(WriteFileAtomicTest, JapaneseFileNames) {
  const fs::path target = dir_ / fs::path(u"矩形.dat");
  {
    // Wine without a Japanese locale cannot name such a file at all.
    std::ofstream probe(target);
    if (!probe) GTEST_SKIP() << "the file system here cannot name a file in Japanese";
  }
  // The probe created the file. It is removed so that WriteFileAtomic has to create the Japanese
  // name itself; the block above has closed the stream by now, which Windows needs before a
  // delete.
  fs::remove(target);
  ASSERT_TRUE(jw::WriteFileAtomic(U16(target), "x"));
  EXPECT_TRUE(jw::FileExistsSafe(U16(target)));
  EXPECT_EQ(ReadBytes(target), "x");
}

TEST_F(WriteFileAtomicTest, MissingFolderFailsAndLeavesNothing) {
  const fs::path target = dir_ / "missing" / "JWC_TEMP.TXT";
  EXPECT_FALSE(jw::WriteFileAtomic(U16(target), "hq\r\n"));
  // The missing parent must not be created on the way to the failure.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(Entries().empty());
}

// On POSIX, renaming a new file over a read-only one needs write permission on the folder only, so
// a writer that works by renaming has to check the target itself to pass here.
TEST_F(WriteFileAtomicTest, ReadOnlyTargetIsLeftUnchanged) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  WriteBytes(target, "host wrote this\r\n");
  jwtest::MakeReadOnly(target);
  EXPECT_FALSE(jw::WriteFileAtomic(U16(target), "hq\r\n"));
  EXPECT_EQ(ReadBytes(target), "host wrote this\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(WriteFileAtomicTest, FolderAtTheTargetFails) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  fs::create_directory(target);
  // Content in the folder shows whether the failed write emptied or replaced it.
  WriteBytes(target / "inside.txt", "keep");
  EXPECT_FALSE(jw::WriteFileAtomic(U16(target), "hq\r\n"));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(ReadBytes(target / "inside.txt"), "keep");
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(WriteFileAtomicTest, NamesThatCannotBePassedOnFail) {
  // A NUL would cut the name short and write to another file.
  const std::u16string withNul = U16(dir_ / "a") + std::u16string(1, u'\0') + u"b";
  EXPECT_FALSE(jw::WriteFileAtomic(withNul, "x"));
  EXPECT_FALSE(jw::WriteFileAtomic(u"", "x"));
  // An entry "a" here would mean that the name was cut at its NUL.
  EXPECT_TRUE(Entries().empty());
}

#ifndef _WIN32
TEST_F(WriteFileAtomicTest, KeepsTheModeOfTheFileItReplaces) {
  const fs::path target = dir_ / "t638.dat";
  WriteBytes(target, "old");
  // Mode 0640, which a newly created file would not normally get, so it can only come from the
  // file being replaced.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(jw::WriteFileAtomic(U16(target), "new"));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(WriteFileAtomicTest, WritesThroughASymbolicLink) {
  const fs::path real = dir_ / "real.txt";
  const fs::path link = dir_ / "link.txt";
  WriteBytes(real, "old");
  fs::create_symlink(real, link);
  // Renaming onto the link's own path would turn the link into a regular file and leave real.txt
  // with "old"; the link has to be resolved first.
  ASSERT_TRUE(jw::WriteFileAtomic(U16(link), "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"link.txt", "real.txt"}));
}
#endif

class FileExistsTest : public jwtest::ScratchDirTest {};

TEST_F(FileExistsTest, FilesCountFoldersDoNot) {
  WriteBytes(dir_ / "file.txt", "x");
  fs::create_directory(dir_ / "folder");
  EXPECT_TRUE(jw::FileExistsSafe(U16(dir_ / "file.txt")));
  EXPECT_FALSE(jw::FileExistsSafe(U16(dir_ / "folder")));
  EXPECT_FALSE(jw::FileExistsSafe(U16(dir_ / "missing.txt")));
  EXPECT_FALSE(jw::FileExistsSafe(U16(dir_ / "missing" / "file.txt")));
  EXPECT_FALSE(jw::FileExistsSafe(u""));
  // A trailing NUL makes this a different name, although cutting it there would give the file that
  // exists.
  EXPECT_FALSE(jw::FileExistsSafe(U16(dir_ / "file.txt") + std::u16string(1, u'\0')));
}

#ifndef _WIN32
// The answer is about what a link leads to, so a link to a folder and a link to nothing are both
// no file.
TEST_F(FileExistsTest, LinksCountWhenTheirTargetIsAFile) {
  WriteBytes(dir_ / "file.txt", "x");
  fs::create_directory(dir_ / "folder");
  fs::create_symlink(dir_ / "file.txt", dir_ / "to-file");
  fs::create_symlink(dir_ / "folder", dir_ / "to-folder");
  fs::create_symlink(dir_ / "gone.txt", dir_ / "dangling");
  EXPECT_TRUE(jw::FileExistsSafe(U16(dir_ / "to-file")));
  EXPECT_FALSE(jw::FileExistsSafe(U16(dir_ / "to-folder")));
  EXPECT_FALSE(jw::FileExistsSafe(U16(dir_ / "dangling")));
}
#endif

class DeleteFileTest : public jwtest::ScratchDirTest {};

TEST_F(DeleteFileTest, DeletesFilesOnly) {
  WriteBytes(dir_ / "file.txt", "x");
  fs::create_directory(dir_ / "folder");
  EXPECT_TRUE(jw::DeleteFileSafe(U16(dir_ / "file.txt")));
  EXPECT_FALSE(fs::exists(dir_ / "file.txt"));
  // True means that this call deleted a file, so asking for the same name again gives false.
  EXPECT_FALSE(jw::DeleteFileSafe(U16(dir_ / "file.txt")));  // already gone
  // The folder is empty, so a general call such as std::filesystem::remove would have deleted it.
  EXPECT_FALSE(jw::DeleteFileSafe(U16(dir_ / "folder")));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_FALSE(jw::DeleteFileSafe(u""));
}

// A read-only file is protected on both systems alike, so a failed answer
// leaves the host's file as it was.
TEST_F(DeleteFileTest, ReadOnlyFileStays) {
  // On POSIX, deleting a name depends on the folder's permissions, not the file's, so the
  // read-only state has to be checked separately.
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  WriteBytes(target, "host");
  jwtest::MakeReadOnly(target);
  EXPECT_FALSE(jw::DeleteFileSafe(U16(target)));
  EXPECT_EQ(ReadBytes(target), "host");
}

#ifndef _WIN32
TEST_F(DeleteFileTest, ALinkIsDeletedNotItsTarget) {
  WriteBytes(dir_ / "file.txt", "x");
  fs::create_symlink(dir_ / "file.txt", dir_ / "link");
  EXPECT_TRUE(jw::DeleteFileSafe(U16(dir_ / "link")));
  // is_symlink looks at the link itself and does not follow it.
  EXPECT_FALSE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(ReadBytes(dir_ / "file.txt"), "x");
}
#endif

}  // namespace
