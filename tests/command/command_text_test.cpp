// Texts (what the answer's encoding holds, the characters it lost, the
// nominal extent, the host's current style) and paper and real size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command_support.h"
#include "jw/Command.h"
#include "jw/JwwGaibu.h"
#include "support/TestSupport.h"

using command_test::HostFile;
using command_test::Opened;

namespace {

// Checks how a command writes texts in the ANSI code page or UTF-8, measures them, reports the
// host's current style and converts between paper and real size. Tests that need a host file write
// one into a scratch directory and open it through Opened, which also keeps a reference object fed
// the same bytes. They then draw or convert, call Finish where the saved bytes matter, and read
// the loss count and message afterwards. Cases that need no file build a bare command or call the
// free function directly.
class CommandText : public jwtest::ScratchDirTest {};

TEST(CommandEncoding, WhatTheAnswersEncodingHolds) {
  // Joined from pieces so that the high surrogate stands between two ordinary letters, with no low
  // surrogate to pair with.
  const std::u16string lone = std::u16string(u"a") + char16_t{0xD83D} + u"b";
  struct Case {
    const char* name;
    std::u16string text;
    bool utf8;
    bool encodable;
  } cases[] = {
      {"ASCII", u"wall 12.5", false, true},
      {"Japanese", u"\u5BF8\u6CD5\u30FB\uFF71", false, true},
      {"accented letter", u"caf\u00E9", false, false},
      {"euro sign", u"\u20AC", false, false},
      {"outside the BMP", u"\U0001F600", false, false},
      {"a question mark is itself", u"?", false, true},
      {"all of it in UTF-8", u"caf\u00E9 \u20AC \U0001F600 \u5BF8", true, true},
      {"an unpaired surrogate, ANSI", lone, false, false},
      {"an unpaired surrogate, UTF-8", lone, true, false},
      {"nothing", u"", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.utf8 && !jwtest::AnsiIsCp932()) continue;  // what another code page holds is its own
    jw::Command cmd("probe");
    // Nothing is opened here, so the encoding flag is set by hand. In a command with a host file
    // it follows from that file.
    cmd.Data().MojiCode = c.utf8;
    EXPECT_EQ(cmd.Encodable(c.text), c.encodable);
  }
}

// The ANSI case loses four: the accented letter, the euro sign, the emoji and the lone surrogate.
// The emoji is two UTF-16 units but counts once and leaves one question mark.
TEST_F(CommandText, FinishCountsTheCharactersLost) {
  const std::u16string lone = std::u16string(u"x") + char16_t{0xDC00} + u"y";
  struct Case {
    const char* name;
    std::string host;
    int32_t lost;
    std::vector<std::string> texts;  // the texts' lines as saved
  } cases[] = {
      // No byte-order mark: the answer is in the ANSI code page.
      {"ANSI code page", "lg0\r\nly0\r\n", 4, {"ch 0 0 1 0 \"caf? ? ? \x90\xA1", "ch 0 9 1 0 \"x?y"}},
      // Only the unpaired surrogate, which UTF-8 has no form for, is lost:
      // it arrives as the replacement character.
      {"UTF-8", std::string(command_test::kBom) + "lg0\r\nly0\r\n", 1,
       {"ch 0 0 1 0 \"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE5\xAF\xB8", "ch 0 9 1 0 \"x\xEF\xBF\xBDy"}},
  };
  // The expected bytes \x90\xA1 for the last kanji hold only in code page 932.
  SKIP_UNLESS_CP932();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jwtest::ScratchDir dir;
    Opened o(dir, c.host);
    // Opening alone loses nothing; the count is compared with the expected loss only after Finish.
    EXPECT_EQ(o.cmd.LostCharacters(), 0);
    ASSERT_TRUE(o.cmd.Draw().Text(0, 0, 0, 1, 0, u"caf\u00E9 \u20AC \U0001F600 \u5BF8"));
    ASSERT_TRUE(o.cmd.Draw().Text(0, 0, 9, 1, 0, lone));
    // A comment is part of the answer too; a question mark is no loss.
    o.cmd.Data().S_Comment(u"?");
    EXPECT_EQ(o.cmd.Finish(), jw::FinishStatus::Saved);
    EXPECT_EQ(o.cmd.LostCharacters(), c.lost);
    const std::string saved = jwtest::ReadBytes(o.path);
    std::vector<std::string> lines = jwtest::CrLfLines(saved);
    ASSERT_GE(lines.size(), 2u);
    // Only the two texts are compared. The comment and whatever Finish adds come after them.
    lines.resize(2);
    EXPECT_EQ(lines, c.texts);
    EXPECT_EQ(saved, o.cmd.Data().AnswerBytes());
    const std::string message = o.cmd.Explain(jw::FinishStatus::Saved);
    // The wording depends on the encoding as well as the number: one loss in the UTF-8 case gives
    // the singular sentence, four in the ANSI case the plural.
    const std::string says = c.lost == 1 ? "1 unpaired surrogate could not be written in UTF-8 and became U+FFFD"
                                         : "4 characters could not be written in the ANSI code page";
    EXPECT_NE(message.find(says), std::string::npos) << message;
    // Lost characters give a message but not a failing exit code, since the answer was still
    // saved.
    EXPECT_EQ(o.cmd.Report(jw::FinishStatus::Saved), 0);
  }
}

TEST_F(CommandText, NothingLostNothingSaid) {
  // A replacement character written as such is one like any other in UTF-8.
  const std::u16string text = u"\u5BF8\u6CD5 12.5 \uFFFD";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI code page");
    jwtest::ScratchDir dir;
    Opened o(dir, std::string(utf8 ? command_test::kBom : "") + "lg0\r\nly0\r\n");
    // The first seven units are the two kanji, a space and "12.5". The cut leaves U+FFFD out of
    // the ANSI case, so it is tried in UTF-8 only.
    ASSERT_TRUE(o.cmd.Draw().Text(0, 0, 0, 1, 0, utf8 ? text : text.substr(0, 7)));
    EXPECT_EQ(o.cmd.Finish(), jw::FinishStatus::Saved);
    EXPECT_EQ(o.cmd.LostCharacters(), 0);
    EXPECT_EQ(o.cmd.Explain(jw::FinishStatus::Saved), "");
  }
}

TEST(CommandTextStyle, NominalExtent) {
  // The fields are number, width, height, spacing and colour. With width 4 and spacing 0.5, "12.5"
  // measures four halves of 2 plus three gaps, 9.5 in all.
  const jw::TextStyle style{3, 4, 5, 0.5, 2};
  struct Case {
    const char* name;
    std::u16string text;
    jw::TextStyle style;
    double length;
  } cases[] = {
      {"half-width characters take half the width", u"12.5", style, 4 * 2 + 3 * 0.5},
      {"full-width ones the whole", u"\u5BF8\u6CD5", style, 2 * 4 + 0.5},
      {"half-width katakana are half", u"\uFF71\uFF72", style, 2 * 2 + 0.5},
      {"a surrogate pair is one character", u"\U0001F600a", style, 4 + 2 + 0.5},
      {"control characters are never sent", u"a\tb\r", style, 2 + 2 + 0.5},
      {"one character has no spacing", u"x", style, 2},
      {"nothing", u"", style, 0},
      {"a negative spacing draws the characters together", u"ab", {0, 4, 5, -1, 1}, 3},
      {"but never below nothing", u"ab", {0, 4, 5, -10, 1}, 0},
      {"a negative width counts as its size", u"ab", {0, -4, -5, 0, 1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const jw::TextExtent e = jw::NominalExtent(c.text, c.style);
    EXPECT_DOUBLE_EQ(e.length, c.length);
    // The height comes from the style alone, so even an empty text has it, and a negative height
    // counts as its size.
    EXPECT_EQ(e.height, std::fabs(c.style.height));
  }
}

// Style 10 takes the tenth value of each table record: width 10, height 11, spacing 1.5, colour 5.
// The free style, number 0, carries its own four values on the cn line, and the answer must repeat
// them.
TEST_F(CommandText, TheHostsCurrentTextStyle) {
  struct Case {
    const char* name;
    std::string records;
    jw::TextStyle style;
    std::string line;
  } cases[] = {
      {"a style of the table", "hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 11\r\n"
                               "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1.5\r\nhcc 1 1 2 2 2 3 3 4 4 5\r\ncn10\r\n",
       {10, 10, 11, 1.5, 5}, "cn10"},
      {"the free style", "cn0 2.5 3 0.25 6\r\n", {0, 2.5, 3, 0.25, 6}, "cn0 2.5 3 0.25 6"},
      {"none given", "", {1, 3, 3, 0, 2}, "cn1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jwtest::ScratchDir dir;
    Opened o(dir, std::string(command_test::kBom) + c.records);
    const jw::TextStyle s = o.cmd.CurrentTextStyle();
    EXPECT_EQ(s.number, c.style.number);
    EXPECT_EQ(s.width, c.style.width);
    EXPECT_EQ(s.height, c.style.height);
    EXPECT_EQ(s.spacing, c.style.spacing);
    EXPECT_EQ(s.colour, c.style.colour);
    o.cmd.UseCurrentTextStyle();
    // The same line as "the host's current style" asked of the command itself.
    o.reference.S_Mjs(-1, 0, 0, 0, 0, 0);
    EXPECT_EQ(o.cmd.Data().AnswerBytes(), o.reference.AnswerBytes());
    // The style line must be the whole answer, with no layer or other attribute commands beside
    // it.
    EXPECT_EQ(jwtest::CrLfLines(o.cmd.Data().AnswerBytes()), std::vector<std::string>{c.line});
  }
}

TEST_F(CommandText, AStoredTextsStyle) {
  // HostFile already sets cn3; the later cn0 record replaces it before the text is read, so the
  // text must carry the free style's values.
  Opened o(dir_, HostFile("cn0 2.5 3 0.25 6\r\nch 1 1 1 0 \"a\r\n"));
  const jw::TextStyle s = jw::StyleOf(*o.cmd.Selected().Texts().begin());
  EXPECT_EQ(s.number, 0);
  EXPECT_EQ(s.width, 2.5);
  EXPECT_EQ(s.colour, 6);
}

TEST_F(CommandText, PaperAndRealSize) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Layer group 2 has scale 50 (HostFile); 3 and 4 get spoiled below.
  for (const bool paper : {false, true}) {
    SCOPED_TRACE(paper ? "paper size" : "real size");
    jwtest::ScratchDir dir;
    Opened o(dir, HostFile(paper ? "bz\r\n" : ""));
    // A scale of zero or NaN cannot be divided by, so groups 3 and 4 must fall back to 1.
    o.cmd.Data().LGrpScale[3] = 0;
    o.cmd.Data().LGrpScale[4] = nan;
    struct Case {
      int32_t lgrp;
      double scale;
    } cases[] = {{2, 50}, {0, 100}, {3, 1}, {4, 1}, {-1, 1}, {16, 1}};
    // Groups -1 and 16 lie just outside the sixteen groups 0 to 15 and also get scale 1.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.lgrp);
      EXPECT_EQ(o.cmd.Scale(c.lgrp), c.scale);
      // These two convert by the scale whether or not the file has bz: for group 2, 2 on paper is
      // 100 real, and 2 real is 0.04 on paper.
      EXPECT_EQ(o.cmd.PaperToReal(2, c.lgrp), 2 * c.scale);
      EXPECT_EQ(o.cmd.RealToPaper(2, c.lgrp), 2 / c.scale);
      const jw::Point real = o.cmd.PaperToReal(jw::Point{1, -3}, c.lgrp);
      EXPECT_EQ(real.x, c.scale);
      EXPECT_EQ(real.y, -3 * c.scale);
      const jw::Point back = o.cmd.RealToPaper(real, c.lgrp);
      EXPECT_EQ(back.x, 1);
      EXPECT_EQ(back.y, -3);
      // The file's and the answer's coordinates are paper size only with bz.
      const double k = paper ? c.scale : 1;
      // For group 2, a stored 4 means 200 real with bz and stays 4 without it; FromReal must undo
      // exactly that.
      EXPECT_EQ(o.cmd.ToReal(4, c.lgrp), 4 * k);
      EXPECT_EQ(o.cmd.FromReal(4 * k, c.lgrp), 4);
      const jw::Point p = o.cmd.ToReal(jw::Point{1, 2}, c.lgrp);
      EXPECT_EQ(p.x, k);
      EXPECT_EQ(p.y, 2 * k);
      const jw::Point q = o.cmd.FromReal(p, c.lgrp);
      EXPECT_EQ(q.x, 1);
      EXPECT_EQ(q.y, 2);
    }
  }
}

}  // namespace
