// The reader of the answer language: what it finds in each kind of wrong
// line, the summary of a clean answer, "no change", and hostile answers that
// must give a clear finding within bounded memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "jw/JwwAnswer.h"
#include "support/TestSupport.h"

namespace {

using jw::AnswerOptions;
using jw::AnswerReport;
using jw::ReadAnswerBytes;

// The findings as "LINE: reason" lines.
std::vector<std::string> Findings(const AnswerReport& r) {
  // Only r.findings is turned into text. What the reader counted in r.moreFindings does not show
  // here and needs a check of its own.
  std::vector<std::string> out;
  for (const jw::AnswerFinding& f : r.findings) out.push_back(std::to_string(f.line) + ": " + f.reason);
  return out;
}

// One row of the table. The findings are compared as whole vectors, so their number, order and
// exact wording all matter.
struct Case {
  const char* name;
  // A std::string and not a C string, because some rows hold NUL bytes. Those rows give the length
  // too, or the text would end at its first NUL: "lg0" with its line end is 5 bytes, and "0 0",
  // the NUL, " 1 1" and the line end are 10 more, hence 15.
  std::string answer;
  std::vector<std::string> findings;
};

TEST(AnswerReader, FindsEachLineTheHostDoesNotReadAsMeant) {
  const std::vector<Case> cases = {
      {"unknown keyword", "lg0\r\nfoo 1 2\r\n", {"2: unknown keyword 'foo'"}},
      {"record of the host's file", "hk 15\r\nBL 1 2 \"door\r\n",
       {"1: 'hk' is a record of the host's file, not a command", "2: 'BL' is a record of the host's file, not a command"}},
      {"field counts", "ci 1 2\r\npt 1 2 3\r\nsl 0 0 1\r\nlg1 1\r\n",
       {"1: ci takes 3 or 7 values, not 2", "2: pt takes 2 or 5 values, not 3", "3: sl takes 4, 6 or 8 values, not 3",
        "4: lg takes 0 values, not 1"}},
      {"a line of other than four numbers", "0 0 1\r\n1 2 3 4 5\r\n-1\r\n",
       {"1: a line takes 4 numbers; this one has 3", "2: a line takes 4 numbers; this one has 5",
        "3: a line takes 4 numbers; this one has 1"}},
      {"numbers of the file's grammar", "0 0 1,5 2\r\nci 1 2 3e999\r\nlcx\r\n",
       {"1: field 3 ('1,5') is not a number", "2: field 4 ('3e999') is out of range for a Double",
        "3: colour 'x' is not a number"}},
      {"text head without its text", "ch 0 0 1 0 \"\r\nz1\r\ncv 0 0 1 0\r\n",
       {"1: a text head without its text; its text is on the next line, and the host reads head and text from one line",
        "3: a text head without its text"}},
      {"text that joins the next line", "ch 0 0 1 0 \"\r\nabc\r\n",
       {"1: a text head without its text; its text is on the next line, and the host reads head and text from one line",
        "2: unknown keyword 'abc'"}},
      {"polyline not closed", "pl\r\n0 0 1 0\r\nci 0 0 1\r\n#\r\npl\r\n0 0 1 1\r\n",
       {"3: 'ci' inside the polyline of line 1, which is not closed with #", "4: # without pl",
        "5: the polyline is not closed: pl without #"}},
      {"bz not first", "lg0\r\nbz\r\n", {"2: bz anywhere but first: the host takes the coordinates before it as real size"}},
      {"hq with other commands", "hq\r\n0 0 1 1\r\n", {"1: hq (no change) together with other commands"}},
      {"attribute values out of range", "lw30001\r\ncn11\r\ncc9\r\nlc10 16777216\r\npt 0 0 1 0 12\r\nsc 0 0 1 1 0 0 360 3\r\n",
       {"1: line width 30001 is out of range 0 to 30000", "2: text style 11 is out of range 0 to 10",
        "3: text base code 9 is out of range 0 to 8", "4: RGB value 16777216 is out of range 0 to 16777215",
        "5: mark code 12 is out of range -7 to 11", "6: solid code 3 is out of range (-1, 0, 5 or 100)"}},
      {"shapes the host draws as nothing", "ci 0 0 0\r\nch 0 0 0 0 \"a\r\nso 0 0 1 1 0 0 360 1\r\n",
       {"1: a radius of 0 or less: the host draws nothing",
        "2: a text direction of 0, 0 (the second pair): the host draws nothing",
        "3: the inner radius is out of range: above 0 and below the radius"}},
      {"dimension", "msg\r\ncs 0 0 1 0 \"5\r\n", {"1: the dimension has no line between msg and its text"}},
      {"line ends", "lg0\nly0\n0 0 1 1\r\nz1", {"1: the line ends with LF alone, not CR LF (and 1 more line)",
                                               "4: the last line has no line end; the host's lines end with CR LF"}},
      {"NUL and control characters", std::string("lg0\r\n0 0\0 1 1\r\n", 15), {"2: a NUL byte; the host drops it"}},
      {"UTF-8 without its mark", "ch 0 0 1 0 \"\xE5\xAF\xB8\xE6\xB3\x95\r\n",
       {"1: UTF-8 without a byte-order mark: the host reads it in the ANSI code page"}},
      {"bytes that are not UTF-8", "\xEF\xBB\xBF" "ch 0 0 1 0 \"\xFF\xFE\r\n", {"1: bytes that are not UTF-8"}},
      {"UTF-16", std::string("\xFF\xFEz\0" "1\0\r\0\n\0", 10),
       {"1: UTF-16: the host reads an answer as UTF-8 with a byte-order mark, or in the ANSI code page"}},
      {"odd UTF-16", std::string("\xFE\xFF\0z\0" "1\0\r\0\n\xD8", 11),
       {"1: UTF-16: the host reads an answer as UTF-8 with a byte-order mark, or in the ANSI code page",
        "2: an odd number of bytes in UTF-16: the last byte is no character"}},
      {"unpaired surrogate", std::string("\xFF\xFE" "c\0h\0 \0" "0\0 \0" "0\0 \0" "1\0 \0" "0\0 \0\"\0\x00\xD8\r\0\n\0", 32),
       {"1: UTF-16: the host reads an answer as UTF-8 with a byte-order mark, or in the ANSI code page",
        "1: an unpaired UTF-16 surrogate"}},
      {"empty answer", "", {"1: the answer is empty; leave the host's file alone (or write hq) to change nothing"}},
  };
  for (const Case& c : cases) {
    // The options are empty, so the reader has no host file to compare with and the findings rest
    // on the answer's bytes alone.
    const AnswerReport r = ReadAnswerBytes(c.answer, {});
    EXPECT_EQ(Findings(r), c.findings) << c.name;
  }
}

TEST(AnswerReader, SummarisesWhatACleanAnswerAdds) {
  const std::string host = "lg2 1\r\nly5 0\r\nlc1\r\n";
  // The options hold a pointer to host, so the string must live as long as they are used.
  const AnswerOptions onHost{.exchange = &host};
  // The host's file ends on group 2, layer 5, so what stands before lg3 is counted on lg2-ly5 and
  // the rest on lg3-ly1. The three lines are the one after bz and the two inside pl; the line
  // after msg belongs to the dimension and is not counted again.
  const std::string answer =
      "bz\r\n0 0 1 1\r\npl\r\n0 0 1 0\r\n1 0 1 1\r\n#\r\nlg3\r\nly1\r\nci 0 0 1\r\nci 0 0 1 0 90 0.5 0\r\n"
      "ch 0 0 1 0 \"abc\r\nmsg\r\n0 0 5 0\r\ncs 2 1 1 0 \"5\r\npt 1 1\r\npt 1 1 1 0 3\r\nsl 0 0 1 0 1 1\r\n"
      "sc 0 0 1 1 0 0 360 0\r\nsg 0 0 2 1 0 0 360 1\r\nh#note\r\n";
  const AnswerReport r = ReadAnswerBytes(answer, onHost);
  EXPECT_EQ(Findings(r), std::vector<std::string>{});
  EXPECT_EQ(r.Summary(),
            "adds 3 lines, 1 polyline, 1 point, 1 mark, 1 circle, 1 arc, 1 text, 1 dimension, 1 solid, 1 round solid, "
            "1 ring solid on lg2-ly5, lg3-ly1");
  EXPECT_FALSE(r.NoChange());
  // Without the host's file the layer before the first lg/ly is the host's current one.
  EXPECT_EQ(ReadAnswerBytes("0 0 1 1\r\n", {}).Summary(), "adds 1 line on the host's current layer");
}

TEST(AnswerReader, UntouchedOrHqMeansNoChange) {
  // The mark and the hk record are part of the comparison. In an answer of its own hk would be a
  // finding, so only equality with the host's file makes these bytes mean "no change".
  const std::string host = "\xEF\xBB\xBFhk 15\r\nlg0 1\r\n0 0 1 1\r\n";
  const AnswerOptions onHost{.exchange = &host};
  const AnswerReport same = ReadAnswerBytes(host, onHost);
  EXPECT_TRUE(same.unchanged);
  EXPECT_EQ(same.Summary(), "no change (the host's file, byte for byte)");
  // One byte more or less is an answer like any other.
  EXPECT_FALSE(ReadAnswerBytes(host + "\r\n", onHost).unchanged);
  // Here just the final LF is missing, which is enough to make the bytes differ.
  EXPECT_FALSE(ReadAnswerBytes(host.substr(0, host.size() - 1), onHost).unchanged);
  // A byte-order mark before hq does not hide it. This sets cancelled, a separate flag from
  // unchanged, and the summary tells the two apart.
  const AnswerReport hq = ReadAnswerBytes("\xEF\xBB\xBFhq\r\n", onHost);
  EXPECT_TRUE(hq.cancelled);
  EXPECT_EQ(Findings(hq), std::vector<std::string>{});
  EXPECT_EQ(hq.Summary(), "no change (hq)");
}

TEST(AnswerReader, DrawsWhatTheExchangeReaderReads) {
  jw::TJGdata draw;
  // The reader fills draw while it collects findings. A line with a finding is not held back from
  // it, so a caller cannot take the entities in draw as proof of a clean answer.
  const AnswerReport r = ReadAnswerBytes("lg1\r\n0 0 1 1\r\nci 0 0 5\r\nbad line here now\r\n", {.draw = &draw});
  EXPECT_EQ(draw.EntLineN, 2);  // four fields are a line for the exchange reader, though
  EXPECT_EQ(draw.EntCircN, 1);
  // The lg1 of the answer has reached the line, so the attributes are carried along and not just
  // the coordinates.
  EXPECT_EQ(draw.EntLine[0].att.LGrp, 1);
  const std::vector<std::string> want = {"4: unknown keyword 'bad'"};
  EXPECT_EQ(Findings(r), want);
}

TEST(AnswerReader, HostileAnswersGiveAClearFindingInBoundedMemory) {
  // A 10 MB line: reported, never held.
  std::string longLine = "lg0\r\n" + std::string(10 << 20, '7') + "\r\nz1\r\n";
  AnswerReport r = ReadAnswerBytes(longLine, {});
  EXPECT_EQ(Findings(r), std::vector<std::string>{"2: the line is longer than 1048576 bytes; it is not read"});
  // The line that was not read still counts, so the numbers of later findings stay those of the
  // file.
  EXPECT_EQ(r.lines, 3);
  // A million fields on a line of its own, and fields past the host's 400 on a shorter one.
  std::string million;
  // Each field takes two bytes, so the line has 2000000 bytes and passes the byte limit of
  // 1048576. That one finding replaces whatever could be said about its fields.
  for (int i = 0; i < 1000000; ++i) million += "1 ";
  r = ReadAnswerBytes(million + "\r\n", {});
  EXPECT_EQ(Findings(r), std::vector<std::string>{"1: the line is longer than 1048576 bytes; it is not read"});
  // The keyword and 500 fields of two bytes make 1002 bytes, far below the byte limit, so here the
  // limit on fields is the one that speaks.
  std::string many = "sl";
  for (int i = 0; i < 500; ++i) many += " 1";
  r = ReadAnswerBytes(many + "\r\n", {});
  // Must stop the test when nothing was found, because the next check reads the first element.
  ASSERT_FALSE(r.findings.empty());
  EXPECT_EQ(r.findings[0].reason, "400 fields or more: the host drops the rest of the line");
  // Endless findings stop at a bound and are counted.
  std::string junk;
  // Each of the 5000 lines is an unknown keyword and gives one finding. Those kept and those only
  // counted must add up to 5000 again.
  for (int i = 0; i < 5000; ++i) junk += "x\r\n";
  r = ReadAnswerBytes(junk, {});
  EXPECT_EQ(r.findings.size(), jw::kMaxAnswerFindings);
  EXPECT_EQ(r.moreFindings, 5000 - static_cast<int64_t>(jw::kMaxAnswerFindings));
}

// The longest line is one rule, wherever the line starts and however the
// file arrives.
TEST(AnswerReader, TheLineLimitIsOneRuleWhereverTheLineStarts) {
  // 55 << 10 is 56320 bytes. With its line end the next line starts at byte 56322, inside the
  // first block of 65536 but not at its start, so the long line crosses block borders at another
  // place than when it comes first.
  const std::string before(55 << 10, 'z');  // no command: one finding of its own
  for (const std::size_t offset : {std::size_t{0}, before.size() + 2}) {
    for (const std::size_t length : {jw::kMaxAnswerLineBytes, jw::kMaxAnswerLineBytes + 1}) {
      // The smallest block cuts the line into more than a thousand pieces, while the largest,
      // 3145728 bytes, takes the whole answer at once. The findings must not depend on it.
      for (const std::size_t block : {std::size_t{1} << 16, std::size_t{1000}, std::size_t{3} << 20}) {
        // The two bytes of h# and length - 2 more make exactly length bytes; the line end is not
        // part of the measure. An h# line gives no finding of its own, so what is found can only
        // come from the length.
        const std::string answer = (offset == 0 ? "" : before + "\r\n") + "h#" + std::string(length - 2, 'x') + "\r\n";
        const AnswerReport r = ReadAnswerBytes(answer, {.blockBytes = block});
        const int64_t line = offset == 0 ? 1 : 2;
        // A line of exactly the limit is still read; one byte more is not.
        const bool tooLong = length > jw::kMaxAnswerLineBytes;
        std::vector<std::string> want;
        if (offset != 0) want.push_back("1: unknown keyword 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...'");
        // The limit stands in the message as a number, so a change of kMaxAnswerLineBytes has to
        // be followed here and in the test above.
        if (tooLong) want.push_back(std::to_string(line) + ": the line is longer than 1048576 bytes; it is not read");
        EXPECT_EQ(Findings(r), want) << "a line of " << length << " bytes after " << offset << ", blocks of " << block;
      }
    }
  }
}

#ifndef _WIN32
// A FIFO whose writer never ends the stream is refused at once, not waited for.
TEST(AnswerReader, AStreamThatNeverEndsIsRefused) {
  // The process id in the name keeps test runs that go on at the same time from using one path.
  const std::filesystem::path fifo = std::filesystem::temp_directory_path() / ("jwcx_answer_fifo_" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nothing opens the FIFO for writing, so an ordinary blocking open for reading would wait here
  // for good. The reader has to see what kind of file it is without such an open.
  const AnswerReport r = jw::ReadAnswerFile(fifo.u16string(), {});
  // Removed before the check, so that a wrong status does not leave the FIFO behind.
  std::filesystem::remove(fifo);
  EXPECT_EQ(r.status, jw::ReadStatus::NotAFile);
}
#endif

}  // namespace
