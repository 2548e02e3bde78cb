/*
 * Holds the dialog's state and behaviour without a window: controls as plain values, and handlers
 * that a view or the headless run calls. FormShow works out the paths, loads the settings and
 * reads the exchange file into JG; the handlers then change the controls. OK and Cancel set OKflag
 * and ask the view to close, which leads to FormClose, where the rectangle is added and saved if
 * OKflag is set and the settings are written in either case. FormShow must come first, as the
 * paths and JG are set there.
 */
#include "app/Unit1.h"

#include <cmath>

#include "app/AppPaths.h"
#include "jw/Platform.h"
#include "jw/MyFunc.h"

namespace jw {

namespace {

// Zero and negative sizes fall below this and are refused; exactly 1e-10 passes.
constexpr double kMinSize = 1e-10;
constexpr int32_t kDefaultLeft = 50;
constexpr int32_t kDefaultTop = 50;
constexpr int32_t kDefaultPlace = 2;  // 左下
constexpr int32_t kDefaultUnit = 0;   // 実寸

std::vector<std::u16string> ToStrings(const auto& views) {
  return std::vector<std::u16string>(views.begin(), views.end());
}

// Values that OK accepts. Infinity (a text such as 1e400 may read as it)
// would put INF and NAN coordinates into the answer, so it is refused too.
bool AcceptableSize(double v) { return std::isfinite(v) && !(v < kMinSize); }

}  // namespace

// Text that is too long leaves the old text as it was. The limit is for typing: sizes from the
// settings or a list item are assigned to Text directly and may be longer.
bool TEdit::TypeText(std::u16string_view s) {
  if (s.size() > static_cast<size_t>(MaxLength)) return false;
  Text.assign(s);
  return true;
}

TRadioGroup::TRadioGroup(std::vector<std::u16string> items, int32_t index) : items_(std::move(items)), index_(-1) {
  // Goes through SetItemIndex to be clamped, which needs the items in place already.
  SetItemIndex(index);
}

// Clamps to the nearest item, with -1 for none: among nine items 12 becomes 8 and -5 becomes -1.
// An empty group gives -1. A list box differs: there an index outside selects nothing.
void TRadioGroup::SetItemIndex(int32_t i) {
  const int32_t n = static_cast<int32_t>(items_.size());
  if (i >= n) i = n - 1;
  if (i < -1) i = -1;
  index_ = i;
}

void TListBox::SetItemIndex(int32_t i) { index_ = (i >= 0 && i < Count()) ? i : -1; }

void TListBox::Add(std::u16string item) { items_.push_back(std::move(item)); }

// The selection is dropped even when i is outside the list, so the next delete needs a new
// selection.
void TListBox::Delete(int32_t i) {
  if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
  index_ = -1;
}

void TListBox::Clear() {
  items_.clear();
  index_ = -1;
}

TForm1::TForm1()
    : RadioGroup1(ToStrings(kPlaceCaptions), kDefaultPlace), RadioGroup2(ToStrings(kUnitCaptions), kDefaultUnit) {}

TForm1::~TForm1() = default;

// AppPath ends with its separator, so the name is appended as it is. It is filled by FormShow; the
// default path is right from then on.
std::u16string TForm1::GetExchangeFile() const {
  return exchangeOverride_.empty() ? AppPath + u"JWC_TEMP.TXT" : exchangeOverride_;
}

void TForm1::FormShow() {
  const std::u16string exe = exePathOverride_.empty() ? ExecutablePath() : exePathOverride_;
  AppPath = FolderOf(exe);
  DatFile = settingsOverride_.empty() ? SettingsPathFor(exe) : settingsOverride_;
  OpenDatFile();
  OKflag = false;
  closed_ = false;
  answerWritten_ = false;
  JG = std::make_unique<TJGdata>();
  // A missing or unreadable file leaves the initial values: the dialog still
  // opens, and OK still answers.
  static_cast<void>(JG->OpenTempFile(GetExchangeFile()));
  JG->S_Init();
}

// Runs its work once per FormShow: closed_ is set first, so a second call returns at once. JG is
// freed after the answer is saved, and the settings are saved even when the answer failed or was
// cancelled.
void TForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (OKflag && JG) {
    AppendRectangle();
    const std::u16string path = GetExchangeFile();
    answerWritten_ = JG->SaveTempFile(path);
  }
  JG.reset();
  settingsSaved_ = SaveDatFile();
}

void TForm1::CloseForm() {
  if (view_ != nullptr) {
    view_->CloseForm();
  } else {
    FormClose();
  }
}

// Checks the width, then the height, and stops at the first bad one with the form still open and
// OKflag unset.
void TForm1::Button1Click() {
  if (!AcceptableSize(StrToFloatSafe(Edit1.Text))) {
    if (view_ != nullptr) view_->BeepAndMessage(std::u16string(kAppTitle), std::u16string(kWidthMessage));
    return;
  }
  if (!AcceptableSize(StrToFloatSafe(Edit2.Text))) {
    if (view_ != nullptr) view_->BeepAndMessage(std::u16string(kAppTitle), std::u16string(kHeightMessage));
    return;
  }
  // Set before closing, because the view may run FormClose before CloseForm returns.
  OKflag = true;
  CloseForm();
}

void TForm1::Button2Click() {
  OKflag = false;
  CloseForm();
}

void TForm1::Edit1KeyDown(uint16_t key) {
  if ((key == kVkUp || key == kVkDown) && view_ != nullptr) view_->FocusList();
}

// Places the rectangle so that the chosen point lies on the origin, then turns it by Jikukaku.
// (dx, dy) is its lower left corner: for 100 by 50 with 中中 it is (-50, -25) and the opposite
// corner (50, 25); with 左上 it is (0, -50).
void TForm1::AppendRectangle() {
  const double w = StrToFloatSafe(Edit1.Text);
  const double h = StrToFloatSafe(Edit2.Text);
  const double halfW = -w / 2;
  const double halfH = -h / 2;
  double dx = 0, dy = 0;
  switch (RadioGroup1.ItemIndex()) {
    case 0: dx = 0; dy = -h; break;
    case 1: dx = 0; dy = halfH; break;
    case 3: dx = halfW; dy = -h; break;
    case 4: dx = halfW; dy = halfH; break;
    case 5: dx = halfW; dy = 0; break;
    case 6: dx = -w; dy = -h; break;
    case 7: dx = -w; dy = halfH; break;
    case 8: dx = -w; dy = 0; break;
    default: dx = 0; dy = 0; break;  // 2, or nothing selected
  }
  const double x2 = dx + w;
  const double y2 = dy + h;

  TJGdata& jg = *JG;
  if (RadioGroup2.ItemIndex() == 1) jg.SendMem(std::u16string(u"bz"));
  jg.S_LGrp(jg.CurLGrp);
  jg.S_Lay(jg.CurLay);
  jg.S_Col(jg.CurCol, 0);
  jg.S_Ltp(jg.CurLtp, 0);
  jg.S_Wid(jg.CurWid);

  const double ang = jg.Jikukaku;
  double ax, ay, bx, by, cx, cy, ex, ey;
  // Turning about (0, 0) after the shift keeps the chosen point on the origin at any angle.
  RotatePoint(ax, ay, dx, dy, 0, 0, ang);
  RotatePoint(bx, by, x2, dy, 0, 0, ang);
  RotatePoint(cx, cy, x2, y2, 0, 0, ang);
  RotatePoint(ex, ey, dx, y2, 0, 0, ang);
  // Each side starts where the one before ended, and the last returns to the first corner.
  jg.S_Line(ax, ay, bx, by);
  jg.S_Line(bx, by, cx, cy);
  jg.S_Line(cx, cy, ex, ey);
  jg.S_Line(ex, ey, ax, ay);
}

// Builds the form ListBox1Click takes apart, such as 100,50|実|中中. The sizes are not checked as OK
// does. With no placement selected the last part stays empty and reads back as 左下.
void TForm1::Button3Click() {
  std::u16string item = FloatToText(StrToFloatSafe(Edit1.Text));
  item += u',';
  item += FloatToText(StrToFloatSafe(Edit2.Text));
  item += u'|';
  item += RadioGroup2.ItemIndex() == 0 ? u"実|" : u"図|";
  const int32_t mode = RadioGroup1.ItemIndex();
  if (mode >= 0 && static_cast<std::size_t>(mode) < kPlaceCaptions.size()) item += kPlaceCaptions[static_cast<std::size_t>(mode)];
  ListBox1.Add(std::move(item));
}

void TForm1::Button4Click() {
  if (ListBox1.Count() > 0 && ListBox1.ItemIndex() >= 0) ListBox1.Delete(ListBox1.ItemIndex());
}

void TForm1::ListBox1Click() {
  if (ListBox1.Count() == 0 || ListBox1.ItemIndex() < 0) return;
  std::u16string s = ListBox1.Items()[static_cast<std::size_t>(ListBox1.ItemIndex())];

  // For 100,50|実|中中 the comma is at 3, giving 100; then the bar at 2 gives 50, the next at 1 gives
  // 実, and the rest, 中中, selects placement 4.
  int32_t p = PosOf(u",", s);
  Edit1.Text = SubstrLen(s, 0, p);
  s = SubstrFrom(s, p + 1);

  p = PosOf(u"|", s);
  Edit2.Text = SubstrLen(s, 0, p);
  s = SubstrFrom(s, p + 1);

  p = PosOf(u"|", s);
  const std::u16string unit = SubstrLen(s, 0, p);
  s = SubstrFrom(s, p + 1);

  RadioGroup2.SetItemIndex(unit == u"実" ? 0 : 1);
  // Stays when the rest matches no caption.
  int32_t mode = kDefaultPlace;
  for (size_t i = 0; i < kPlaceCaptions.size(); ++i) {
    if (s == kPlaceCaptions[i]) mode = static_cast<int32_t>(i);
  }
  RadioGroup1.SetItemIndex(mode);
}

void TForm1::OpenDatFile() {
  TextFile file;
  // A failed load counts as an empty file, which gives the defaults.
  if (!FileExistsSafe(DatFile) || !LoadTextFile(DatFile, file)) file.text.clear();
  ApplyDatText(file.text);
}

void TForm1::LoadDatBytes(std::string_view bytes) {
  TextFile file;
  DecodeText(bytes, file);
  ApplyDatText(file.text);
}

// Everything is reset first, so a file that ends early leaves the defaults for its missing lines.
// The line order is the one SaveDatFile writes.
void TForm1::ApplyDatText(std::u16string_view text) {
  Left = kDefaultLeft;
  Top = kDefaultTop;
  Edit1.Text.clear();
  Edit2.Text.clear();
  RadioGroup1.SetItemIndex(kDefaultPlace);
  RadioGroup2.SetItemIndex(kDefaultUnit);
  ListBox1.Clear();

  const std::vector<std::u16string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string& line = lines[i];
    switch (i) {
      case 0: Left = StrToIntSafe(line); break;
      case 1: Top = StrToIntSafe(line); break;
      case 2: Edit1.Text = line; break;
      case 3: Edit2.Text = line; break;
      case 4: RadioGroup1.SetItemIndex(StrToIntSafe(line)); break;
      case 5: RadioGroup2.SetItemIndex(StrToIntSafe(line)); break;
      // With a count of 2 and three item lines, all three are added.
      case 6: break;  // the item count: informative only
      default: ListBox1.Add(line); break;
    }
  }
}

bool TForm1::SaveDatFile() {
  std::vector<std::u16string> lines;
  // Seven fixed lines, then the items; a line added here moves every case in ApplyDatText after
  // it.
  lines.reserve(7 + ListBox1.Items().size());
  lines.push_back(IntToText(Left));
  lines.push_back(IntToText(Top));
  lines.push_back(Edit1.Text);
  lines.push_back(Edit2.Text);
  lines.push_back(IntToText(RadioGroup1.ItemIndex()));
  lines.push_back(IntToText(RadioGroup2.ItemIndex()));
  lines.push_back(IntToText(ListBox1.Count()));
  lines.insert(lines.end(), ListBox1.Items().begin(), ListBox1.Items().end());

  if (WriteFileAtomic(DatFile, EncodeLines(lines, true))) return true;
  // A stale file would bring back settings the user changed since: start
  // the next run from the defaults instead (a regular file only: DeleteFileSafe
  // leaves a device or a FIFO alone). Should that fail too, the next run
  // reads what is there, as it would have anyway.
  if (FileExistsSafe(DatFile)) static_cast<void>(DeleteFileSafe(DatFile));
  return false;
}

}  // namespace jw
