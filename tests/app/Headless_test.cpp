// The headless front end: the command line, the files it touches, the exit
// status and what it prints.
#include "AppTestSupport.h"
#include "app/Headless.h"

namespace jw::test {
namespace {

// Calls RunHeadless in process with a list of arguments, collects what it prints and checks the
// exit status and the bytes of the exchange and settings files. Start appends the scratch folder's
// two paths to the arguments, while StartRaw passes them unchanged for tests that need other paths
// or none. The tests expect status 0 for a finished run, a cancel or the help, 1 for a refused
// size or an answer that cannot be written, and 2 for wrong arguments. The tests at the end check
// which arguments count as options, without a run.
struct Outcome {
  // A value that no test expects, so a result that was never filled in cannot pass.
  int status = -1;
  std::string out, err;
};

class HeadlessTest : public ::testing::Test {
 protected:
  fs::path Exchange() const { return dir / "JWC_TEMP.TXT"; }
  fs::path Settings() const { return dir / "t638.dat"; }

  // Runs with the test's exchange and settings files appended.
  Outcome Start(std::vector<std::u16string> args) {
    // Appended last, so a case that gives its own --exchange names it twice; WrongArgsTest uses
    // this.
    args.push_back(u"--exchange");
    args.push_back(Exchange().u16string());
    args.push_back(u"--settings");
    args.push_back(Settings().u16string());
    return StartRaw(args);
  }

  Outcome StartRaw(const std::vector<std::u16string>& args) {
    Outcome r;
    // The callbacks append, so output may arrive in several pieces; they hold r by reference,
    // which lives until the run has returned.
    HeadlessOutput io{[&](std::u16string_view s) { r.out += U8(s); }, [&](std::u16string_view s) { r.err += U8(s); }};
    r.status = RunHeadless(args, io);
    return r;
  }

  std::vector<std::string> SettingsLines() const { return CrLfLines(ReadBytes(Settings())); }

  ScratchDir dir;
};

// 100 by 50 centred on the origin: the corners lie at plus and minus 50 and 25.
const std::string kTypicalAnswer =
    "lg0\r\nly0\r\nlc1\r\nlt1\r\n-50 -25 50 -25\r\n50 -25 50 25\r\n50 25 -50 25\r\n-50 25 -50 -25\r\n";

TEST_F(HeadlessTest, OkWritesTheAnswerAndSavesTheSettings) {
  WriteBytes(Exchange(), Fixture("host_typical.txt"));
  // Neither --ok nor --cancel is given: the run then ends as if OK had been pressed. The place 中中
  // is saved below as its position, 4.
  const Outcome r = Start({u"--width", u"100", u"--height", u"50", u"--place", u"中中"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(Exchange()), kTypicalAnswer);
  const auto settings = SettingsLines();
  // Seven lines mean no registered items: the seventh is their count, and one line per item would
  // follow it.
  ASSERT_EQ(settings.size(), 7u);
  EXPECT_EQ(settings[2], "100");
  EXPECT_EQ(settings[3], "50");
  EXPECT_EQ(settings[4], "4");
}

struct SpellingCase {
  std::vector<std::u16string> args;
};

class SpellingTest : public HeadlessTest, public ::testing::WithParamInterface<SpellingCase> {};

// Different ways to say the same inputs give the same answer.
TEST_P(SpellingTest, SameAnswer) {
  WriteBytes(Exchange(), Fixture("host_typical.txt"));
  const Outcome r = Start(GetParam().args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(Exchange()), kTypicalAnswer);
}

// Covers a value after a blank or after "=", a place by name or by position, --ok given or left
// out, and --ok ahead of the inputs it confirms.
INSTANTIATE_TEST_SUITE_P(
    Forms, SpellingTest,
    ::testing::Values(SpellingCase{{u"--width", u"100", u"--height", u"50", u"--place", u"4", u"--ok"}},
                      SpellingCase{{u"--width=100", u"--height=50", u"--place=中中", u"--unit=real"}},
                      SpellingCase{{u"--ok", u"--unit", u"0", u"--width", u"100", u"--height", u"50", u"--place", u"4"}},
                      // Later typing replaces earlier typing.
                      SpellingCase{{u"--width", u"7", u"--height", u"50", u"--width", u"100", u"--place", u"4"}}));

TEST_F(HeadlessTest, RefusedSizeLeavesTheExchangeFileAndSavesTheSettings) {
  const std::string host = Fixture("host_typical.txt");
  WriteBytes(Exchange(), host);
  // An empty width is a valid argument, so it reaches the dialog's own check. That gives status 1
  // and saves the settings, unlike a usage error, which gives 2 and writes nothing.
  const Outcome r = Start({u"--width", u"", u"--height", u"50"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "t638: " + U8(kWidthMessage) + "\n");
  EXPECT_EQ(ReadBytes(Exchange()), host);
  const auto settings = SettingsLines();
  ASSERT_EQ(settings.size(), 7u);
  EXPECT_EQ(settings[2], "");
  EXPECT_EQ(settings[3], "50");
}

TEST_F(HeadlessTest, CancelLeavesTheExchangeFileAndSavesTheSettings) {
  const std::string host = Fixture("host_typical.txt");
  WriteBytes(Exchange(), host);
  const Outcome r = Start({u"--width", u"100", u"--height", u"50", u"--cancel"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(Exchange()), host);
  EXPECT_EQ(SettingsLines().at(2), "100");
}

TEST_F(HeadlessTest, AnAnswerThatCannotBeWrittenFails) {
  // StartRaw, because Start would add a second --exchange and the run would stop as a usage error.
  const Outcome r = StartRaw({u"--width", u"1", u"--height", u"1", u"--exchange",
                          (dir / "missing" / "JWC_TEMP.TXT").u16string(), u"--settings", Settings().u16string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write the answer"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(Settings()));
}

// Reading the answer back to check it once threw out of FormClose here.
TEST_F(HeadlessTest, AFolderWhereTheExchangeFileShouldBeFailsAndStays) {
  fs::create_directory(Exchange());
  const Outcome r = Start({u"--width", u"1", u"--height", u"1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write the answer"), std::string::npos) << r.err;
  // The failed write must not remove or replace what stands at the path.
  EXPECT_TRUE(fs::is_directory(Exchange()));
  EXPECT_TRUE(fs::exists(Settings()));
}

TEST_F(HeadlessTest, RegisterPickAndDeleteAcrossRuns) {
  // The options act in the order given: each --register stores the inputs typed so far, and the
  // later ones then overwrite them.
  Outcome r = Start({u"--width", u"12.5", u"--height", u"0.25", u"--unit", u"paper", u"--place", u"右上", u"--register",
                 u"--width", u"007", u"--height", u"1e2", u"--unit", u"real", u"--place", u"2", u"--register",
                 u"--cancel"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The item holds the numbers, "7,100", while the size lines keep the typed "007" and "1e2".
  // Place 2 is 左下 and unit 0 is real; the "2" after them counts the items.
  EXPECT_EQ(SettingsLines(), (std::vector<std::string>{"50", "50", "007", "1e2", "2", "0", "2", "12.5,0.25|図|右上",
                                                       "7,100|実|左下"}));

  // No sizes are typed: they, the unit and the place come from item 0, which the first run saved.
  // Paper units add the "bz" line, and 右上 puts the upper right corner at the origin, so x runs
  // from -12.5 to 0.
  r = Start({u"--select", u"0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(Exchange()),
            "bz\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n-12.5 -0.25 0 -0.25\r\n0 -0.25 0 0\r\n0 0 -12.5 0\r\n-12.5 0 -12.5 -0.25\r\n");

  r = Start({u"--delete", u"0", u"--cancel"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The sizes, place 6 and unit 1 are those the second run selected; deleting the item leaves them
  // alone and only shortens the list.
  EXPECT_EQ(SettingsLines(), (std::vector<std::string>{"50", "50", "12.5", "0.25", "6", "1", "1", "7,100|実|左下"}));
}

TEST_F(HeadlessTest, HelpExplainsWithExamplesAndTouchesNothing) {
  const Outcome r = Start({u"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("usage: t638"), std::string::npos);
  EXPECT_NE(r.out.find("Examples:"), std::string::npos);
  EXPECT_NE(r.out.find("--delete N"), std::string::npos);
  // A copied example must not write a settings file beside the binary.
  const std::string examples = r.out.substr(r.out.find("Examples:"));
  size_t count = 0;
  for (size_t at = examples.find("\n  t638 "); at != std::string::npos; at = examples.find("\n  t638 ", at + 1)) {
    // Takes the line without its leading newline. For a last line with no newline, find returns
    // npos and the length stays huge, so substr takes the rest.
    const std::string line = examples.substr(at + 1, examples.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find("--settings "), std::string::npos) << line;
    ++count;
  }
  // Without this, a help text whose examples no longer match the searched prefix would pass
  // unchecked.
  EXPECT_GT(count, 0u);
  EXPECT_FALSE(fs::exists(Settings()));
  EXPECT_FALSE(fs::exists(Exchange()));
}

struct WrongCase {
  std::vector<std::u16string> args;
  const char* says;  // part of the message
};

class WrongArgsTest : public HeadlessTest, public ::testing::WithParamInterface<WrongCase> {};

// The settings literal is split after the byte order mark because a hexadecimal escape would
// otherwise take in the digits of "50".
TEST_P(WrongArgsTest, OneMessageWithTheUsageAndNothingWritten) {
  const std::string host = Fixture("host_typical.txt");
  WriteBytes(Exchange(), host);
  // A list of one item, so that positions can be out of range.
  const std::string settings = "\xEF\xBB\xBF" "50\r\n50\r\n1\r\n1\r\n2\r\n0\r\n1\r\n1,1|実|左下\r\n";
  WriteBytes(Settings(), settings);

  const Outcome r = Start(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("t638: ")) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("usage: t638"), std::string::npos);
  EXPECT_EQ(ReadBytes(Exchange()), host);
  EXPECT_EQ(ReadBytes(Settings()), settings);
}

// The last case deletes the only item and then fails on the second delete; the settings must still
// hold the item, so nothing may be saved before every option has succeeded.
INSTANTIATE_TEST_SUITE_P(
    Args, WrongArgsTest,
    ::testing::Values(WrongCase{{u"--bogus"}, "--bogus"}, WrongCase{{u"width", u"5"}, "\"width\""},
                      WrongCase{{u"--width", u"123456789"}, "longer than 8"},
                      WrongCase{{u"--height", u"1\n2"}, "one line"},
                      WrongCase{{u"--unit", u"mm"}, "--unit"}, WrongCase{{u"--place", u"9"}, "--place"},
                      WrongCase{{u"--place", u"中"}, "--place"}, WrongCase{{u"--select", u"-1"}, "--select"},
                      WrongCase{{u"--select", u"x"}, "--select"}, WrongCase{{u"--delete", u""}, "--delete"},
                      WrongCase{{u"--select", u"99999999999"}, "--select"},
                      WrongCase{{u"--ok", u"--cancel"}, "once"}, WrongCase{{u"--register=1"}, "no value"},
                      WrongCase{{u"--exchange", u"a.txt"}, "twice"},
                      // Positions beyond the list are known only once it is read.
                      WrongCase{{u"--select", u"1"}, "no item 1"},
                      WrongCase{{u"--delete", u"0", u"--delete", u"0"}, "no item 0"}));

TEST_F(HeadlessTest, NoOptionsIsAUsageError) {
  // StartRaw, since Start would add two options and the list would not be empty.
  const Outcome r = StartRaw({});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("usage: t638"), std::string::npos);
}

TEST_F(HeadlessTest, AMissingValueIsAUsageError) {
  // With Start, --width would not be the last argument and another would follow it.
  const Outcome r = StartRaw({u"--width"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--width needs a value"), std::string::npos) << r.err;
}

// On Windows only a first argument that is one of these options runs the
// flow without a window; anything else opens the dialog.
TEST(HeadlessOptionTest, EveryOptionOfTheHelpIsRecognised) {
  const std::u16string help = HeadlessHelp();
  std::vector<std::u16string> names;
  // Collects each "--" followed by lowercase letters, so "--delete N" gives "--delete"; dashes
  // with no letter after them are skipped.
  for (size_t at = help.find(u"--"); at != std::u16string::npos; at = help.find(u"--", at + 2)) {
    size_t end = at + 2;
    while (end < help.size() && help[end] >= u'a' && help[end] <= u'z') ++end;
    if (end > at + 2) names.push_back(help.substr(at, end - at));
  }
  ASSERT_FALSE(names.empty());
  for (const std::u16string& name : names) {
    EXPECT_TRUE(IsHeadlessOption(name)) << U8(name);
    // The name alone decides, even for an option that takes no value: refusing "--register=1" is
    // left to RunHeadless.
    EXPECT_TRUE(IsHeadlessOption(name + u"=1")) << U8(name);
  }
}

// A name must match whole and exactly: a longer word, another case, a single dash or a blank in
// front is enough to make it something else.
TEST(HeadlessOptionTest, OtherArgumentsAreNotOptions) {
  for (const std::u16string_view arg :
       {u"", u"JWC_TEMP.TXT", u"C:\\図面\\JWC_TEMP.TXT", u"/?", u"--", u"--=x", u"--bogus", u"--widths",
        u"--Width", u"-width", u"width", u" --width",
        // Only the long options: a short one could be anything a shortcut passes.
        u"-h"}) {
    EXPECT_FALSE(IsHeadlessOption(arg)) << U8(arg);
  }
}

}  // namespace
}  // namespace jw::test
