// The field splitter and the classification of a line.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "jw/JwwReader.h"
#include "jw/Platform.h"
#include "jw/MyFunc.h"
#include "reader_support.h"

using namespace reader_test;

namespace {

std::vector<std::u16string> Fields(const jw::TJwwReader& r) {
  std::vector<std::u16string> out;
  for (int32_t k = 0; k < r.FieldCount(); ++k) out.emplace_back(r.Field(k));
  return out;
}

struct SplitCase {
  const char* line;  // UTF-8
  std::vector<const char*> fields;
};

const SplitCase kSplitCases[] = {
    {"ci 1 2 3", {"ci", "1", "2", "3"}},
    {"ci 1 2 3 ", {"ci", "1", "2", "3", ""}},  // a trailing separator counts one more field
    {"   ci  \t1\t\t2", {"ci", "1", "2"}},     // leading and repeated separators
    {"", {""}},
    {"  \t ", {""}},
    {"\"", {""}},
    {"cn\"$ＭＳ ゴシック", {"cn$ＭＳ ゴシック"}},
    {"ch 0 0 1 0 \"two words", {"ch", "0", "0", "1", "0", "two words"}},
    {"ch 0 0 1 0 \"a \"quote\" = b ", {"ch", "0", "0", "1", "0", "a \"quote\" = b "}},
    {"ch 0 0 1 0 \"tab\tdropped", {"ch", "0", "0", "1", "0", "tabdropped"}},
    {"file=C:\\My Drawings\\a.drw", {"file=C:\\My Drawings\\a.drw"}},
    {"a=b c", {"a=b c"}},
    {"a b=\"c d", {"a", "b=\"c d"}},
    {"a\"b c", {"ab c"}},                      // the quote does not end its field
    {"x\x01y\x7f z", {"xy\x7f", "z"}},        // control characters dropped, DEL kept
    {"ｱｲ ｳ", {"ｱｲ", "ｳ"}},                 // half-width katakana kept
    {"𠮷野 家", {"𠮷野", "家"}},                // a surrogate pair stays whole
    {"漢　字", {"漢　字"}},                    // a full-width blank separates nothing
};

// Every path into the splitter gives the same fields: a decoded line, and a
// UTF-8, UTF-16 or CP932 file.
void ExpectFieldsOnEveryPath(const std::u16string& line, const std::vector<std::u16string>& expected) {
  const std::string shown = U8(line);
  jw::TJGdata g;
  jw::TJwwReader r(g);
  EXPECT_EQ(r.Split(line), static_cast<int32_t>(expected.size())) << shown;
  EXPECT_EQ(Fields(r), expected) << shown;

  if (line.empty()) return;  // an empty file has no line at all
  EXPECT_EQ(r.LoadBytes(kBom + U8(line)), jw::ReadStatus::Ok);
  EXPECT_EQ(Fields(r), expected) << "UTF-8 file: " << shown;

  std::string utf16 = "\xFE\xFF";
  for (char16_t u : line) {
    utf16 += static_cast<char>(u >> 8);
    utf16 += static_cast<char>(u & 0xFF);
  }
  EXPECT_EQ(r.LoadBytes(utf16), jw::ReadStatus::Ok);
  EXPECT_EQ(Fields(r), expected) << "UTF-16 file: " << shown;

  std::string ansi;
  jw::AppendAnsi(ansi, line);
  if (ansi.find('?') == std::string::npos) {  // all of it in CP932
    EXPECT_EQ(r.LoadBytes(ansi), jw::ReadStatus::Ok);
    EXPECT_EQ(Fields(r), expected) << "CP932 file: " << shown;
  }
}

TEST(ReaderSplit, FieldsOfALineTable) {
  for (const SplitCase& c : kSplitCases) {
    std::vector<std::u16string> expected;
    for (const char* f : c.fields) expected.push_back(U(f));
    ExpectFieldsOnEveryPath(U(c.line), expected);
  }
}

// The splitting rules read plainly, a unit at a time: blanks and tabs end a
// field that has begun; a quote turns separators off and goes, an equals
// sign turns them off and stays; other controls go, tabs too once
// separators are off.
std::vector<std::u16string> PlainFields(std::u16string_view line) {
  std::vector<std::u16string> fields(1);
  bool active = true;
  for (const char16_t c : line) {
    if (active && (c == u' ' || c == u'\t')) {
      if (!fields.back().empty()) fields.emplace_back();
    } else if (active && c == u'"') {
      active = false;
    } else if (c >= 0x20) {
      if (c == u'=') active = false;
      fields.back() += c;
    }
  }
  return fields;
}

// Lines of every length up to several vectors and past the splitter's first
// room, with each kind of unit at every place a vector can put it.
TEST(ReaderSplit, RandomLinesSplitAsTheRulesRead) {
  const std::u16string kinds[] = {u"a", u"7", u".", u"-", u" ", u" ", u"  ", u"\t", u"\"", u"=", u"\x01",
                                  u"\x7f", u"漢", u"ｱ", u"　", u"𠮷", u"~", u"!"};
  std::mt19937 random(638);
  for (int n = 0; n < 3000; ++n) {
    const std::size_t units = n % 10 == 9 ? 200 + random() % 400 : random() % 70;
    std::u16string line;
    while (line.size() < units) {
      // Mostly plain fields, as in a drawing, so that runs span vectors.
      const std::size_t k = random() % 3 == 0 ? random() % std::size(kinds) : random() % 4;
      line += kinds[k];
    }
    ExpectFieldsOnEveryPath(line, PlainFields(line));
    if (HasFailure()) break;
  }
}

TEST(ReaderSplit, ALineKeepsItsFirst400Fields) {
  std::u16string line = u"hrgb";
  for (int i = 1; i < 1000; ++i) {
    line += u' ';
    line += jw::IntToText(i);
  }
  jw::TJGdata g;
  jw::TJwwReader r(g);
  EXPECT_EQ(r.Split(line), jw::TJwwReader::kMaxFields);
  EXPECT_EQ(r.Field(399), u"399");
  EXPECT_EQ(r.Field(400), u"");

  // Exactly 400 fields and a trailing separator: the empty field would be
  // the 401st and is dropped too.
  EXPECT_EQ(r.Split(line.substr(0, line.find(u" 400")) + u" "), 400);
  EXPECT_EQ(r.Field(399), u"399");

  // A quote after the 400th field cannot pull more text into the line.
  EXPECT_EQ(r.Split(line.substr(0, line.find(u" 400")) + u" \"tail"), 400);
  EXPECT_EQ(r.Field(399), u"399");
}

using R = jw::TJwwRecord;

struct ClassifyCase {
  const char* line;
  R record;
};

// The order of the rows and their field counts, with the fall-through to a
// line entity at exactly four fields.
const ClassifyCase kClassifyCases[] = {
    {"file=x", R::FileName},
    {"hk file=x", R::AxisAngle},  // only field 0 is searched for "file="
    {"ci file=x 1", R::Ignored},
    {"lgfile=x", R::FileName},
    {"hk 30", R::AxisAngle},
    {"hk", R::Ignored},
    {"HK 30", R::Ignored},
    {"hk 1 2 3", R::AxisAngle},
    {"hs 1 2 3", R::Line},
    {"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", R::Ignored},
    {"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", R::LGrpScales},
    {"hzs 1 2", R::SheetSize},
    {"hzs 1", R::Ignored},
    {"hcw 1 2 3 4 5 6 7 8 9 10", R::StyleWidths},
    {"hcw 1 2 3 4 5 6 7 8 9", R::Ignored},
    {"hch 1 2 3 4 5 6 7 8 9 10", R::StyleHeights},
    {"hcd 1 2 3 4 5 6 7 8 9 10", R::StyleDValues},
    {"hcc 1 2 3 4 5 6 7 8 9 10", R::StyleColours},
    {"bz", R::PaperSize},
    {"bz 1 2 3", R::PaperSize},
    {"bzz", R::Ignored},
    {"hn 1 2 3 4", R::Area},
    {"hn 1 2 3", R::Line},
    {"hrgb 1 2 3 4 5 6 7 8", R::ColourValues},
    {"hrgb 1 2 3 4 5 6 7", R::Ignored},
    {"lgn name", R::LGrpName},
    {"lyn name", R::LayName},
    {"lg1", R::LGrp},
    {"lgx 1 2 3", R::LGrp},
    {"ly1 2", R::Lay},
    {"lc10 255", R::Col},
    {"lt2", R::Ltp},
    {"lw3", R::Wid},
    {"cn$font", R::Font},
    {"cn3", R::Style},
    {"cn0 1 2 3", R::Style},  // any count: never a line
    {"cc2", R::BaseCode},
    {"z1", R::AttrBit1},
    {"z5", R::AttrBit16},
    {"z6", R::Ignored},
    {"z1 1 2 3", R::AttrBit1},
    {"pn3", R::PointColour},
    {"pl", R::CurveStart},
    {"msg", R::DimStart},
    {"#", R::End},
    {"hp1 1 2", R::IndPoint},
    {"hp1 1", R::Ignored},
    {"hp1 1 2 3", R::IndPoint},
    {"hhp3", R::IndPointStamp},
    {"hhp3 1 2 3", R::IndPointStamp},
    {"ci 0 0 5", R::Circle},
    {"ci 0 0 5 ", R::Ignored},
    {"ci 0 0 5 0", R::Ignored},
    {"ci 0 0 5 0 90 1", R::Ignored},
    {"ci 0 0 5 0 90 1 0", R::Arc},
    {"ci 0 0", R::Ignored},
    {"ch 0 0 1 0 \"t", R::Text},
    {"c2 0 0 1 0 t x", R::Text},
    {"cs 0 0 1 0", R::Ignored},
    {"cs 0 0 1", R::Line},
    {"ca 0 0 1 0 \"t", R::Ignored},
    {"pt 1 2", R::Point},
    {"pt 1 2 3", R::Line},
    {"pt 1 2 ", R::Line},
    {"pt 1 2 3 4", R::Ignored},
    {"pt 1 2 1 0 3", R::Mark},
    {"BL 1 2 name", R::Block},
    {"BL 1 2", R::Ignored},
    {"bl 1 2 name", R::Line},
    {"sl 1 2 3 4", R::Solid2},
    {"sl 1 2 3 4 5", R::Ignored},
    {"sl 1 2 3 4 5 6", R::Solid3},
    {"sl 1 2 3 4 5 6 7", R::Ignored},
    {"sl 1 2 3 4 5 6 7 8", R::Solid4},
    {"sl 1 2", R::Ignored},
    {"sl 1 2 3", R::Line},
    {"sc 1 2 3 4 5 6 7 8", R::SolidC},
    {"se 1 2 3 4 5 6 7 8", R::SolidE},
    {"so 1 2 3 4 5 6 7 8", R::SolidO},
    {"sg 1 2 3 4 5 6 7 8", R::SolidG},
    {"sg 1 2 3 4 5 6 7", R::Ignored},
    {"0 0 10 0", R::Line},
    {"0 0 10 0 ", R::Ignored},
    {"0 0 10", R::Ignored},
    {"", R::Ignored},
    {"xyz", R::Ignored},
};

TEST(ReaderClassify, RowsInOrderWithTheirFieldCounts) {
  jw::TJGdata g;
  jw::TJwwReader r(g);
  for (const ClassifyCase& c : kClassifyCases) {
    r.Split(U(c.line));
    EXPECT_EQ(static_cast<int>(r.Classify()), static_cast<int>(c.record)) << c.line;
  }
}

TEST(ReaderClassify, FieldCountsForAKeyInWords) {
  EXPECT_EQ(jw::TJwwReader::FieldCountsFor(u"ci"), "4 or at least 8");
  EXPECT_EQ(jw::TJwwReader::FieldCountsFor(u"sl"), "5 or 7 or at least 9");
  EXPECT_EQ(jw::TJwwReader::FieldCountsFor(u"hk"), "at least 2");
  EXPECT_EQ(jw::TJwwReader::FieldCountsFor(u"hp12"), "at least 3");
  EXPECT_EQ(jw::TJwwReader::FieldCountsFor(u"lg"), "");  // takes any count
  EXPECT_EQ(jw::TJwwReader::FieldCountsFor(u"xyz"), "");
}

}  // namespace
