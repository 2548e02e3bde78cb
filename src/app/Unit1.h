// The rectangle dialog as a model: the state of every control its handlers
// read or write, and the handlers themselves. No window toolkit here; what
// needs a window goes through FormView.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/FormView.h"
#include "jw/JwwGaibu.h"

namespace jw {

// The application title: task bar and message box captions.
inline constexpr std::u16string_view kAppTitle = u"t638 - 矩形の作図";
// The form's own caption (を, not の).
inline constexpr std::u16string_view kFormCaption = u"t638 - 矩形を作図";

inline constexpr std::u16string_view kWidthMessage = u"横サイズがゼロ以下の数値になっています。再入力して下さい。";
inline constexpr std::u16string_view kHeightMessage = u"縦サイズがゼロ以下の数値になっています。再入力して下さい。";

// Placement captions, index 0 to 8, and the unit captions, index 0 to 1.
inline constexpr std::array<std::u16string_view, 9> kPlaceCaptions = {
    u"左上", u"左中", u"左下", u"中上", u"中中", u"中下", u"右上", u"右中", u"右下"};
inline constexpr std::array<std::u16string_view, 2> kUnitCaptions = {u"実寸[mm]", u"図寸[mm]"};

// Virtual keys the model reacts to.
inline constexpr uint16_t kVkUp = 38;
inline constexpr uint16_t kVkDown = 40;

// A single-line edit. Text may hold anything (the settings file restores it
// unchanged); only typing is limited to MaxLength code units.
class TEdit {
 public:
  static constexpr int32_t MaxLength = 8;
  std::u16string Text;

  // The user replaces the whole text. Refused, text unchanged, when longer
  // than MaxLength.
  bool TypeText(std::u16string_view s);
};

// A radio group: fixed items and the selected index, -1 for none.
class TRadioGroup {
 public:
  TRadioGroup(std::vector<std::u16string> items, int32_t index);

  const std::vector<std::u16string>& Items() const { return items_; }
  int32_t ItemIndex() const { return index_; }
  // Clamped: the item count or more selects the last item, below -1 is -1.
  void SetItemIndex(int32_t i);

 private:
  std::vector<std::u16string> items_;
  int32_t index_;
};

// A single-selection, unsorted list box.
class TListBox {
 public:
  const std::vector<std::u16string>& Items() const { return items_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t ItemIndex() const { return index_; }
  // An index outside the items selects nothing.
  void SetItemIndex(int32_t i);
  void Add(std::u16string item);
  // Removes item i (ignored when out of range); afterwards nothing is selected.
  void Delete(int32_t i);
  void Clear();

 private:
  std::vector<std::u16string> items_;
  int32_t index_ = -1;
};

class TForm1 {
 public:
  TForm1();
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The view that closes the window, beeps and shows messages. Not owned;
  // without one, closing runs FormClose directly and the rest is skipped.
  void SetView(FormView* view) { view_ = view; }

  // Path overrides, set before FormShow. Empty means the default: the
  // running executable, AppPath + "JWC_TEMP.TXT", and DatFile.
  void SetExecutablePath(std::u16string path) { exePathOverride_ = std::move(path); }
  void SetExchangePath(std::u16string path) { exchangeOverride_ = std::move(path); }
  void SetSettingsPath(std::u16string path) { settingsOverride_ = std::move(path); }

  // ---- controls ----
  TEdit Edit1;  // width
  TEdit Edit2;  // height
  TRadioGroup RadioGroup1;  // placement mode, kPlaceCaptions
  TRadioGroup RadioGroup2;  // unit, kUnitCaptions
  TListBox ListBox1;        // registered sizes
  int32_t Left = 50;        // window position, screen pixels
  int32_t Top = 50;

  // Owned from FormShow until FormClose.
  std::unique_ptr<TJGdata> JG;

  // ---- handlers ----
  void FormShow();
  void FormClose();
  void Button1Click();  // OK
  void Button2Click();  // Cancel
  void Edit1KeyDown(uint16_t key);  // both edits
  void Button3Click();  // register
  void Button4Click();  // delete
  void ListBox1Click();  // pick

  void OpenDatFile();
  // OpenDatFile's reading of the settings from the file's bytes, already in memory.
  void LoadDatBytes(std::string_view bytes);
  // False when the settings could not be written (the stale file is gone).
  bool SaveDatFile();

  // ---- read access to the private fields ----
  const std::u16string& GetAppPath() const { return AppPath; }
  const std::u16string& GetDatFile() const { return DatFile; }
  bool GetOKflag() const { return OKflag; }
  // The exchange file FormShow reads and an OK rewrites.
  std::u16string GetExchangeFile() const;
  // True once FormClose has run.
  bool IsClosed() const { return closed_; }
  // True when FormClose wrote the answer and the exchange file now holds it.
  bool AnswerWritten() const { return answerWritten_; }
  // True when FormClose saved the settings file.
  bool SettingsSaved() const { return settingsSaved_; }

 private:
  void AppendRectangle();
  // The defaults, then every line of the settings text.
  void ApplyDatText(std::u16string_view text);
  void CloseForm();

  std::u16string AppPath;
  std::u16string DatFile;
  bool OKflag = false;

  FormView* view_ = nullptr;
  std::u16string exePathOverride_;
  std::u16string exchangeOverride_;
  std::u16string settingsOverride_;
  bool closed_ = false;
  bool answerWritten_ = false;
  bool settingsSaved_ = false;
};

}  // namespace jw
