// Text and dimension commands, and the safe form of every text argument.
#include <gtest/gtest.h>

#include <functional>

#include "exchange/JwwGaibu.h"
#include "writer_support.h"

using jw::TJGdata;
using writer_test::FileLines;
using writer_test::Lines;
using writer_test::Fresh;
using writer_test::RunCases;

namespace {

// Runs text, dimension, comment and font commands and compares the lines the host would read. A
// text is written as a head ending in a quote, followed by the text itself, which FileLines shows
// as one line. The tests fix when a text is dropped: when it is blank, or when both values of its
// second pair are within 1e-10. They also check that characters in an argument can neither split
// its line nor join it to the next command.
TEST(WriterTexts, Texts) {
  RunCases(
      {
          {"kind 1", [](TJGdata& g) { g.S_Text(1, 10, 20, 1, 0, u"abc"); }, {"cv 10 20 1 0 \"abc"}},
          {"no second pair", [](TJGdata& g) { g.S_Text(0, 10, 20, 0, 0, u"abc"); }, {}},
          {"second pair within the tolerance", [](TJGdata& g) { g.S_Text(0, 10, 20, 1e-10, -1e-10, u"abc"); }, {}},
          {"y2 of 2e-10 is enough", [](TJGdata& g) { g.S_Text(0, 1, 2, 0, 2e-10, u"a"); }, {"ch 1 2 0 2E-10 \"a"}},
          {"blank texts dropped",
           [](TJGdata& g) {
             g.S_Text(0, 10, 20, 1, 0, u"  ");
             // The ideographic space counts as blank just like the ASCII space, so a text made
             // only of these is dropped too.
             g.S_Text(0, 10, 20, 1, 0, u"　　");
             g.S_Text(0, 10, 20, 1, 0, u"");
             g.S_Text(0, 10, 20, 1, 0, u" \t　");
           },
           {}},
          {"blanks around a visible character stay", [](TJGdata& g) { g.S_Text(2, 0, 0, 1, 0, u" 　x  "); },
           {"cs 0 0 1 0 \" 　x  "}},
          {"Japanese text", [](TJGdata& g) { g.S_Text(3, 0, 0, 1, 0, u"寸法 ＡＢ"); }, {"cr 0 0 1 0 \"寸法 ＡＢ"}},
          {"quotes inside are not escaped", [](TJGdata& g) { g.S_Text(4, 0, 0, 1, 0, u"say \"hi\""); },
           {"co 0 0 1 0 \"say \"hi\""}},
          {"a text ending in a quote does not swallow the next line",
           [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u"x\""), g.S_Line(0, 0, 1, 0); }, {"ch 0 0 1 0 \"x\"", "0 0 1 0"}},
      },
      Fresh);
}

TEST(WriterTexts, KindKeywords) {
  const char* const keys[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
  // The loop goes one step past each end of the valid kinds, so -1 and 10 test the fallback.
  for (int32_t no = -1; no <= 10; ++no) {
    SCOPED_TRACE(no);
    TJGdata g;
    g.S_Text(no, 1, 2, 3, 4, u"t");
    // Kinds 1 to 9 take their own keyword and every other number falls back to ch, which is also
    // the keyword of kind 0. The range test also keeps the index inside the table.
    const std::string key = no >= 1 && no <= 9 ? keys[no] : "ch";
    EXPECT_EQ(FileLines(g), Lines{key + " 1 2 3 4 \"t"});
  }
}

// A dimension writes msg, its line and a cs text. A blank text is replaced by the measured length:
// 30 across and 40 up give 50. The line's coordinates keep fifteen significant digits while the
// label is rounded to ten decimals, so one third appears in both forms. If the line has no length,
// or the second text pair is within the tolerance, none of the three lines is written.
TEST(WriterTexts, Dimensions) {
  RunCases(
      {
          {"computed length",
           [](TJGdata& g) { g.S_Dim(0, 0, 30, 40, 10, 5, 1, 0, u""); },
           {"msg", "0 0 30 40", "cs 10 5 1 0 \"50"}},
          {"given text", [](TJGdata& g) { g.S_Dim(0, 0, 30, 40, 10, 5, 1, 0, u"R 5"); },
           {"msg", "0 0 30 40", "cs 10 5 1 0 \"R 5"}},
          {"blank text becomes the length", [](TJGdata& g) { g.S_Dim(0, 0, 0, 12.5, 1, 1, 0, 1, u"  "); },
           {"msg", "0 0 0 12.5", "cs 1 1 0 1 \"12.5"}},
          {"length rounded to ten decimals", [](TJGdata& g) { g.S_Dim(0, 0, 1.0 / 3, 0, 0, 0, 1, 0, u""); },
           {"msg", "0 0 0.333333333333333 0", "cs 0 0 1 0 \"0.3333333333"}},
          {"line without length dropped despite a text",
           [](TJGdata& g) { g.S_Dim(5, 5, 5 + 5e-11, 5, 0, 0, 1, 0, u"x"); }, {}},
          {"no second text pair", [](TJGdata& g) { g.S_Dim(0, 0, 10, 0, 0, 0, 1e-10, 0, u"x"); }, {}},
      },
      Fresh);
}

TEST(WriterTexts, DimensionWritesFourEntries) {
  TJGdata g;
  g.S_Dim(0, 0, 30, 40, 10, 5, 1, 0, u"");
  // Four entries make three lines in the file, because the head in entry 2 and the text in entry 3
  // are joined. The assertion also guards the indexes used below.
  ASSERT_EQ(g.t_MemN, 4);
  EXPECT_EQ(g.t_Mem[2], u"cs 10 5 1 0 \"");
  EXPECT_EQ(g.t_Mem[3], u"50");
}

// No text argument may start a new line in the answer, or it could carry
// commands of its own to the host. SendMem is the raw door and stays raw.
TEST(WriterTexts, TextArgumentsCannotBreakTheLine) {
  // Control characters are removed, not turned into blanks, so the a and the 0 around a line break
  // end up side by side. A text of controls only is therefore empty and is dropped, whereas an
  // empty comment still writes its h# head.
  RunCases(
      {
          {"text", [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u"a\r\n0 0 100 100\x1F"); }, {"ch 0 0 1 0 \"a0 0 100 100"}},
          {"dimension text", [](TJGdata& g) { g.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"5\nhq"); },
           {"msg", "0 0 1 0", "cs 0 0 1 0 \"5hq"}},
          {"font", [](TJGdata& g) { g.S_Font(u"Ari\ral\n"); }, {"cn\"$Arial"}},
          {"host font", [](TJGdata& g) { g.CurFont = u"A\nB", g.S_Font(u""); }, {"cn\"$AB"}},
          {"comment", [](TJGdata& g) { g.S_Comment(u"note\r\nlc5"); }, {"h#notelc5"}},
          {"empty comment", [](TJGdata& g) { g.S_Comment(u""); }, {"h#"}},
          {"text of controls only is blank", [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u"\r\n\t"); }, {}},
      },
      Fresh);
  TJGdata g;
  // The entry is read directly because in the file its line break would make it look like two
  // separate commands.
  g.SendMem(u"lc1\r\nlc2");
  EXPECT_EQ(g.t_Mem[0], u"lc1\r\nlc2");
}

// Only a text head may end with the quote that joins the next entry to its
// line. A comment or font name that ends with one loses its final quotes
// (inner ones stay), so the command after it still reaches the host.
TEST(WriterTexts, CommentAndFontNeverSwallowTheNextCommand) {
  // Adds a layer group command after the call under test, so an argument that joined the next line
  // to its own would swallow lg0 and fail the case. The inner lambda captures first by value
  // because it runs after this one has returned.
  auto then = [](std::function<void(TJGdata&)> first) {
    return [first](TJGdata& g) {
      first(g);
      g.S_LGrp(0);
    };
  };
  // Final quotes are judged with the control characters gone: an a followed by a quote, a line
  // break, a quote and a tab comes down to the a alone. A font name that is empty after this falls
  // back to CurFont, which loses its final quotes in the same way.
  RunCases(
      {
          {"comment ending with a quote", then([](TJGdata& g) { g.S_Comment(u"drawn by \"rect\""); }),
           {"h#drawn by \"rect", "lg0"}},
          {"comment of quotes only", then([](TJGdata& g) { g.S_Comment(u"\"\""); }), {"h#", "lg0"}},
          {"quote hidden behind control characters", then([](TJGdata& g) { g.S_Comment(u"a\"\r\n\"\t"); }),
           {"h#a", "lg0"}},
          {"inner quotes stay", then([](TJGdata& g) { g.S_Comment(u"say \"hi\" now"); }),
           {"h#say \"hi\" now", "lg0"}},
          {"font ending with a quote", then([](TJGdata& g) { g.S_Font(u"Mincho\""); }), {"cn\"$Mincho", "lg0"}},
          {"host font ending with a quote", then([](TJGdata& g) { g.CurFont = u"Gothic\"\"", g.S_Font(u""); }),
           {"cn\"$Gothic", "lg0"}},
          {"font of a quote only is the host's font",
           then([](TJGdata& g) { g.CurFont = u"ＭＳ 明朝", g.S_Font(u"\""); }), {"cn\"$ＭＳ 明朝", "lg0"}},
          {"a text head still joins its text", then([](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u"\"q\""); }),
           {"ch 0 0 1 0 \"\"q\"", "lg0"}},
      },
      Fresh);
  // The working font is the name as written, so a repeat is suppressed.
  TJGdata g;
  g.S_Font(u"Mincho\"");
  g.S_Font(u"Mincho");
  EXPECT_EQ(FileLines(g), (Lines{"cn\"$Mincho"}));
}

}  // namespace
