// The picture as text: structure, styles, escaping, numbers, captions,
// sinks and hostile values.
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "PreviewSupport.h"

namespace jw::preview::test {
namespace {

// Renders small drawings to SVG text and looks for exact pieces of it, so the expected strings
// hold worked-out coordinates. Most follow from one placing: at the default size the longer side
// of the extents fills 920 px between margins of 40, and y is flipped because SVG counts
// downwards. Drawings go in as exchange text, or are loaded and then altered in the store where
// the text could not carry the value. The last tests watch how the output reaches its sink.
std::size_t Count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST(SvgText, LayersAreGroupsNamedAfterGroupAndLayerWithTheHostsNamesAsTitles) {
  const std::string svg = Render(
      "lg2 2\r\nlgn 一階\r\nly5 1\r\nlyn 壁 と 柱\r\nly7\r\nlyn 空\r\n"  // layer 7 is named but empty
      "lgA\r\nlyF\r\n0 0 10 10\r\n"
      "lg2\r\nly5\r\n0 0 5 0\r\n");
  EXPECT_NE(svg.find("<g id=\"lg2\" inkscape:groupmode=\"layer\" inkscape:label=\"lg2 一階\" data-state=\"2\">\n"
                     "<title>一階</title>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<g id=\"lg2-ly5\" inkscape:groupmode=\"layer\" inkscape:label=\"ly5 壁 と 柱\" data-state=\"1\">\n"
                     "<title>壁 と 柱</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("<g id=\"lgA-lyF\""), std::string::npos);
  EXPECT_EQ(svg.find("lg2-ly7"), std::string::npos) << "an empty layer has no group";
  // Layer order: group 2 before group A, whatever the file order.
  EXPECT_LT(svg.find("id=\"lg2-ly5\""), svg.find("id=\"lgA-lyF\""));
}

// The second line is black too, as lc2 is still in force on layer 1. The four positions in
// ascending order show that both lines of layer 0 stand in one group, closed before layer 1
// begins.
TEST(SvgText, EntitiesOfOneLayerKeepTheirFileOrderAcrossOtherLayers) {
  const std::string svg = Render("lc2\r\n0 0 1 0\r\nly1\r\n0 0 0 1\r\nly0\r\nlc3\r\n0 0 2 2\r\n");
  const auto layer0 = svg.find("id=\"lg0-ly0\""), layer1 = svg.find("id=\"lg0-ly1\"");
  const auto black = svg.find("stroke=\"#000000\""), green = svg.find("stroke=\"#00c000\"");
  ASSERT_NE(layer1, std::string::npos);
  EXPECT_LT(layer0, black);
  EXPECT_LT(black, green);
  EXPECT_LT(green, layer1);
}

// The expected text is matched as a substring, so a case checks just the attributes it spells out.
// The first case runs on to the path data and so also shows that a solid line has no dash
// attribute after its width.
struct StyleCase {
  const char* records;  // before one line entity
  const char* expected;
};

class SvgStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(SvgStyles, AttributesBecomeStrokeAttributes) {
  const std::string svg = Render(std::string(GetParam().records) + "0 0 100 0\r\n0 10 100 10\r\n");
  EXPECT_NE(svg.find(GetParam().expected), std::string::npos) << svg;
}

// In the fallback palette 10 gives entry 2, 121 gives 1 and -1 has to give 7, where C++'s % alone
// would yield -1. The last case shows the cap on stroke width: 30000 comes out as 16.
INSTANTIATE_TEST_SUITE_P(
    Codes, SvgStyles,
    ::testing::Values(StyleCase{"lc2\r\n", "stroke=\"#000000\" stroke-width=\"1\" d=\"M"},
                      StyleCase{"lc1\r\n", "stroke=\"#00c0c0\""}, StyleCase{"lc116\r\n", "stroke=\"#808080\""},
                      StyleCase{"lc102\r\n", "stroke=\"#ff0000\""},
                      // Codes ColToRGB does not know: the fallback palette, code mod 8.
                      StyleCase{"lc10\r\n", "stroke=\"#008000\""}, StyleCase{"lc0\r\n", "stroke=\"#808080\""},
                      StyleCase{"lc-1\r\n", "stroke=\"#c00000\""}, StyleCase{"lc121\r\n", "stroke=\"#a05000\""},
                      StyleCase{"lt2\r\n", "stroke-dasharray=\"6 3\""},
                      StyleCase{"lt9\r\n", "stroke-dasharray=\"18 4\""},
                      StyleCase{"lt12\r\n", "stroke-dasharray=\"12 6\""},
                      StyleCase{"lw20\r\n", "stroke-width=\"3\""}, StyleCase{"lw30000\r\n", "stroke-width=\"16\""}));

// The extents are 100 x 50, so the scale is 9.2 and the picture 540 high: (100, 50) lands on (960,
// 40). The second line starts where the first ended and adds only an L; the third starts elsewhere
// and needs an M. The lc2 line opens the second path.
TEST(SvgText, ConsecutiveLinesOfOneStyleShareAPathAndJoinedLinesContinueIt) {
  const std::string svg = Render("pl\r\n0 0 100 0\r\n100 0 100 50\r\n#\r\n0 50 10 50\r\nlc2\r\n0 0 1 1\r\n");
  EXPECT_EQ(Count(svg, "<path "), 2u) << svg;
  EXPECT_NE(svg.find("d=\"M40 500L960 500L960 40M40 40L132 40\""), std::string::npos) << svg;
}

// Here lc10 is followed by a number and takes its colour from it; a bare lc10, as in the style
// cases, falls back to the palette.
TEST(SvgText, SolidsFillWithTheirColourAndColour10WithTheirOwnRgb) {
  const std::string svg = Render("lc3\r\nsl 0 0 10 0 10 10 0 10\r\nlc10 255\r\nsl 0 0 10 0 5 5\r\n");
  EXPECT_NE(svg.find("<path fill=\"#00c000\" d=\"M40 960L960 960L960 40L40 40Z\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<path fill=\"#ff0000\""), std::string::npos) << "255 is red + 256 green + 65536 blue: red";
}

// The direction (0, 1) is 90 degrees counter-clockwise, written as -90 because SVG turns clockwise
// for positive angles. The font name needs two escapings, backslashes for its quote and backslash
// inside the CSS string and entities for XML, while the text needs only the latter. The text's own
// quotes do not end it.
TEST(SvgText, TextsAreTextElementsWithFontSizeFromTheStyleAndAngleFromTheDirection) {
  // Style 1 is 4 mm high; layer group 0 is drawn at 1:10, so 40 drawing units.
  const std::string svg =
      Render("hs 10 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nhch 4 1 1 1 1 1 1 1 1 1\r\nhcw 1 1 1 1 1 1 1 1 1 1\r\n"
             "hcc 2 1 1 1 1 1 1 1 1 1\r\n0 0 1000 0\r\n0 0 0 1000\r\n"
             "cn\"$<Ｍ's \\ font>\r\ncn1\r\nch 500 500 0 1 \"縦 <a> & \"b\"\r\n");
  // 1000 drawing units over 920 px: 40 units are 36.8 px; turned by 90 degrees.
  EXPECT_NE(svg.find("<text x=\"500\" y=\"500\" font-size=\"36.8\" fill=\"#000000\" "
                     "font-family=\"'Ｍ\\'s \\\\ font',sans-serif\" transform=\"rotate(-90 500 500)\">"
                     "縦 &lt;a&gt; &amp; &quot;b&quot;</text>"),
            std::string::npos)
      << svg;
}

TEST(SvgText, CharactersXmlForbidsBecomeReplacementCharacters) {
  auto g = Load("0 0 10 10\r\n");
  g->A_Text(0, 0, 0, 1, 0, std::u16string(u"a\u0001b\uFFFEc") + char16_t(0xD800) + u"d\U0001F600");
  const std::string svg = Render(*g);
  // The literals are split after each \xBD because b, c and d are hex digits and would be read as
  // part of the escape.
  EXPECT_NE(svg.find(">a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xF0\x9F\x98\x80</text>"), std::string::npos)
      << svg;
}

// The runs of digits, points and minus signs in s, in order.
std::vector<std::string> NumberRuns(std::string_view s) {
  std::vector<std::string> runs;
  // A minus sign counts anywhere in a run, so "lg0-ly0" yields "0-" and "0". Callers must not take
  // a run for a parsed number.
  const auto inRun = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; };
  // The loop head does not advance i: the branch for other characters and the inner while do.
  for (std::size_t i = 0; i < s.size();) {
    if (!inRun(s[i])) {
      ++i;
      continue;
    }
    const std::size_t b = i;
    while (i < s.size() && inRun(s[i])) ++i;
    runs.emplace_back(s.substr(b, i - b));
  }
  return runs;
}

TEST(SvgText, NumbersKeepAHundredThousandthOfThePicture) {
  const std::string drawing = "0 0 3 1\r\n0 0 1 3\r\n0 0 0.1234567 0.7654321\r\n";
  for (const auto& [size, decimals] : {std::pair{1000, 2}, {100, 3}, {20000, 1}}) {
    SvgOptions o;
    o.size = size;
    const std::string svg = Render(drawing, {}, o);
    // The leading space keeps the search from stopping at an id attribute, which also ends in d.
    const auto d = svg.find(" d=\"");
    const std::string path = svg.substr(d + 4, svg.find('"', d + 4) - d - 4);
    int most = 0;
    for (const std::string& n : NumberRuns(path)) {
      const auto dot = n.find('.');
      if (dot != std::string::npos) {
        most = std::max(most, static_cast<int>(n.size() - dot - 1));
        EXPECT_NE(n.back(), '0') << "no trailing zeros: " << n;
      }
    }
    EXPECT_EQ(most, decimals) << "size " << size << ": " << path;
    EXPECT_NE(svg.find(" width=\"" + std::to_string(size) + "\" height=\"" + std::to_string(size) + "\""),
              std::string::npos)
        << svg.substr(0, 300);
  }
}

TEST(SvgText, TheSameInputGivesTheSameBytes) {
  const std::string drawing = Fixture("all_kinds.txt");
  const std::string answer = "lc5\r\n0 0 10 10\r\n";
  EXPECT_EQ(Render(drawing, answer), Render(drawing, answer));
}

TEST(SvgText, EveryKindIsDrawn) {
  SvgSummary summary;
  auto d = Load(Fixture("all_kinds.txt"));
  // Without an answer there is no caption, which would be one more text element in the count
  // below.
  const std::string svg = Render(*d, nullptr, {}, &summary);
  EXPECT_EQ(summary.drawn, d->EntN);
  EXPECT_EQ(summary.leftOut, 0);
  // Text elements: one text and one dimension.
  EXPECT_EQ(Count(svg, "<text "), 2u) << svg;
  // The block's box carries its name.
  EXPECT_NE(svg.find("<title>door 1</title>"), std::string::npos);
  // Arcs and round solids are elliptical arcs.
  EXPECT_NE(svg.find("A"), std::string::npos);
}

// The whole ellipse is written as two half arcs, since an SVG arc whose end equals its start draws
// nothing. The tilt changes sign with the flipped y axis.
TEST(SvgText, AnArcRunsCounterClockwiseFromStartToEndWithItsFlatnessAndTilt) {
  // Quarter of a circle of radius 500 from 0 to 90 degrees, and a whole
  // ellipse half as high, turned by 90 degrees, around (0, 0).
  const std::string svg = Render("ci 0 0 500 0 90 1 0\r\nci 0 0 500 0 360 0.5 90\r\n");
  // Extents: x -250..500, y -500..500: 1000 high, k = 0.92.
  // (500, 0) -> (730, 500); (0, 500) -> (270, 40); counter-clockwise is sweep flag 0.
  EXPECT_NE(svg.find("M730 500A460 460 0 0 0 270 40"), std::string::npos) << svg;
  // The ellipse: radii 460 and 230, turned by -90 in the picture, start at (0, 500).
  EXPECT_NE(svg.find("M270 40A460 230 -90 0 0 270 960A460 230 -90 0 0 270 40"), std::string::npos) << svg;
}

// Sector and segment share a colour and so a path. The ring's inner ellipse has radius 50 x 4.6 =
// 230 and sweep flag 1 against the outer one's 0: under SVG's default nonzero fill rule the
// opposite directions cancel and leave the hole.
TEST(SvgText, RoundSolidsAreSectorsSegmentsThickArcsAndRings) {
  const std::string svg = Render(
      "lc3\r\nsc 0 0 100 1 0 0 90 0\r\n"   // sector: centre, arc
      "sc 0 0 100 1 0 0 90 100\r\n"        // segment: arc, chord
      "lw30\r\nse 0 0 100 1 0 0 90 0\r\n"  // a thick arc
      "so 0 0 100 1 0 0 360 50\r\n");      // a whole ring
  // x -100..100, y -100..100: k = 4.6; centre at (500, 500).
  EXPECT_NE(svg.find("<path fill=\"#00c000\" d=\"M500 500L960 500A460 460 0 0 0 500 40ZM960 500A460 460 0 0 0 500 40Z"),
            std::string::npos)
      << svg;
  // The thick arc is stroked, not filled, so it cannot join the fill path before it.
  EXPECT_NE(svg.find("<path stroke=\"#00c000\" stroke-width=\"4\" d=\"M960 500A460 460 0 0 0 500 40\"/>"),
            std::string::npos);
  // The ring: the outer ellipse one way, the inner one back the other.
  EXPECT_NE(svg.find("M960 500A460 460 0 0 0 40 500A460 460 0 0 0 960 500ZM730 500A230 230 0 0 1 270 500A230 230 "
                     "0 0 1 730 500Z"),
            std::string::npos);
}

// The answer's lc3 gives way to the highlight colour, but its lt2 keeps its dashes. Its line is 2
// wide where the drawing's plain line is 1. The searches start at the answer group, so nothing in
// the drawing can satisfy them.
TEST(SvgText, AnAnswerIsDrawnOnTopInTheHighlightColourWithACaption) {
  SvgOptions o;
  o.answerColour = 0x123456;
  const std::string svg = Render("lc2\r\n0 0 100 100\r\n", "lc3\r\nlt2\r\n0 0 100 0\r\nsl 0 0 1 0 1 1\r\n", o);
  const auto answer = svg.find("<g id=\"answer\"");
  ASSERT_NE(answer, std::string::npos);
  EXPECT_GT(answer, svg.find("<g id=\"drawing\""));
  EXPECT_NE(svg.find("<path stroke=\"#123456\" stroke-width=\"2\" stroke-dasharray=\"6 3\"", answer), std::string::npos);
  EXPECT_NE(svg.find("<path fill=\"#123456\"", answer), std::string::npos);
  EXPECT_NE(svg.find(">answer: 2 entities</text>"), std::string::npos);
}

// The answer group is still written, only without paths, so the search from its start covers all
// that follows.
TEST(SvgText, AnAnswerOfOnlyHqDrawsNothingAndSaysNoChange) {
  const std::string svg = Render("0 0 100 100\r\n", "hq\r\n");
  const auto answer = svg.find("<g id=\"answer\"");
  ASSERT_NE(answer, std::string::npos);
  EXPECT_EQ(svg.find("<path", answer), std::string::npos);
  EXPECT_NE(svg.find(">answer: no change</text>"), std::string::npos);
  EXPECT_EQ(Render("0 0 100 100\r\n").find("caption"), std::string::npos) << "no answer, no caption";
}

// The scale is 920 / 5000 = 0.184, so the line would end at x = 58.4 if its 100 were taken as
// drawing units.
TEST(SvgText, APaperSizeAnswerIsPlacedAtItsLayerGroupsScaleAndSaysSo) {
  const std::string host = "hs 1 1 50 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg2\r\n0 0 5000 5000\r\n";
  const std::string svg = Render(host, "bz\r\nlg2\r\nly0\r\n0 0 100 0\r\n");
  // 100 paper mm at 1:50 are 5000: the answer's line spans the picture.
  EXPECT_NE(svg.find("d=\"M40 960L960 960\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("answer: 1 entity in paper size (bz), placed at 1:50"), std::string::npos);
}

// The line lies inside the sheet and adds nothing to the extents. The scale is 920 / 840, which
// makes the 594 side 650.57 px.
TEST(SvgText, ThePaperFrameIsTheSheetAtTheCurrentGroupsScaleAroundTheOrigin) {
  SvgOptions o;
  o.paper = true;
  const std::string svg = Render("hzs 420 297\r\nhs 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg0\r\n0 0 10 10\r\n", {}, o);
  // 840 x 594 around (0, 0): it sets the extents.
  EXPECT_NE(svg.find("<rect id=\"paper\" x=\"40\" y=\"40\" width=\"920\" height=\"650.57\""), std::string::npos) << svg;
}

TEST(SvgText, ValuesThatCannotBePlacedAreLeftOutAndCounted) {
  // Values a program put into the store: the reader reads none of them.
  SvgSummary summary;
  auto d = Load("0 0 10 10\r\n0 0 1 5\r\nci 0 0 1\r\n0 0 2 2\r\n");
  // Lines and circles are indexed apart: EntLine[1] is the second record, EntCirc[0] the third and
  // EntLine[2] the fourth. Only the first line stays whole, and the count is reported even without
  // an answer.
  d->EntLine[1].x2 = std::numeric_limits<double>::infinity();
  d->EntCirc[0].cr = std::numeric_limits<double>::quiet_NaN();
  d->EntLine[2].y1 = std::numeric_limits<double>::quiet_NaN();
  const std::string svg = Render(*d, nullptr, {}, &summary);
  EXPECT_EQ(summary.drawn, 1);
  EXPECT_EQ(summary.leftOut, 3);
  EXPECT_NE(svg.find("3 entities left out (values out of range)"), std::string::npos);
  // This searches the whole picture, markup included: an attribute such as dominant-baseline would
  // trip the check for nan.
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
}

struct HostileCase {
  const char* name;
  const char* drawing;
  const char* path;  // expected path data, or "" for none
};

class SvgHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SvgHostile, GivesAPictureWithinItsBox) {
  const std::string svg = Render(GetParam().drawing);
  // The closing tag and its newline are 7 characters, so nothing may follow them.
  EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
  if (*GetParam().path) {
    EXPECT_NE(svg.find(GetParam().path), std::string::npos) << svg;
  }
  // Every number of the picture is small: nothing overflows a renderer.
  for (const std::string& n : NumberRuns(svg)) {
    // The longest unbroken row of digits is measured, so the parts before and after a point count
    // separately: 498.5 gives 3. Six must pass, because a colour such as #000000 is a run too.
    std::size_t digits = 0, run = 0;
    for (const char c : n) digits = std::max(digits, run = c >= '0' && c <= '9' ? run + 1 : 0);
    EXPECT_LT(digits, 7u) << n;
  }
}

// Extents of no size are centred at (500, 500). For the largest doubles the width itself overflows
// to infinity if simply subtracted, yet the ends have to land on 40 and 960. The parameter names
// become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Values, SvgHostile,
    ::testing::Values(
        HostileCase{"empty", "", ""}, HostileCase{"one_point", "pt 5 5\r\n", "M498.5 500a1.5 1.5"},
        HostileCase{"zero_length_line", "7 7 7 7\r\n", "d=\"M500 500L500 500\""},
        HostileCase{"largest_doubles", "-1.7976931348623157e308 0 1.7976931348623157e308 0\r\n", "d=\"M40 40L960 40\""},
        HostileCase{"far_from_origin", "1e300 1e300 1.000000000000001e300 1e300\r\n", "L960 40\""},
        HostileCase{"tiny", "0 0 1e-300 1e-300\r\n", "d=\"M40 960L960 40\""},
        HostileCase{"huge_text", "hch 1e300 1 1 1 1 1 1 1 1 1\r\nch 0 0 1 0 \"x\r\n", "<text "}),
    [](const auto& param) { return std::string(param.param.name); });

// The next test shows that this same drawing takes more than five pieces, so a single call means
// that rendering ended at the first refusal.
TEST(SvgText, ASinkThatFailsStopsTheRendering) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "0 0 " + std::to_string(i) + " 1\r\n";
  auto d = Load(big);
  FailingSink sink;
  EXPECT_EQ(RenderSvg(*d, nullptr, {}, sink), SvgStatus::SinkFailed);
  EXPECT_EQ(sink.calls, 1);
}

TEST(SvgText, ThePictureComesInPiecesNotWhole) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "0 0 " + std::to_string(i) + " 1\r\n";
  auto d = Load(big);
  StringSink sink;
  ASSERT_EQ(RenderSvg(*d, nullptr, {}, sink), SvgStatus::Ok);
  EXPECT_GT(sink.pieces, 5);
}

}  // namespace
}  // namespace jw::preview::test
