// Registering, picking and deleting sizes in the list.
#include "AppTestSupport.h"

namespace jw::test {
namespace {

// FormShow runs before any test types something, because it replaces whatever the form held with
// the saved or default state; called after Inputs it would wipe the typed values.
class PresetTest : public FormTest {
 protected:
  void SetUp() override { form.FormShow(); }
  // The unit goes to RadioGroup2 and the mode to RadioGroup1, so the argument order is the reverse
  // of the group numbers. The texts are assigned directly and not through TypeText.
  void Inputs(const char16_t* w, const char16_t* h, int32_t unit, int32_t mode) {
    form.Edit1.Text = w;
    form.Edit2.Text = h;
    form.RadioGroup2.SetItemIndex(unit);
    form.RadioGroup1.SetItemIndex(mode);
  }
  // The selection has to be set before the click, since the click handler works from the selected
  // item and changes nothing when there is none.
  void Pick(int32_t i) {
    form.ListBox1.SetItemIndex(i);
    form.ListBox1Click();
  }
};

struct RegisterCase {
  const char16_t* width;
  const char16_t* height;
  int32_t unit, mode;
  // The registered text is width, comma, height, then the unit and the position, each after a bar:
  // unit 1 with mode 6 ends in 図|右上.
  const char16_t* item;
};

class RegisterTest : public PresetTest, public ::testing::WithParamInterface<RegisterCase> {};

// The numbers are parsed and written again, so the item can differ from the typed text: 007
// becomes 7, 1e2 becomes 100, 0.00001 becomes 1E-5, and an empty or unreadable text becomes 0.
TEST_P(RegisterTest, AddsTheSizeInNumberForm) {
  const RegisterCase& c = GetParam();
  Inputs(c.width, c.height, c.unit, c.mode);
  form.Button3Click();
  ASSERT_EQ(form.ListBox1.Count(), 1);
  EXPECT_EQ(U8(form.ListBox1.Items()[0]), U8(c.item));
  // The edits keep what was typed.
  EXPECT_EQ(form.Edit1.Text, c.width);
  EXPECT_EQ(form.Edit2.Text, c.height);
}

// Unit 0 gives 実, while 1 and also -1, no selection, give 図. The positions run down the columns,
// left to right: 0 is 左上, 2 is 左下, 4 is 中中, 6 is 右上, 8 is 右下. Mode -1 leaves the last part empty
// but keeps its bar.
INSTANTIATE_TEST_SUITE_P(Items, RegisterTest,
                         ::testing::Values(RegisterCase{u"12.5", u"0.25", 1, 6, u"12.5,0.25|図|右上"},
                                           RegisterCase{u"007", u"1e2", 0, 2, u"7,100|実|左下"},
                                           RegisterCase{u"", u"abc", 0, 4, u"0,0|実|中中"},
                                           RegisterCase{u"0.00001", u"-3", 0, 8, u"1E-5,-3|実|右下"},
                                           RegisterCase{u"1", u"2", 0, -1, u"1,2|実|"},
                                           RegisterCase{u"1", u"2", -1, 0, u"1,2|図|左上"}));

struct PickCase {
  const char16_t* item;
  const char16_t* width;
  const char16_t* height;
  int32_t unit, mode;
};

class PickTest : public PresetTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTest, FillsTheInputs) {
  const PickCase& c = GetParam();
  // No case expects 99, nor unit 0 together with mode 8, so inputs that the click left untouched
  // are noticed.
  Inputs(u"99", u"99", 0, 8);
  form.ListBox1.Add(c.item);
  Pick(0);
  EXPECT_EQ(U8(form.Edit1.Text), U8(c.width));
  EXPECT_EQ(U8(form.Edit2.Text), U8(c.height));
  EXPECT_EQ(form.RadioGroup2.ItemIndex(), c.unit);
  EXPECT_EQ(form.RadioGroup1.ItemIndex(), c.mode);
  EXPECT_EQ(form.ListBox1.Count(), 1);
}

// Only the exact text 実 selects unit 0; 実寸 or a missing unit selects 1. An unknown or empty
// position falls back to mode 2, so an item registered with mode -1 comes back as mode 2. Without
// a bar the height is lost: "1,2" fills the width with 1 and leaves the height empty.
INSTANTIATE_TEST_SUITE_P(Items, PickTest,
                         ::testing::Values(PickCase{u"12.5,0.25|図|右上", u"12.5", u"0.25", 1, 6},
                                           PickCase{u"7,100|実|中中", u"7", u"100", 0, 4},
                                           PickCase{u"0,5|実|左上", u"0", u"5", 0, 0},
                                           // No separator at all: both edits empty, paper size, mode 2.
                                           PickCase{u"abc", u"", u"", 1, 2},
                                           PickCase{u"", u"", u"", 1, 2},
                                           PickCase{u"1,2|実|上", u"1", u"2", 0, 2},
                                           PickCase{u"1,2|実|", u"1", u"2", 0, 2},
                                           PickCase{u"1,2|実寸|右下", u"1", u"2", 1, 8},
                                           PickCase{u"1,2", u"1", u"", 1, 2}));

TEST_F(PresetTest, RegisteredSizeComesBackExactly) {
  Inputs(u"12.5", u"0.25", 1, 6);
  form.Button3Click();
  // Other values are put in between, so what is checked below can come from the item alone.
  Inputs(u"1", u"1", 0, 0);
  Pick(0);
  EXPECT_EQ(form.Edit1.Text, u"12.5");
  EXPECT_EQ(form.Edit2.Text, u"0.25");
  EXPECT_EQ(form.RadioGroup2.ItemIndex(), 1);
  EXPECT_EQ(form.RadioGroup1.ItemIndex(), 6);
}

// Registering accepts an empty width and stores it as 0, but OK does not accept a width of 0: it
// shows the width message and the form stays open.
TEST_F(PresetTest, AnEmptyWidthRegistersAsZeroWhichOkThenRefuses) {
  Inputs(u"", u"5", 0, 2);
  form.Button3Click();
  Inputs(u"3", u"3", 0, 2);
  Pick(0);
  EXPECT_EQ(form.Edit1.Text, u"0");
  form.Button1Click();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, kWidthMessage);
  EXPECT_FALSE(form.IsClosed());
}

TEST_F(PresetTest, ListKeepsOrderAndDuplicates) {
  Inputs(u"2", u"2", 0, 2);
  form.Button3Click();
  Inputs(u"1", u"1", 0, 2);
  form.Button3Click();
  // The same inputs are registered a second time, which adds an equal item. The items are not
  // sorted either: 2,2 stays ahead of 1,1.
  form.Button3Click();
  EXPECT_EQ(form.ListBox1.Items(),
            (std::vector<std::u16string>{u"2,2|実|左下", u"1,1|実|左下", u"1,1|実|左下"}));
}

TEST_F(PresetTest, PickWithoutASelectionChangesNothing) {
  // An added item is not selected by being added, so the click below has nothing to work from.
  form.ListBox1.Add(u"1,2|図|右上");
  Inputs(u"5", u"6", 0, 4);
  form.ListBox1Click();
  EXPECT_EQ(form.Edit1.Text, u"5");
  EXPECT_EQ(form.Edit2.Text, u"6");
  EXPECT_EQ(form.RadioGroup1.ItemIndex(), 4);
  EXPECT_EQ(form.RadioGroup2.ItemIndex(), 0);
}

TEST_F(PresetTest, DeleteRemovesTheSelectedItemOnly) {
  form.ListBox1.Add(u"A");
  form.ListBox1.Add(u"B");
  form.ListBox1.Add(u"C");

  form.Button4Click();  // nothing selected
  EXPECT_EQ(form.ListBox1.Count(), 3);

  form.ListBox1.SetItemIndex(1);
  form.Button4Click();
  EXPECT_EQ(form.ListBox1.Items(), (std::vector<std::u16string>{u"A", u"C"}));
  // Deleting also drops the selection, so each further deletion needs a new one.
  EXPECT_EQ(form.ListBox1.ItemIndex(), -1);

  // After B has gone, index 1 is C; the last selection, index 0, is then A.
  form.ListBox1.SetItemIndex(1);
  form.Button4Click();
  form.ListBox1.SetItemIndex(0);
  form.Button4Click();
  EXPECT_EQ(form.ListBox1.Count(), 0);
  form.Button4Click();  // on an empty list
  EXPECT_EQ(form.ListBox1.Count(), 0);
}

TEST(ListBoxTest, SelectionOutsideTheItemsIsNoSelection) {
  TListBox list;
  list.SetItemIndex(0);
  EXPECT_EQ(list.ItemIndex(), -1);
  list.Add(u"a");
  list.Add(u"b");
  // With two items the valid indexes are 0 and 1, so 2 is the first one too high.
  for (int32_t i : {-2, 2, 100}) {
    list.SetItemIndex(i);
    EXPECT_EQ(list.ItemIndex(), -1) << i;
  }
  list.SetItemIndex(1);
  EXPECT_EQ(list.ItemIndex(), 1);
  list.Clear();
  EXPECT_EQ(list.ItemIndex(), -1);
}

// Unlike the list box, an index past the end selects the last button: with three buttons 3 and
// 1000 both give 2. Anything below -1 becomes -1, no selection.
TEST(RadioGroupTest, IndexIsClamped) {
  TRadioGroup group({u"a", u"b", u"c"}, 1);
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {2, 2}, {3, 2}, {1000, 2}, {-1, -1}, {-2, -1}, {INT32_MIN, -1}};
  for (const auto& [in, out] : cases) {
    group.SetItemIndex(in);
    EXPECT_EQ(group.ItemIndex(), out) << in;
  }
}

}  // namespace
}  // namespace jw::test
