// The command buffer as one text: entries read back as they were given, the
// answer taken from it in either encoding, counts a caller wrote, and blocks
// of entries whose text outgrows 32-bit offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jw/JwwGaibu.h"
#include "jw/Platform.h"
#include "jw/MyFunc.h"
#include "jw/Utf.h"
#include "jw/detail/MemText.h"

namespace {

using jw::TJGdata;

// The answer as the joining rule defines it, built from the entries alone.
std::string ExpectedAnswer(const std::vector<std::u16string>& entries, bool utf8) {
  std::string out = utf8 ? "\xEF\xBB\xBF" : "";
  if (entries.empty()) return out + "hq\r\n";
  auto encode = [&](const std::u16string& s) {
    if (utf8)
      jw::AppendUtf16ToUtf8(out, s);
    else
      jw::AppendAnsi(out, s);
  };
  for (size_t j = 0; j < entries.size(); ++j) {
    encode(entries[j]);
    if (!entries[j].empty() && entries[j].back() == u'"' && j + 1 < entries.size()) encode(entries[++j]);
    out += "\r\n";
  }
  return out;
}

// Entries of every kind the text must keep apart: empty ones, heads, line
// breaks inside an entry, characters of one to four UTF-8 bytes, and
// surrogates with and without their other half.
const std::vector<std::u16string>& Tricky() {
  static const std::vector<std::u16string> entries = {
      u"",           u"lc1",          u"ch 0 0 1 0 \"",     u"日本",        u"\xD800",   u"a\xDC00z",
      u"\xD83D\xDE00", u"lc1\r\nlc2", u"\"",                u"",            u"x\"",      u"é€ｱ",
      u"\xDBFF",     u"\"",           u"\xDFFF\xD800" u"q", u"end \"",
  };
  return entries;
}

TEST(WriterBuffer, EntriesReadBackAsGiven) {
  TJGdata g;
  for (const auto& e : Tricky()) g.SendMem(e);
  ASSERT_EQ(g.t_MemN, static_cast<int32_t>(Tricky().size()));
  for (size_t i = 0; i < Tricky().size(); ++i) EXPECT_EQ(g.t_Mem[static_cast<int32_t>(i)], Tricky()[i]) << i;
  // Room the count has not reached, and indexes outside, read as empty.
  EXPECT_EQ(g.t_Mem[g.t_MemN], u"");
  EXPECT_EQ(g.t_Mem[-1], u"");
  EXPECT_EQ(g.t_Mem[g.t_Mem.Length()], u"");
  EXPECT_FALSE(g.t_Mem.Valid(g.t_Mem.Length()));
}

TEST(WriterBuffer, TrickyEntriesGiveTheRulesAnswerInBothEncodings) {
  // Every tricky entry, in both encodings, as the rule builds it.
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    TJGdata g;
    g.MojiCode = utf8;
    for (const auto& e : Tricky()) g.SendMem(e);
    EXPECT_EQ(g.AnswerBytes(), ExpectedAnswer(Tricky(), utf8));
    std::string scratch;
    EXPECT_EQ(g.AnswerBytes(scratch), g.AnswerBytes());
  }
}

// A command that leaves out control characters joins the halves of a pair
// they stood between; one left unpaired reads back as given.
TEST(WriterBuffer, ControlsLeftOutBetweenTheHalvesOfAPair) {
  TJGdata g;
  g.MojiCode = true;
  g.S_Comment(u"a\xD83D\r\n\xDE00" u"b\xD83D\t");
  EXPECT_EQ(g.t_Mem[0], u"h#a\xD83D\xDE00" u"b\xD83D");
  EXPECT_EQ(g.AnswerBytes(), "\xEF\xBB\xBFh#a\xF0\x9F\x98\x80" "b\xEF\xBF\xBD\r\n");
}

// Thousands of entries of varied length over several blocks of the entry
// table, heads among them: each reads back, and the answer is the rule's.
TEST(WriterBuffer, ManyBlocksKeepEveryEntry) {
  std::vector<std::u16string> entries;
  for (int i = 0; i < 3500; ++i) {
    std::u16string e(static_cast<size_t>(i % 13), static_cast<char16_t>(u'a' + i % 26));
    if (i % 9 == 0) e += u" \"";
    if (i % 31 == 0) e += u"図";
    entries.push_back(e);
  }
  TJGdata g;
  for (const auto& e : entries) g.SendMem(e);
  EXPECT_EQ(g.t_Mem.Length(), 4000);
  for (size_t i = 0; i < entries.size(); ++i) ASSERT_EQ(g.t_Mem[static_cast<int32_t>(i)], entries[i]) << i;
  for (const bool utf8 : {true, false}) {
    g.MojiCode = utf8;
    EXPECT_EQ(g.AnswerBytes(), ExpectedAnswer(entries, utf8)) << (utf8 ? "UTF-8" : "ANSI");
  }
}

// The public count may be written: the answer holds exactly the entries it
// counts, within the buffer's room, and the next entry goes where it says.
TEST(WriterBuffer, CountsWrittenByACaller) {
  const std::vector<std::u16string> sent = {u"a", u"h \"", u"t", u"b"};
  struct Row {
    const char* name;
    int32_t count;
    std::string bytes;
  };
  const Row rows[] = {
      {"cut before a head's text: the head stands alone", 2, "a\r\nh \"\r\n"},
      {"cut after the text", 3, "a\r\nh \"t\r\n"},
      {"past the entries: empty lines", 6, "a\r\nh \"t\r\nb\r\n\r\n\r\n"},
      {"negative", -3, "hq\r\n"},
      {"zero", 0, "hq\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TJGdata g;
    for (const auto& e : sent) g.SendMem(e);
    g.t_MemN = r.count;
    EXPECT_EQ(g.AnswerBytes(), r.bytes);
  }
  TJGdata g;
  for (const auto& e : sent) g.SendMem(e);
  g.t_MemN = 5000;  // beyond the room of 1000: the entries in it count, empty or not
  std::string room = "a\r\nh \"t\r\nb\r\n";
  for (int i = 4; i < 1000; ++i) room += "\r\n";
  EXPECT_EQ(g.AnswerBytes(), room);
  // A lower count, then an entry: it takes the place the count gives it,
  // and a head cut off by the count joins the new entry.
  g.t_MemN = 2;
  g.SendMem(u"x");
  EXPECT_EQ(g.t_MemN, 3);
  EXPECT_EQ(g.t_Mem[2], u"x");
  EXPECT_EQ(g.AnswerBytes(), "a\r\nh \"x\r\n");
  g.t_MemN = 1;
  g.SendMem(u"y");
  EXPECT_EQ(g.AnswerBytes(), "a\r\ny\r\n");
  g.t_MemN = 0;
  g.SendMem(u"z");
  EXPECT_EQ(g.AnswerBytes(), "z\r\n");
}

// Past 2 GiB of text in one block of entries, the block keeps 64-bit ends;
// entries written before and after the change read back the same. The
// storage is driven here as the exchange object drives it, one block
// turned wide early.
TEST(WriterBuffer, WideBlockReadsLikeANarrowOne) {
  using jw::detail::MemText;
  // Entry i as a command would send it: the index grows by whole blocks.
  auto put = [](MemText& m, int32_t i, const std::u16string& s) {
    m.EnsureIndex(i);
    char* p = m.Open(i, 3 * s.size());
    m.Close(m.PutUtf16(p, s, false));
  };
  auto send = [&](MemText& m, int from, int to) {
    for (int i = from; i < to; ++i) {
      std::u16string line(u"lc ");
      line += jw::IntToText(i + 1);
      put(m, m.Written(), line);
      if (i % 7 == 0) {
        put(m, m.Written(), u"ch 1 2 3 4 \"");
        put(m, m.Written(), u"t\u65E5" + jw::IntToText(i));
      }
    }
  };
  MemText wide, narrow;
  send(wide, 0, 1300);
  send(narrow, 0, 1300);
  wide.WidenOpenBlock();
  send(wide, 1300, 2600);
  send(narrow, 1300, 2600);
  ASSERT_EQ(wide.Written(), narrow.Written());
  for (int32_t i = 0; i < narrow.Written(); ++i) ASSERT_EQ(wide.Entry(i), narrow.Entry(i)) << i;
  for (const bool utf8 : {true, false}) {
    std::string a, b;
    EXPECT_EQ(wide.Answer(wide.Written(), utf8, a), narrow.Answer(narrow.Written(), utf8, b));
    EXPECT_EQ(wide.Answer(1400, utf8, a), narrow.Answer(1400, utf8, b));  // cut inside the wide block
  }
  put(wide, 1400, u"last");
  put(narrow, 1400, u"last");
  std::string a, b;
  EXPECT_EQ(wide.Answer(1401, true, a), narrow.Answer(1401, true, b));
  EXPECT_EQ(wide.Entry(1400), u"last");
}

}  // namespace
