// t638 --preview: the picture after OK, and only then.
#include "PreviewSupport.h"
#include "app/Headless.h"

namespace jw::preview::test {
namespace {

// Runs the headless program in a scratch directory and checks its exit status, its error text and
// the files it leaves. A run reads the host's drawing from the exchange file and writes its answer
// over it, so each test lays down kHost first and compares with the constant afterwards. Status 0
// stands for OK or cancel, 1 for a refused size, 2 for a bad command line and 3 for a picture that
// could not be written.
struct Outcome {
  int status;
  std::string err;
};

Outcome Start(const ScratchDir& dir, std::vector<std::u16string> args) {
  std::string err;
  const HeadlessOutput io{[](std::u16string_view) {}, [&err](std::u16string_view s) { err += Utf16ToUtf8(s); }};
  for (const char16_t* a : {u"--exchange", u"JWC_TEMP.TXT", u"--settings", u"t638.dat"}) args.emplace_back(a);
  // Counted from the end, the exchange path is third and the settings path last, however many
  // arguments the test passed.
  args[args.size() - 3] = (dir / "JWC_TEMP.TXT").u16string();
  args[args.size() - 1] = (dir / "t638.dat").u16string();
  const int status = RunHeadless(args, io);
  return {status, err};
}

const std::string kHost = "\xEF\xBB\xBFlg0\r\nly0\r\nlc2\r\nlt1\r\n0 0 500 0\r\n";

TEST(HeadlessPreview, OkWritesTheHostsDrawingWithTheAnswerOnTop) {
  ScratchDir dir;
  WriteBytes(dir / "JWC_TEMP.TXT", kHost);
  const Outcome r = Start(dir, {u"--width", u"100", u"--height", u"50", u"--preview", (dir / "p.svg").u16string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = ReadBytes(dir / "p.svg");
  // The host's line in the drawing, the four sides in the answer.
  EXPECT_NE(svg.find("<path stroke=\"#000000\""), std::string::npos) << svg;
  EXPECT_NE(svg.find(">answer: 4 entities</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg, Render(kHost, ReadBytes(dir / "JWC_TEMP.TXT"))) << "the same picture as jwcx svg";
}

TEST(HeadlessPreview, CancelAndARefusedSizeWriteNoPicture) {
  ScratchDir dir;
  WriteBytes(dir / "JWC_TEMP.TXT", kHost);
  EXPECT_EQ(Start(dir, {u"--cancel", u"--preview", (dir / "p.svg").u16string()}).status, 0);
  EXPECT_EQ(Start(dir, {u"--width", u"0", u"--preview", (dir / "p.svg").u16string()}).status, 1);
  EXPECT_FALSE(fs::exists(dir / "p.svg"));
}

TEST(HeadlessPreview, APictureThatCannotBeWrittenIsStatus3AfterTheAnswer) {
  ScratchDir dir;
  WriteBytes(dir / "JWC_TEMP.TXT", kHost);
  // The folder "no" is never created, so the picture cannot be opened.
  const Outcome r = Start(dir, {u"--width", u"100", u"--height", u"50", u"--preview", (dir / "no" / "p.svg").u16string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("cannot write the preview"), std::string::npos) << r.err;
  EXPECT_NE(ReadBytes(dir / "JWC_TEMP.TXT"), kHost) << "the answer is written";
  EXPECT_EQ(Start(dir, {u"--preview"}).status, 2) << "--preview needs a path";
}

}  // namespace
}  // namespace jw::preview::test
