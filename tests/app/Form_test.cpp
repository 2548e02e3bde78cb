// The dialog's lifecycle: opening, OK's validation, Cancel, closing, keys.
#include "AppTestSupport.h"
#include "app/AppPaths.h"

namespace jw::test {
namespace {

// Drives the dialog's model directly through its public fields and click handlers, with no window.
// RunOk types the sizes, picks unit and mode and presses OK; RecordingView hands a close request
// straight back to FormClose, so an accepted OK has already closed the form and tried to write its
// files when RunOk returns. The tests then look at the form's state, at the recorded view calls
// and at the bytes in the test's scratch folder. The tests at the end check the edit field and the
// path functions without a form.
class FormLifecycleTest : public FormTest {};

struct ValidationCase {
  const char16_t* width;
  const char16_t* height;
  // The message OK shows, or nullptr when it accepts.
  std::u16string_view message;
};

class ValidationTest : public FormTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationTest, OkAcceptsOnlyPositiveReadableSizes) {
  const ValidationCase& c = GetParam();
  HostWrites(Fixture("host_typical.txt"));
  RunOk(c.width, c.height, 0, 4);

  if (c.message.empty()) {
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(form.GetOKflag());
    EXPECT_TRUE(form.IsClosed());
    EXPECT_EQ(view.closeRequests, 1);
    return;
  }
  // An ASSERT, because the next lines index messages[0]; it also fails if both sizes are reported
  // instead of the first bad one.
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].caption, kAppTitle);
  EXPECT_EQ(view.messages[0].text, c.message);
  // The dialog stays open with its inputs.
  EXPECT_FALSE(form.GetOKflag());
  EXPECT_FALSE(form.IsClosed());
  EXPECT_EQ(view.closeRequests, 0);
  EXPECT_EQ(form.Edit1.Text, c.width);
  EXPECT_EQ(form.Edit2.Text, c.height);
  // JG still exists because the form is still open; UntouchedTest expects it to be null once the
  // form has closed.
  EXPECT_NE(form.JG, nullptr);
}

// The pairs mark the limits: 9e-11 is refused and 1e-10 accepted, leading blanks pass and a
// trailing one does not, and a comma is no decimal separator. ".5" is a number without a digit
// before its point.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ValidationTest,
    ::testing::Values(ValidationCase{u"", u"", kWidthMessage},  // both bad: the width only
                      ValidationCase{u"0", u"50", kWidthMessage}, ValidationCase{u"-5", u"50", kWidthMessage},
                      ValidationCase{u"abc", u"50", kWidthMessage}, ValidationCase{u"1,5", u"50", kWidthMessage},
                      ValidationCase{u"12 ", u"50", kWidthMessage}, ValidationCase{u"9e-11", u"50", kWidthMessage},
                      // Beyond a double: never INF coordinates in the answer.
                      ValidationCase{u"1e400", u"50", kWidthMessage}, ValidationCase{u"50", u"", kHeightMessage},
                      ValidationCase{u"50", u"-0.1", kHeightMessage}, ValidationCase{u"50", u"1e400", kHeightMessage},
                      ValidationCase{u"  12", u"50", {}}, ValidationCase{u"1e-10", u"1e-10", {}},
                      ValidationCase{u"12.5", u".5", {}}));

TEST_F(FormLifecycleTest, ShowDerivesThePathsFromTheExecutable) {
  form.FormShow();
  // Joining an empty component leaves a trailing separator, which GetAppPath is expected to
  // include.
  EXPECT_EQ(form.GetAppPath(), (dir.path() / "").u16string());
  EXPECT_EQ(form.GetDatFile(), Settings().u16string());
  EXPECT_EQ(form.GetExchangeFile(), Exchange().u16string());
  EXPECT_FALSE(form.GetOKflag());
  ASSERT_NE(form.JG, nullptr);
}

TEST_F(FormLifecycleTest, OverriddenPathsAreUsedForReadingAndWriting) {
  const fs::path exchange = dir / "elsewhere.txt";
  const fs::path settings = dir / "other.dat";
  WriteBytes(exchange, "hk 0\r\nlgA\r\n");
  form.SetExchangePath(exchange.u16string());
  form.SetSettingsPath(settings.u16string());
  RunOk(u"100", u"50", 0, 2);

  // One line proves both directions: without a host file the answer starts with "lg0", so "lgA"
  // was read from the overridden file, and the host's own first line "hk 0" is gone, so the answer
  // was written there.
  EXPECT_EQ(CrLfLines(ReadBytes(exchange)).at(0), "lgA");
  EXPECT_TRUE(fs::exists(settings));
  EXPECT_FALSE(fs::exists(Exchange()));
  EXPECT_FALSE(fs::exists(Settings()));
}

enum class Closing { Cancel, FailedOkThenCloseBox, CloseBox };

// Runs one scenario per way of closing; the body checks that they all end in the same state.
class UntouchedTest : public FormTest, public ::testing::WithParamInterface<Closing> {};

// Every way out but a validated OK leaves the host's bytes as they were and
// still saves the settings.
TEST_P(UntouchedTest, ExchangeFileKeepsItsBytes) {
  const std::string host = Fixture("host_typical.txt");
  HostWrites(host);
  form.FormShow();
  form.Edit1.Text = u"100";
  form.Edit2.Text = u"abc";
  switch (GetParam()) {
    case Closing::Cancel:
      // Cancel asks the view to close and so is counted; the two close box cases call FormClose
      // directly and involve no request.
      form.Button2Click();
      EXPECT_EQ(view.closeRequests, 1);
      break;
    case Closing::FailedOkThenCloseBox:
      form.Button1Click();
      // If "abc" were accepted as a height, the form would already be closed here and the
      // FormClose below would no longer test the close box.
      ASSERT_FALSE(form.IsClosed());
      form.FormClose();
      break;
    case Closing::CloseBox:
      form.FormClose();
      break;
  }
  EXPECT_TRUE(form.IsClosed());
  EXPECT_FALSE(form.GetOKflag());
  EXPECT_EQ(form.JG, nullptr);
  EXPECT_EQ(ReadBytes(Exchange()), host);
  const auto settings = CrLfLines(ReadBytes(Settings()));
  ASSERT_GE(settings.size(), 4u);
  EXPECT_EQ(settings[2], "100");
  EXPECT_EQ(settings[3], "abc");
}

INSTANTIATE_TEST_SUITE_P(Ways, UntouchedTest,
                         ::testing::Values(Closing::Cancel, Closing::FailedOkThenCloseBox, Closing::CloseBox));

TEST_F(FormLifecycleTest, CloseRunsOnceEvenWhenTheViewReportsItTwice) {
  HostWrites(Fixture("host_typical.txt"));
  RunOk(u"100", u"50", 0, 4);
  const std::string answer = ReadBytes(Exchange());
  // Removing the file makes a second run visible: RunOk has already closed the form through the
  // view, and a repeated close that saved again would bring the file back.
  fs::remove(Settings());
  form.FormClose();
  EXPECT_EQ(ReadBytes(Exchange()), answer);
  EXPECT_FALSE(fs::exists(Settings()));
}

TEST_F(FormLifecycleTest, OkWithoutAnExchangeFileAnswersFromTheDefaults) {
  RunOk(u"10", u"20", 0, 2);
  EXPECT_TRUE(form.AnswerWritten());
  // Each geometry line is x1 y1 x2 y2. Mode 2 puts the lower left corner at the origin, so 10 by
  // 20 runs from 0 0 through 10 0, 10 20 and 0 20 back to the start.
  EXPECT_EQ(ReadBytes(Exchange()), "lg0\r\nly0\r\nlc1\r\nlt1\r\n0 0 10 0\r\n10 0 10 20\r\n10 20 0 20\r\n0 20 0 0\r\n");
}

TEST_F(FormLifecycleTest, AnAnswerThatCannotBeWrittenIsReportedAndTheSettingsAreStillSaved) {
  // The folder "missing" is never created, so the answer file cannot be opened for writing.
  form.SetExchangePath((dir / "missing" / "JWC_TEMP.TXT").u16string());
  RunOk(u"10", u"20", 0, 2);
  EXPECT_TRUE(form.IsClosed());
  // The flag records that OK was accepted, not that the write succeeded; AnswerWritten tells the
  // latter.
  EXPECT_TRUE(form.GetOKflag());
  EXPECT_FALSE(form.AnswerWritten());
  EXPECT_TRUE(form.SettingsSaved());
  EXPECT_TRUE(fs::exists(Settings()));
}

// focus is the number of FocusList calls expected after one press of key.
struct KeyCase {
  uint16_t key;
  int focus;
};

class KeyTest : public FormTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, UpAndDownMoveToTheListOthersStayInTheEdit) {
  form.FormShow();
  form.Edit1.Text = u"12";
  form.Edit1KeyDown(GetParam().key);
  EXPECT_EQ(view.focusRequests, GetParam().focus);
  EXPECT_EQ(form.Edit1.Text, u"12");
}

// 38 and 40 are the up and down keys; the neighbouring codes 37 and 39 are among those that must
// not move the focus.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyCase{38, 1}, KeyCase{40, 1}, KeyCase{37, 0}, KeyCase{39, 0},
                                           KeyCase{13, 0}, KeyCase{27, 0}, KeyCase{33, 0}, KeyCase{34, 0}));

TEST(EditTest, TypingIsLimitedToEightCharacters) {
  TEdit edit;
  EXPECT_TRUE(edit.TypeText(u"12345678"));
  EXPECT_EQ(edit.Text, u"12345678");
  // Text that is too long is refused whole, not cut to eight characters, and the old text stays.
  EXPECT_FALSE(edit.TypeText(u"123456789"));
  EXPECT_EQ(edit.Text, u"12345678");
  // TypeText replaces the text: appended to the eight characters already there, these four would
  // exceed the limit. They take twelve bytes in UTF-8, so the limit does not count those.
  EXPECT_TRUE(edit.TypeText(u"横サイズ"));
  EXPECT_TRUE(edit.TypeText(u""));
  EXPECT_EQ(edit.Text, u"");
}

struct PathCase {
  const char16_t* exe;
  const char16_t* folder;
  const char16_t* settings;
};

class AppPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AppPathTest, FolderAndSettingsFile) {
  EXPECT_EQ(FolderOf(GetParam().exe), GetParam().folder);
  EXPECT_EQ(SettingsPathFor(GetParam().exe), GetParam().settings);
}

#ifdef _WIN32
// Only the last extension of the file name is replaced: a dot in the folder does not count, and
// "t638.v2.exe" keeps its ".v2". A drive without a backslash is a folder by itself.
INSTANTIATE_TEST_SUITE_P(Windows, AppPathTest,
                         ::testing::Values(PathCase{u"C:\\Tools\\t638.exe", u"C:\\Tools\\", u"C:\\Tools\\t638.dat"},
                                           PathCase{u"C:\\a.b\\t638", u"C:\\a.b\\", u"C:\\a.b\\t638.dat"},
                                           PathCase{u"C:t638.exe", u"C:", u"C:t638.dat"},
                                           PathCase{u"C:\\x\\t638.v2.exe", u"C:\\x\\", u"C:\\x\\t638.v2.dat"}));
#else
// A bare file name has an empty folder, so the settings path stays relative too.
INSTANTIATE_TEST_SUITE_P(Posix, AppPathTest,
                         ::testing::Values(PathCase{u"/opt/t638/t638", u"/opt/t638/", u"/opt/t638/t638.dat"},
                                           PathCase{u"/opt/a.b/t638", u"/opt/a.b/", u"/opt/a.b/t638.dat"},
                                           PathCase{u"/opt/t638.exe", u"/opt/", u"/opt/t638.dat"},
                                           PathCase{u"t638", u"", u"t638.dat"}));
#endif

}  // namespace
}  // namespace jw::test
