// Hostile input loads without a crash and without touching memory it does
// not own (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <string>

#include "jw/JwwReader.h"
#include "reader_support.h"

using namespace reader_test;

namespace {

TEST(ReaderBadInput, EmptyFileAndAFileOfOnlyAMark) {
  for (const std::string& bytes : {std::string(), kBom, std::string("\xFF\xFE"), std::string("\xFE\xFF"),
                                   std::string("\xFF\xFE\x41")}) {
    jw::TJGdata g;
    jw::TJwwReader r(g);
    EXPECT_EQ(r.LoadBytes(bytes), jw::ReadStatus::Ok);
    EXPECT_EQ(g.MojiCode, bytes == kBom);
    EXPECT_EQ(g.EntN, 0);
    EXPECT_LE(r.LineCount(), 1);
  }
}

TEST(ReaderBadInput, TenMegabyteLine) {
  std::string line = "ch 1 2 3 4 \"";
  line.append(10u << 20, 'x');
  for (const std::string& bytes : {kBom + line + "\r\nci 0 0 5\r\n", line + "\r\nci 0 0 5\r\n"}) {
    jw::TJGdata g;
    EXPECT_EQ(g.LoadTempBytes(bytes), jw::ReadStatus::Ok);
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntText[0].st.size(), 10u << 20);
    EXPECT_EQ(g.EntCircN, 1);  // the next line is still read
  }
}

TEST(ReaderBadInput, TenThousandFields) {
  std::string line = "sl";
  for (int i = 0; i < 10000; ++i) line += " 1";
  jw::TJGdata g;
  jw::TJwwReader r(g);
  EXPECT_EQ(r.LoadBytes(kBom + line + "\n"), jw::ReadStatus::Ok);
  EXPECT_EQ(r.FieldCount(), jw::TJwwReader::kMaxFields);
  EXPECT_EQ(g.EntSld2N, 1);  // four equal points reduce to a two-point solid
}

TEST(ReaderBadInput, NulBytesAreDroppedLikeOtherControlCharacters) {
  const char raw[] = "\xEF\xBB\xBF" "c\0i 0 0\0 5\r\nhk\0\0 3\0" "0\r\n\0\0\0\r\n";
  const std::string bytes(raw, sizeof raw - 1);
  jw::TJGdata g;
  jw::TJwwReader r(g);
  EXPECT_EQ(r.LoadBytes(bytes), jw::ReadStatus::Ok);
  EXPECT_EQ(r.LineCount(), 3);
  ASSERT_EQ(g.EntCircN, 1);
  EXPECT_EQ(g.EntCirc[0].cr, 5.0);
  EXPECT_EQ(g.Jikukaku, 30.0);
}

TEST(ReaderBadInput, InvalidUtf8BecomesReplacementCharactersAndNothingElseChanges) {
  // A lone lead byte, a stray continuation byte, an overlong form, a
  // surrogate encoded in UTF-8 and a cut four-byte sequence at the end.
  const std::string bytes = kBom + "ch 0 0 1 0 \"a\xC3 b\x80 c\xC0\xAF d\xED\xA0\x80 e\xF0\x9F\x98\r\n0 0 1\xFF 1\r\n";
  jw::TJGdata g;
  EXPECT_EQ(g.LoadTempBytes(bytes), jw::ReadStatus::Ok);
  ASSERT_EQ(g.EntTextN, 1);
  const std::u16string& st = g.EntText[0].st;
  EXPECT_EQ(st.substr(0, 2), u"a\uFFFD");
  EXPECT_NE(st.find(u" e\uFFFD"), std::u16string::npos);
  EXPECT_EQ(st.find(u'\0'), std::u16string::npos);
  ASSERT_EQ(g.EntLineN, 1);
  EXPECT_EQ(g.EntLine[0].x2, 0.0);  // "1\uFFFD" is no number
  EXPECT_EQ(g.EntLine[0].y2, 1.0);
}

TEST(ReaderBadInput, OddUtf16AndUnpairedSurrogatesLoad) {
  // "ci 0 0 5", an unpaired high surrogate in a text, then one odd byte.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : std::u16string(u"ci 0 0 5\nch 0 0 1 0 \"x\xD800y\n")) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  bytes += 'z';
  jw::TJGdata g;
  EXPECT_EQ(g.LoadTempBytes(bytes), jw::ReadStatus::Ok);
  EXPECT_EQ(g.EntCircN, 1);
  ASSERT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntText[0].st.front(), u'x');
  EXPECT_EQ(g.EntText[0].st.back(), u'y');
}

TEST(ReaderBadInput, HugeAndMalformedNumbersReadAsZero) {
  auto g = Load("hk 1e400\nhzs 1,5 -\nhp99999999999 1 2\nhhp99999999999\nci 0 0 5\nlc99999999999\n");
  EXPECT_EQ(g->Jikukaku, 0.0);
  EXPECT_EQ(g->ZumenXsize, 0.0);
  EXPECT_EQ(g->ZumenYsize, 0.0);
  EXPECT_EQ(g->IPointN, 0);
  EXPECT_EQ(g->EntCirc[0].att.IPNo, 0);
  EXPECT_EQ(g->CurCol, 0);
}

}  // namespace
