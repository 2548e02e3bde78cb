// The settings file beside the executable: restoring and saving the dialog.
#include "AppTestSupport.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace jw::test {
namespace {

// The member defaults are the form's first-run values, so State{} stands for a fresh dialog. The
// members follow the order of the settings file, and the cases below fill them by position, so the
// order must not change.
struct State {
  int32_t left = 50, top = 50;
  std::u16string edit1, edit2;
  int32_t mode = 2, unit = 0;
  std::vector<std::u16string> items;
};

State StateOf(const TForm1& f) {
  return {f.Left, f.Top, f.Edit1.Text, f.Edit2.Text, f.RadioGroup1.ItemIndex(), f.RadioGroup2.ItemIndex(),
          f.ListBox1.Items()};
}

// The assertion on the sizes keeps the loop inside both lists. It leaves this function only; the
// calling test goes on.
void ExpectState(const TForm1& f, const State& e) {
  const State s = StateOf(f);
  EXPECT_EQ(s.left, e.left);
  EXPECT_EQ(s.top, e.top);
  EXPECT_EQ(U8(s.edit1), U8(e.edit1));
  EXPECT_EQ(U8(s.edit2), U8(e.edit2));
  EXPECT_EQ(s.mode, e.mode);
  EXPECT_EQ(s.unit, e.unit);
  ASSERT_EQ(s.items.size(), e.items.size());
  for (size_t i = 0; i < s.items.size(); ++i) EXPECT_EQ(U8(s.items[i]), U8(e.items[i])) << "item " << i;
}

class SettingsTest : public FormTest {};

TEST_F(SettingsTest, FirstRunStartsFromTheDefaults) {
  form.FormShow();
  ExpectState(form, State{});
  // The selection is not part of State and needs its own check.
  EXPECT_EQ(form.ListBox1.ItemIndex(), -1);
}

// With no settings file FormShow resets the form instead of keeping what is there: the typed text
// goes, the mode returns to 2 and the list is emptied.
TEST_F(SettingsTest, DefaultsReplaceWhateverTheFormHeld) {
  form.Left = 7;
  form.Edit1.TypeText(u"9");
  form.RadioGroup1.SetItemIndex(8);
  form.ListBox1.Add(u"1,1|実|左上");
  form.FormShow();
  ExpectState(form, State{});
}

TEST_F(SettingsTest, SavesTheExactFileAndReadsItBack) {
  form.FormShow();
  form.Left = 120;
  form.Top = -30;  // a monitor left of or above the primary one
  form.Edit1.Text = u"12.5";
  form.Edit2.Text = u"abc";  // saved as it stands, valid or not
  form.RadioGroup1.SetItemIndex(6);
  form.RadioGroup2.SetItemIndex(1);
  form.ListBox1.Add(u"12.5,0.25|図|右上");
  form.ListBox1.Add(u"");
  form.ListBox1.Add(u"7,100|実|左下");
  form.Button2Click();

  EXPECT_TRUE(form.SettingsSaved());
  // A byte order mark, then one line each for left, top, width, height, mode, unit and the number
  // of items, then the items. The empty item still takes a line of its own, so it is counted and
  // comes back.
  EXPECT_EQ(ReadBytes(Settings()),
            "\xEF\xBB\xBF"
            "120\r\n-30\r\n12.5\r\nabc\r\n6\r\n1\r\n3\r\n12.5,0.25|図|右上\r\n\r\n7,100|実|左下\r\n");

  // The second form is given only the executable's path and finds the settings beside it.
  TForm1 again;
  again.SetExecutablePath((dir / "t638.exe").u16string());
  again.FormShow();
  ExpectState(again, StateOf(form));
}

struct ReadCase {
  const char* name;
  // A std::string, because the UTF-16 case contains zero bytes and must state its length: 2 for
  // the mark and 6 for each of two lines make 14. Its literal is split after FE, as a following 9
  // would be read as part of the hex escape.
  std::string bytes;
  State expected;
};

class SettingsReadTest : public FormTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, Restores) {
  WriteBytes(Settings(), GetParam().bytes);
  form.FormShow();
  ExpectState(form, GetParam().expected);
}

const std::string kBom = "\xEF\xBB\xBF";

// A line that is absent keeps its default, but one that is present and unreadable counts as 0: an
// unreadable mode gives 0, not 2. The stored item count does not limit the list, which is read to
// the end of the file. Indexes are clamped by the radio groups, so 12 becomes 8, 7 becomes 1 and
// -5 becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsReadTest,
    ::testing::Values(
        ReadCase{"Empty", kBom, State{}},
        ReadCase{"PositionOnly", kBom + "10\r\n20\r\n", State{10, 20, u"", u"", 2, 0, {}}},
        ReadCase{"UpToWidth", kBom + "10\r\n20\r\nabc\r\n", State{10, 20, u"abc", u"", 2, 0, {}}},
        ReadCase{"NoItems", kBom + "1\r\n2\r\n3\r\n4\r\n5\r\n1\r\n", State{1, 2, u"3", u"4", 5, 1, {}}},
        ReadCase{"MalformedNumbersReadAsZero", kBom + "x\r\n1.5\r\n\r\n\r\nabc\r\n \r\n", State{0, 0, u"", u"", 0, 0, {}}},
        // Typing is limited, a restored text is not.
        ReadCase{"LongEditText", kBom + "0\r\n0\r\n123456789012\r\n \r\n", State{0, 0, u"123456789012", u" ", 2, 0, {}}},
        ReadCase{"CountSaysMoreThanThereAre", kBom + "50\r\n50\r\n\r\n\r\n2\r\n0\r\n5\r\nA\r\nB\r\nC\r\n",
                 State{50, 50, u"", u"", 2, 0, {u"A", u"B", u"C"}}},
        ReadCase{"CountSaysFewerThanThereAre", kBom + "50\r\n50\r\n\r\n\r\n2\r\n0\r\n0\r\nA\r\nB\r\n",
                 State{50, 50, u"", u"", 2, 0, {u"A", u"B"}}},
        ReadCase{"EmptyItem", kBom + "50\r\n50\r\n\r\n\r\n2\r\n0\r\n3\r\nA\r\n\r\nB\r\n",
                 State{50, 50, u"", u"", 2, 0, {u"A", u"", u"B"}}},
        ReadCase{"IndexesAboveTheItemsSelectTheLast", kBom + "0\r\n0\r\n\r\n\r\n12\r\n7\r\n",
                 State{0, 0, u"", u"", 8, 1, {}}},
        ReadCase{"IndexesBelowMinusOneSelectNothing", kBom + "0\r\n0\r\n\r\n\r\n-5\r\n-3\r\n",
                 State{0, 0, u"", u"", -1, -1, {}}},
        ReadCase{"LfLineEnds", kBom + "5\n6\n1\n2\n0\n1\n1\n1,2|図|左上\n", State{5, 6, u"1", u"2", 0, 1, {u"1,2|図|左上"}}},
        ReadCase{"Utf16LittleEndian", std::string("\xFF\xFE" "9\0\r\0\n\0" "8\0\r\0\n\0", 14), State{9, 8, u"", u"", 2, 0, {}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Loading treats the folder like a missing file and uses the defaults; saving fails, reports it
// and leaves the folder in place.
TEST_F(SettingsTest, AFolderOfThatNameIsNoSettingsFile) {
  fs::create_directory(Settings());
  form.FormShow();
  ExpectState(form, State{});
  form.Button2Click();
  EXPECT_FALSE(form.SettingsSaved());
  EXPECT_TRUE(fs::is_directory(Settings()));
}

// Neither loading nor saving creates the parent folder; the save just reports failure.
TEST_F(SettingsTest, NothingIsCreatedWhenTheFolderIsMissing) {
  const fs::path settings = dir / "missing" / "t638.dat";
  form.SetSettingsPath(settings.u16string());
  form.FormShow();
  form.Button2Click();
  EXPECT_FALSE(form.SettingsSaved());
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

#ifndef _WIN32
// A settings name that is a link to a device refusing every write (the
// kernel's full device, made here): nothing is saved, and neither the link
// nor the device is deleted; only a regular file would be.
TEST_F(SettingsTest, AnUnwritableDeviceIsNeverDeleted) {
  const fs::path device = dir / "full";
  // Making a device node usually needs privileges, so without them the test is skipped, not
  // failed. Opening such a device works and only the writing fails, which is a later step than in
  // the folder case.
  if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) GTEST_SKIP() << "mknod is not allowed here";
  fs::create_symlink(device, Settings());
  form.FormShow();
  form.Edit1.Text = u"100";
  form.Button2Click();
  EXPECT_FALSE(form.SettingsSaved());
  // is_symlink looks at the link itself and is_character_file at the device, so the loss of either
  // one is noticed.
  EXPECT_TRUE(fs::is_symlink(Settings()));
  EXPECT_TRUE(fs::is_character_file(device));
}
#endif

}  // namespace
}  // namespace jw::test
