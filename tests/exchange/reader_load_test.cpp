// Loading: encodings and MojiCode, line ends, missing files, and files
// large enough to be decoded in several chunks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jw/JwwReader.h"
#include "jw/Platform.h"
#include "reader_support.h"
#include "support/TestSupport.h"

using namespace reader_test;

namespace {

struct EncodingCase {
  const char* file;
  bool mojiCode;
  jw::TextEncoding encoding;
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, SameRecordsFromEveryEncodingAndMojiCodeOnlyForUtf8) {
  const EncodingCase& c = GetParam();
  jw::TJGdata g;
  jw::TJwwReader reader(g);
  ASSERT_EQ(reader.LoadFile(Fixture(c.file)), jw::ReadStatus::Ok);
  EXPECT_EQ(reader.Encoding(), c.encoding);
  EXPECT_EQ(reader.LineCount(), 3);
  EXPECT_EQ(g.MojiCode, c.mojiCode);
  EXPECT_EQ(g.Jikukaku, 30.0);
  EXPECT_EQ(g.CurFont, U("ＭＳ ゴシック"));
  ASSERT_EQ(g.EntTextN, 1);
  // 表 and ソ have a trail byte that is a backslash in CP932; ｱ is a
  // half-width katakana and stays.
  EXPECT_EQ(g.EntText[0].st, U("矩形 表ソｱ"));
}

INSTANTIATE_TEST_SUITE_P(Reader, EncodingTest,
                         ::testing::Values(EncodingCase{"enc_utf8_bom.txt", true, jw::TextEncoding::Utf8},
                                           EncodingCase{"enc_cp932.txt", false, jw::TextEncoding::Ansi},
                                           EncodingCase{"enc_utf16le.txt", false, jw::TextEncoding::Utf16LE},
                                           EncodingCase{"enc_utf16be.txt", false, jw::TextEncoding::Utf16BE}));

TEST(ReaderLoad, Utf8WithoutItsMarkIsReadAsAnsiAndLeavesMojiCodeFalse) {
  auto g = LoadFixture("enc_utf8_nobom.txt");
  EXPECT_FALSE(g->MojiCode);
  EXPECT_EQ(g->Jikukaku, 30.0);
  ASSERT_EQ(g->EntTextN, 1);
  EXPECT_NE(g->EntText[0].st, U("矩形 表ソｱ"));
}

TEST(ReaderLoad, OpenTempFileReportsWhetherTheFileWasRead) {
  jw::TJGdata g;
  EXPECT_TRUE(g.OpenTempFile(Fixture("enc_utf8_bom.txt")));
  EXPECT_TRUE(g.MojiCode);

  jw::TJGdata missing;
  missing.MojiCode = true;
  EXPECT_FALSE(missing.OpenTempFile(Fixture("no_such_file.txt")));
  EXPECT_FALSE(missing.MojiCode);
  EXPECT_EQ(missing.Jikukaku, 0.0);
  EXPECT_EQ(missing.EntN, 0);

  // A folder is no file.
  jw::TJGdata folder;
  EXPECT_FALSE(folder.OpenTempFile(U(std::string(T638_FIXTURES) + "reader")));
  EXPECT_FALSE(folder.OpenTempFile(u""));
}

// The load says why a file was not read; nothing of it is then interpreted.
TEST(ReaderLoad, LoadFileTellsWhyNothingWasRead) {
  const struct {
    std::u16string path;
    jw::ReadStatus status;
  } cases[] = {
      {Fixture("enc_utf8_bom.txt"), jw::ReadStatus::Ok},
      {Fixture("no_such_file.txt"), jw::ReadStatus::Missing},
      {u"", jw::ReadStatus::Missing},
      {U(std::string(T638_FIXTURES) + "reader"), jw::ReadStatus::NotAFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.path));
    jw::TJGdata g;
    g.MojiCode = true;
    jw::TJwwReader reader(g);
    EXPECT_EQ(reader.LoadFile(c.path), c.status);
    EXPECT_EQ(g.MojiCode, c.status == jw::ReadStatus::Ok);
    EXPECT_EQ(reader.LineCount(), c.status == jw::ReadStatus::Ok ? 3 : 0);
  }
}

TEST(ReaderLoad, CrLfAndLoneCrOrLfEndLinesAndAFinalBreakAddsNoLine) {
  jw::TJGdata g;
  jw::TJwwReader reader(g);
  ASSERT_EQ(reader.LoadFile(Fixture("line_ends.txt")), jw::ReadStatus::Ok);
  EXPECT_EQ(reader.LineCount(), 5);  // the blank line counts, the missing final break does not matter
  EXPECT_EQ(g.Jikukaku, 1.0);
  EXPECT_EQ(g.ZumenXsize, 2.0);
  EXPECT_EQ(g.ZumenYsize, 3.0);
  EXPECT_EQ(g.AreaX2, 3.0);
  EXPECT_EQ(g.AreaY2, 4.0);
  EXPECT_TRUE(g.Zusun);

  for (const char* text : {"hk 1\n", "hk 1\r\n", "hk 1\r", "hk 1"}) {
    jw::TJGdata one;
    jw::TJwwReader r(one);
    EXPECT_EQ(r.LoadBytes(text), jw::ReadStatus::Ok);
    EXPECT_EQ(r.LineCount(), 1) << text;
    EXPECT_EQ(one.Jikukaku, 1.0) << text;
  }
  jw::TJwwReader r(g);
  EXPECT_EQ(r.LoadBytes("a\n\r\n\r\n"), jw::ReadStatus::Ok);
  EXPECT_EQ(r.LineCount(), 3);
}

std::string Utf16Le(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

std::string Cp932(std::u16string_view text) {
  std::string out;
  jw::AppendAnsi(out, text);
  return out;
}

// The bytes as the exchange file in the folder.
std::u16string TempFile(const jwtest::ScratchDir& dir, const std::string& bytes) {
  jwtest::WriteBytes(dir / "JWC_TEMP.TXT", bytes);
  return jwtest::U16(dir / "JWC_TEMP.TXT");
}

// Files past the size of one block or piece of the loader: wherever a block
// ends, a CR LF pair stays one line break, a lone CR still ends its line,
// and every line is read once, from memory and from a file alike.
TEST(ReaderLoad, LargeFilesReadTheSameWhereverBlocksEnd) {
  const int32_t kLines = 96000;  // a little over 1 MiB of 11- or 12-unit lines
  const jwtest::ScratchDir dir;
  for (const std::u16string ends : {u"\r\n", u"\r", u"\n"}) {
    // Twelve paddings put every unit of a line on a block's boundary once.
    for (int pad = 0; pad < 12; ++pad) {
      if (ends == u"\n" && pad > 0) break;
      std::u16string text = u"hk" + std::u16string(static_cast<std::size_t>(pad), u' ') + ends;
      for (int32_t i = 0; i < kLines; ++i) text += u"bz 1234567" + ends;  // a record that stores nothing
      text += u"1 2 3 4567" + ends;
      for (const std::string& bytes : {Cp932(text), Utf16Le(text), kBom + U8(text)}) {
        const auto check = [&](const jw::TJwwReader& r, const jw::TJGdata& g, const char* from) {
          EXPECT_EQ(r.LineCount(), kLines + 2) << "pad " << pad << " from " << from;
          ASSERT_EQ(g.EntLineN, 1) << "pad " << pad << " from " << from;
          EXPECT_EQ(g.EntLine[0].y2, 4567.0);
        };
        if (ends == u"\r\n") {
          jw::TJGdata g;
          jw::TJwwReader r(g);
          EXPECT_EQ(r.LoadBytes(bytes), jw::ReadStatus::Ok);
          check(r, g, "memory");
        }
        jw::TJGdata g;
        jw::TJwwReader r(g);
        ASSERT_EQ(r.LoadFile(TempFile(dir, bytes)), jw::ReadStatus::Ok);
        check(r, g, "file");
      }
    }
  }
}

// A line longer than the loader's block grows the block.
TEST(ReaderLoad, AFileWithALineLongerThanABlock) {
  std::string line = "ch 1 2 3 4 \"";
  line.append(3u << 20, 'x');
  const jwtest::ScratchDir dir;
  jw::TJGdata g;
  EXPECT_TRUE(g.OpenTempFile(TempFile(dir, "hk 1\r\n" + line + "\r\nci 0 0 5\r\n")));
  EXPECT_EQ(g.Jikukaku, 1.0);
  ASSERT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntText[0].st.size(), 3u << 20);
  EXPECT_EQ(g.EntCircN, 1);
}

// A line of an ANSI file may begin with bytes that look like a byte-order
// mark (EF BB is a kanji in CP932). Wherever such a line falls, it must not
// switch the decoding of its part of the file.
TEST(ReaderLoad, AnsiLinesThatBeginLikeAByteOrderMarkStayAnsi) {
  const std::string markLike = "\xEF\xBB\xBF 1 2 3\r\n";  // four fields: a line entity
  const std::string text = Cp932(u"ch 0 0 1 0 \"矩形\r\n");
  std::string bytes = "bz\r\n";
  int32_t lines = 0, texts = 0;
  while (bytes.size() < 3u * 1024 * 1024) {
    for (int i = 0; i < 3; ++i, ++lines) bytes += markLike;
    bytes += text;
    ++texts;
  }
  jw::TJGdata g;
  EXPECT_EQ(g.LoadTempBytes(bytes), jw::ReadStatus::Ok);
  EXPECT_FALSE(g.MojiCode);
  ASSERT_EQ(g.EntLineN, lines);
  ASSERT_EQ(g.EntTextN, texts);
  for (int32_t i = 0; i < texts; ++i) ASSERT_EQ(g.EntText[i].st, U("矩形")) << i;
}

}  // namespace
