// The picture as real renderers draw it: librsvg (rsvg-convert) for the
// cases, headless Chromium for the demo's picture. Pixel positions are
// computed from the input with the documented placing.
#include <cmath>

#include "PreviewSupport.h"
#include "app/Headless.h"

namespace jw::preview::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

class SvgPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram("rsvg-convert") || !HaveProgram("convert"))
      GTEST_SKIP() << "rsvg-convert or ImageMagick's convert is not installed (scripts/deps installs them)";
  }

  // The picture of drawing (and answer) as librsvg draws it.
  Picture Draw(std::string_view drawing, std::string_view answer = {}) {
    const std::string svg = Render(drawing, answer);
    WriteBytes(dir / "p.svg", svg);
    Picture p;
    EXPECT_EQ(Shell("rsvg-convert -o '" + (dir / "p.png").string() + "' '" + (dir / "p.svg").string() + "'"), 0);
    EXPECT_TRUE(p.Read(dir / "p.png", dir / "p.ppm"));
    return p;
  }

  ScratchDir dir;
};

// A caption longer than a narrow picture is wide wraps, or widens the
// picture, and is never cut at its right edge: one vertical line with an
// answer that has findings, and Japanese that takes a full em a character.
TEST_F(SvgPixels, TheCaptionIsNeverCutOnANarrowDrawing) {
  SvgOptions o;
  o.answerFindings = 12;
  o.findingsHint = "jwcx check answer.txt --exchange JWC_TEMP.TXT";
  for (const std::string_view drawing : {"0 0 0 1000\r\n", "file=平面図とても長い名前の図面.drw\r\nbz\r\n0 0 0 1000\r\n"}) {
    const std::string svg = Render(drawing, "0 0 0 500\r\n", o);
    ASSERT_NE(svg.find("12 findings, see jwcx check answer.txt"), std::string::npos) << svg;
    WriteBytes(dir / "p.svg", svg);
    Picture p;
    ASSERT_EQ(Shell("rsvg-convert -o '" + (dir / "p.png").string() + "' '" + (dir / "p.svg").string() + "'"), 0);
    ASSERT_TRUE(p.Read(dir / "p.png", dir / "p.ppm"));
    // Ink where the caption stands, and none in the last columns anywhere.
    int captionInk = 0, edgeInk = 0;
    for (int y = p.height / 2; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (p.At(x, y) == kWhite) continue;
        if (y > p.height - 30) ++captionInk;
        if (x >= p.width - 3) ++edgeInk;
      }
    }
    EXPECT_GT(captionInk, 50) << "no caption drawn";
    EXPECT_EQ(edgeInk, 0) << "the caption runs off the picture (" << p.width << " px wide)";
  }
}

// A frame of colour 3 from (0, 0) to (1000, 500) fixes the extents.
const std::string kFrame = "lc3\r\n0 0 1000 0\r\n1000 0 1000 500\r\n1000 500 0 500\r\n0 500 0 0\r\n";
const Placing kFramePlacing{0, 0, 1000, 500};

TEST_F(SvgPixels, AHorizontalLineOfColour2IsBlackAlongItsPathAndNowhereElse) {
  // Width 20 is 3 px: the middle row is the colour itself, not a blend.
  const Picture p = Draw(kFrame + "lc2\r\nlw20\r\n100 250 900 250\r\n");
  const Placing& m = kFramePlacing;
  for (double x = 120; x <= 880; x += 40) {
    EXPECT_TRUE(ColourNear(p, m.Px(x), m.Py(250), 0x000000)) << "on the line at x " << x;
    EXPECT_EQ(p.At(static_cast<int>(m.Px(x)), static_cast<int>(m.Py(250) - 6)), kWhite) << "above the line";
    EXPECT_EQ(p.At(static_cast<int>(m.Px(x)), static_cast<int>(m.Py(250) + 6)), kWhite) << "below the line";
  }
  EXPECT_EQ(p.At(static_cast<int>(m.Px(50)), static_cast<int>(m.Py(250))), kWhite) << "beyond its end";
}

TEST_F(SvgPixels, AFilledSolidIsFilledWithItsColour) {
  const Picture p = Draw(kFrame + "lc10 16711680\r\nsl 100 100 400 100 400 400 100 400\r\nlc6\r\nsl 600 100 900 100 750 400\r\n");
  const Placing& m = kFramePlacing;
  for (const auto& [x, y] : {std::pair{150.0, 150.0}, {250.0, 250.0}, {380.0, 380.0}})
    EXPECT_EQ(p.At(static_cast<int>(m.Px(x)), static_cast<int>(m.Py(y))), 0x0000FFu) << x << "," << y;
  EXPECT_EQ(p.At(static_cast<int>(m.Px(750)), static_cast<int>(m.Py(200))), 0x0000FFu) << "the triangle, colour 6";
  EXPECT_EQ(p.At(static_cast<int>(m.Px(620)), static_cast<int>(m.Py(380))), kWhite) << "outside the triangle";
  EXPECT_EQ(p.At(static_cast<int>(m.Px(500)), static_cast<int>(m.Py(250))), kWhite) << "between the solids";
}

TEST_F(SvgPixels, AnEmptyLayerDrawsNothing) {
  // Layer 3 is named and has a state but no entity; layer 1 has one line.
  const std::string drawing = kFrame + "ly3 2\r\nlyn 空\r\nly1\r\nlc2\r\nlw20\r\n100 100 900 100\r\n";
  EXPECT_EQ(Render(drawing).find("lg0-ly3"), std::string::npos);
  const Picture p = Draw(drawing);
  int ink = 0;
  for (int y = 60; y < p.height - 60; ++y)
    for (int x = 60; x < p.width - 60; ++x) ink += p.At(x, y) != kWhite;
  const Placing& m = kFramePlacing;
  EXPECT_TRUE(ColourNear(p, m.Px(500), m.Py(100), 0x000000));
  EXPECT_LT(ink, 5 * 740) << "nothing but the one line inside the frame";
}

// The corners of the answer of a 100 x 50 rectangle centred on the origin,
// turned by 30 degrees, computed here from the placing rule.
std::vector<std::pair<double, double>> TurnedCorners(double scale) {
  std::vector<std::pair<double, double>> c;
  const double a = 30 * 3.14159265358979323846 / 180;
  for (const auto& [x, y] : {std::pair{-50.0, -25.0}, {50.0, -25.0}, {50.0, 25.0}, {-50.0, 25.0}})
    c.emplace_back((x * std::cos(a) - y * std::sin(a)) * scale, (x * std::sin(a) + y * std::cos(a)) * scale);
  return c;
}

// Samples along a side; dashed sides are drawn on most of their length.
double Coverage(const Picture& p, const Placing& m, std::pair<double, double> a, std::pair<double, double> b,
                uint32_t colour) {
  int hit = 0, n = 0;
  for (double t = 0.05; t < 0.96; t += 0.05, ++n)
    hit += ColourNear(p, m.Px(a.first + (b.first - a.first) * t), m.Py(a.second + (b.second - a.second) * t), colour);
  return static_cast<double>(hit) / n;
}

TEST_F(SvgPixels, TheAnswersRectangleIsInTheHighlightColourAtItsTurnedCorners) {
  // The dialog's own flow writes the answer: 100 x 50, centre at the origin,
  // axis angle 30; the host frame spans -100..100 by -100..100.
  const std::string host =
      "\xEF\xBB\xBFhk 30\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n-100 -100 100 -100\r\n100 -100 100 100\r\n"
      "100 100 -100 100\r\n-100 100 -100 -100\r\n";
  WriteBytes(dir / "JWC_TEMP.TXT", host);
  const HeadlessOutput io{[](std::u16string_view) {}, [](std::u16string_view) {}};
  ASSERT_EQ(RunHeadless({u"--width", u"100", u"--height", u"50", u"--place", u"中中", u"--exchange",
                         (dir / "JWC_TEMP.TXT").u16string(), u"--settings", (dir / "t638.dat").u16string(),
                         u"--preview", (dir / "p.svg").u16string()},
                        io),
            0);
  ASSERT_EQ(Shell("rsvg-convert -o '" + (dir / "p.png").string() + "' '" + (dir / "p.svg").string() + "'"), 0);
  Picture p;
  ASSERT_TRUE(p.Read(dir / "p.png", dir / "p.ppm"));
  const Placing m{-100, -100, 100, 100};
  const uint32_t orange = SvgOptions{}.answerColour;
  const auto c = TurnedCorners(1);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(ColourNear(p, m.Px(c[i].first), m.Py(c[i].second), orange, 2)) << "corner " << i;
    EXPECT_GT(Coverage(p, m, c[i], c[(i + 1) % 4], orange), 0.9) << "side " << i;
  }
  EXPECT_EQ(p.At(static_cast<int>(m.Px(0)), static_cast<int>(m.Py(0))), kWhite) << "inside the rectangle";
  // Where the rectangle would lie unturned, there is nothing.
  EXPECT_EQ(p.At(static_cast<int>(m.Px(-50)), static_cast<int>(m.Py(-25))), kWhite);
}

TEST_F(SvgPixels, APaperSizeAnswerLiesWhereTheHostPutsIt) {
  // Layer group 1 at 1:20: the answer's 10 paper mm are 200 drawing units.
  const Picture p = Draw("hs 1 20 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n" + kFrame, "bz\r\nlg1\r\nly0\r\nlc2\r\n10 5 40 5\r\n");
  const Placing& m = kFramePlacing;
  const uint32_t orange = SvgOptions{}.answerColour;
  EXPECT_GT(Coverage(p, m, {200, 100}, {800, 100}, orange), 0.9);
  EXPECT_EQ(p.At(static_cast<int>(m.Px(25)), static_cast<int>(m.Py(5))), kWhite) << "not at paper coordinates";
}

// The demo's picture, opened by a real browser.
TEST(SvgBrowser, TheDemosPictureShowsTheAnswerWhereItsCornersAre) {
  const char* candidates[] = {"chromium", "chromium-browser"};
  std::string browser;
  for (const char* c : candidates)
    if (HaveProgram(c)) browser = c;
  if (browser.empty() || !HaveProgram("convert"))
    GTEST_SKIP() << "chromium or ImageMagick's convert is not installed (scripts/deps installs them)";
  ScratchDir dir;
  // A room turned by the axis angle (30 degrees), 100 x 50 centred, as t638
  // --preview draws it.
  WriteBytes(dir / "JWC_TEMP.TXT", ReadBytes(PREVIEW_EXAMPLE));
  const HeadlessOutput io{[](std::u16string_view) {}, [](std::u16string_view) {}};
  ASSERT_EQ(RunHeadless({u"--width", u"100", u"--height", u"50", u"--place", u"中中", u"--exchange",
                         (dir / "JWC_TEMP.TXT").u16string(), u"--settings", (dir / "t638.dat").u16string(),
                         u"--preview", (dir / "demo.svg").u16string()},
                        io),
            0);
  const std::string svg = ReadBytes(dir / "demo.svg");
  const auto w = svg.find(" width=\""), h = svg.find(" height=\"");
  const int width = std::stoi(svg.substr(w + 8)), height = std::stoi(svg.substr(h + 9));
  fs::create_directories(dir / "profile");
  const std::string cmd = browser +
                          " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
                          " --disable-background-networking --disable-component-update --disable-sync"
                          " --hide-scrollbars --force-device-scale-factor=1 --user-data-dir='" +
                          (dir / "profile").string() + "' --screenshot='" + (dir / "shot.png").string() +
                          "' --window-size=" + std::to_string(width) + "," + std::to_string(height) + " 'file://" +
                          (dir / "demo.svg").string() + "' >'" + (dir / "chromium.log").string() + "' 2>&1";
  if (Shell(cmd) != 0 || !fs::exists(dir / "shot.png")) {
    const std::string log = ReadBytes(dir / "chromium.log");
    if (log.find("Running as root without --no-sandbox") != std::string::npos || log.find("cannot open display") != std::string::npos)
      GTEST_SKIP() << "chromium cannot start here: " << log;
    FAIL() << "chromium failed: " << log;
  }
  Picture p;
  ASSERT_TRUE(p.Read(dir / "shot.png", dir / "shot.ppm"));
  // The host file: walls from (0, 0) to (3600, 2700), a circle of 450 around
  // (1800, 1350) with its text, all in layer group 2 (1:50); the rectangle's
  // turned corners reach below and left of the origin.
  const auto c = TurnedCorners(1);
  double minX = 0, minY = 0;
  for (const auto& [x, y] : c) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
  }
  const Placing m{minX, minY, 3600, 2700};
  const uint32_t orange = SvgOptions{}.answerColour;
  // The answer's line type is dashed (lt2): most of each side is drawn.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_GT(Coverage(p, m, c[i], c[(i + 1) % 4], orange), 0.4) << "side " << i;
  EXPECT_TRUE(ColourNear(p, m.Px(c[0].first), m.Py(c[0].second), orange, 2)) << "the first corner starts a dash";
  // The walls (colour 3, dashed) and the circle.
  EXPECT_GT(Coverage(p, m, {400, 0}, {3200, 0}, 0x00C000), 0.4);
  EXPECT_GT(Coverage(p, m, {1800 - 450 * std::cos(0.3), 1350 + 450 * std::sin(0.3)}, {1800 - 450, 1350}, 0x00C000) +
                Coverage(p, m, {1800 + 450, 1350}, {1800 + 450 * std::cos(0.2), 1350 - 450 * std::sin(0.2)}, 0x00C000),
            0.3);
  EXPECT_EQ(p.At(static_cast<int>(m.Px(900)), static_cast<int>(m.Py(2000))), kWhite) << "inside the room";
}

}  // namespace
}  // namespace jw::preview::test
