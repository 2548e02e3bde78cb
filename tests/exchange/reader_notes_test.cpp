// What the reader reports to jwcx lint while it loads: each suspicious line
// once, with the line's number, and nothing for lines read as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jw/JwwReader.h"
#include "reader_support.h"

using namespace reader_test;

namespace {

// Loads short texts from memory with a note collector attached and compares what it gathered with
// lists written by hand. Collect turns each callback of the reader into a Seen, NotesOf runs one
// load and returns them in order, and whole vectors are compared, so a missing, extra or reordered
// note fails. The last test loads one text with and without a collector and compares what was
// stored.
struct Seen {
  int64_t line;
  jw::TJwwNote note;
  int32_t field;
  std::u16string text;
  bool operator==(const Seen&) const = default;
};

class Collect : public jw::TJwwReadNotes {
 public:
  // Called in the middle of a load, when LineCount() is still the number of the line being read.
  // The text is copied because a view need not outlive the call.
  void Note(const jw::TJwwReader& r, jw::TJwwNote note, int32_t field, std::u16string_view text) override {
    seen.push_back({r.LineCount(), note, field, std::u16string(text)});
  }
  std::vector<Seen> seen;
};

// The mark in front makes the reader take the text as UTF-8.
std::vector<Seen> NotesOf(const std::string& text) {
  jw::TJGdata g;
  Collect c;
  jw::TJwwReader r(g, &c);
  EXPECT_EQ(r.LoadBytes(kBom + text), jw::ReadStatus::Ok);
  return c.seen;
}

using N = jw::TJwwNote;

struct NoteCase {
  const char* line;
  std::vector<Seen> expected;  // line numbers are 1
};

// Field -1 stands for the line as a whole; field 0 is the key, where the text is only the part
// after its letters, as "x" for "lcx" or "100" for "hp100ln". 2147483648 is one past the largest
// int32_t.
const NoteCase kCases[] = {
    // Lines read as written.
    {"hk 30", {}},
    {"0 0 10 -5.5e3", {}},
    {"", {}},
    {"   ", {}},
    {"lc0", {}},
    {"lg0 0", {}},
    {"hk 0.0", {}},
    {"hk -0", {}},
    {"hcc 0 $0 x0 0X0 00 +0 -0 0 0 0", {}},
    {"hk 1e-400", {{1, N::OutOfRange, 1, u"1e-400"}}},
    {"bz whatever", {}},
    {"cn0 2.5", {}},  // style 0 with too few values changes the style only
    // Ignored lines.
    {"xyz 1 2", {{1, N::NoRecord, -1, u"xyz"}}},
    {"HK 30", {{1, N::NoRecord, -1, u"HK"}}},
    {"ci 1 2 3 4", {{1, N::FieldCount, -1, u"ci"}}},
    {"ci 1 2 3 ", {{1, N::FieldCount, -1, u"ci"}}},
    {"hp5 1", {{1, N::FieldCount, -1, u"hp5"}}},
    {"hp0 1 2", {{1, N::PointNumber, 0, u"0"}}},
    {"hp100ln 1 2", {{1, N::PointNumber, 0, u"100"}}},
    // Keys taken as line entities.
    {"hs 1 2 3", {{1, N::KeyAsLine, 0, u"hs"}}},
    {"pt 1 2 3", {{1, N::KeyAsLine, 0, u"pt"}}},
    {"1e999 1 2 3", {{1, N::OutOfRange, 0, u"1e999"}}},
    // Numbers that do not read.
    {"hk 1,5", {{1, N::NotNumber, 1, u"1,5"}}},
    {"hzs 3 ", {{1, N::NotNumber, 2, u""}}},
    {"0 0 . 1", {{1, N::NotNumber, 2, u"."}}},
    {"0 0 e5 1", {{1, N::NotNumber, 2, u"e5"}}},
    {"0 0 1e 1", {{1, N::NotNumber, 2, u"1e"}}},
    {"lcx", {{1, N::NotNumber, 0, u"x"}}},
    {"lc", {{1, N::NotNumber, 0, u""}}},
    {"lgG 1", {{1, N::NotNumber, 0, u"G"}}},
    {"lg", {{1, N::NotNumber, 0, u""}}},
    {"hcc 1 2 3 4 5 6 7 8 9 2147483648", {{1, N::OutOfRange, 10, u"2147483648"}}},
    {"hcc 1 2 3 4 5 6 7 8 9 $100000000", {{1, N::OutOfRange, 10, u"$100000000"}}},
    {"cn0 a 2 3 4", {{1, N::NotNumber, 1, u"a"}}},  // read once, reported once
    {"hhp", {{1, N::NotNumber, 0, u""}}},
};

TEST(ReaderNotes, OneNotePerSuspiciousThingTable) {
  for (const NoteCase& c : kCases) EXPECT_EQ(NotesOf(c.line), c.expected) << c.line;
}

TEST(ReaderNotes, DimensionWithoutLineAndLineNumbers) {
  const std::vector<Seen> seen = NotesOf("msg\n0 0 1 0\ncs 0 0 1 0 \"ok\nmsg\r\ncs 0 0 1 0 \"x\rzz\n");
  EXPECT_EQ(seen, (std::vector<Seen>{{5, N::DimWithoutLine, -1, u""}, {6, N::NoRecord, -1, u"zz"}}));
}

// The text must raise notes, or the comparison would prove nothing.
TEST(ReaderNotes, LoadingWithNotesStoresTheSameAsWithout) {
  const std::string text = "lg1 x\nhs 1 2 3\nci 1 2 3 4\npl\n0 0 1,5 1\nmsg\ncs 1 1 1 0 \"d\nhp0 1 2\n";
  jw::TJGdata plain, noted;
  EXPECT_EQ(plain.LoadTempBytes(kBom + text), jw::ReadStatus::Ok);
  Collect c;
  jw::TJwwReader r(noted, &c);
  EXPECT_EQ(r.LoadBytes(kBom + text), jw::ReadStatus::Ok);
  EXPECT_FALSE(c.seen.empty());
  EXPECT_EQ(plain.EntN, noted.EntN);
  EXPECT_EQ(plain.EntLineN, noted.EntLineN);
  EXPECT_EQ(plain.EntDimN, noted.EntDimN);
  EXPECT_EQ(plain.LGrpStat[1], noted.LGrpStat[1]);
  EXPECT_EQ(plain.WorkState().CrvNo, noted.WorkState().CrvNo);
}

}  // namespace
